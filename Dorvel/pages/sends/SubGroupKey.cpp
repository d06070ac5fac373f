/*
 * Draws and runs a toggle whose look and tooltip follow one console value. refresh() reads that
 * value inside the tracker's scope and stores the result in known_ and in_; when something it read
 * changes, the tracker runs refresh() again and asks for a repaint. paintEvent() reads no console
 * value itself, only those two flags. A click goes to the model and leaves the flags alone, so the
 * key changes only when the box's value does.
 */
#include "pages/sends/SubGroupKey.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

SubGroupKey::SubGroupKey(MixerModel& model, QString address, QString bus, std::optional<QString> level,
                         QWidget* parent)
    : QAbstractButton(parent), model_(&model), address_(std::move(address)), bus_(std::move(bus)),
      level_(std::move(level)), tracker_(this, [this] {
          refresh();
          update();
      })
{
    setObjectName(QStringLiteral("subGroupKey"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_ && !model_->toggle(address_))
            EditRefusalTip::tell(this, *model_);
    });
    // This first pass sets the state and also registers the reads; without it the tracker would
    // have nothing to watch.
    refresh();
}

QString SubGroupKey::help()
{
    if (!model_)
        return {};
    QString text = in_ ? L10n::text(QStringLiteral("켜짐: {0} 서브그룹에 들어감 — 누르면 뺌"), bus_)
                       : L10n::text(QStringLiteral("꺼짐: {0} 서브그룹에 안 들어감 — 누르면 넣음"), bus_);
    text += L10n::text(QStringLiteral(" (…/mix/MM/grpon)."));
    // The level is added only once received; a value that is empty or not a float counts as 0
    // before the conversion to dB.
    if (level_ && model_->known(*level_)) {
        const ParamBox::Value& v = model_->box(*level_).v();
        const double x = v ? double(v->asFloat().value_or(0)) : 0.0;
        text += L10n::text(QStringLiteral(" · 센드 레벨 {0} dB"), Law::faderText(Law::faderDB(x)));
    }
    return text;
}

void SubGroupKey::refresh()
{
    ObservationScope scope(tracker_);
    known_ = model_ && model_->known(address_);
    in_ = false;
    if (known_) {
        const ParamBox::Value& v = model_->box(address_).v();
        const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
        in_ = n && *n != 0;
    }
    setEnabled(known_);
    // help() runs while the scope is still open, so its read of the level is tracked too and the
    // tooltip follows the fader.
    setToolTip(help());
}

void SubGroupKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(known_ ? 1.0 : 0.45);
    const QRectF r = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, 6, 6);
    p.fillPath(shape, Theme::raised);
    const LitKey::Glow& glow = LitKey::amber;
    if (in_) {
        QRadialGradient g(r.center(), std::max(r.width(), r.height()) / 2);
        g.setColorAt(0, glow.light);
        g.setColorAt(0.5, glow.mid);
        g.setColorAt(1, glow.deep);
        p.fillPath(shape, g);
    } else {
        QColor edge(Qt::white);
        edge.setAlphaF(0.16f);
        p.setPen(QPen(edge, 1));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
    }
    QFont font = ControlFonts::font(12, QFont::Bold);
    const QRectF box = r.adjusted(4, 0, -4, 0);
    const QString title = QStringLiteral("Sub Group");
    const double wide = QFontMetricsF(font).horizontalAdvance(title);
    // A title 80 wide in a box of 60 is scaled by 0.75; at 0.7 the shrinking stops.
    if (wide > box.width() && wide > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(0.7, box.width() / wide));
    p.setFont(font);
    QColor ink = Theme::text;
    ink.setAlphaF(ink.alphaF() * 0.7f);
    p.setPen(in_ ? glow.ink : ink);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, title);
}
