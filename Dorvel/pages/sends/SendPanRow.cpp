/*
 * Decides whether a send's pan bar is shown and usable, and draws the letters beside it. The
 * constructor makes the bar once, if the send has a pan address; refresh() then derives shown_ and
 * known_ from the model and applies them to the bar, the tooltip and the dimming. paintEvent()
 * only reads shown_, so the tracker's callback follows refresh() with update() to keep letters and
 * bar together.
 */
#include "pages/sends/SendPanRow.h"

#include "controls/ControlFonts.h"
#include "controls/PanBar.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace {
constexpr double panRowBarW = 52;
constexpr double panRowGap = 4;
} // namespace

SendPanRow::SendPanRow(MixerModel& model, const Strip& strip, const SendTarget& target, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), target_(target), tracker_(this, [this] {
          refresh();
          update();
      })
{
    setFixedHeight(14);
    if (const std::optional<QString> pan = panAddress(strip_, target_)) {
        bar_ = new PanBar(model, *pan, this);
        bar_->hide();
    }
    refresh();
}

std::optional<QString> SendPanRow::panAddress(const Strip& strip, const SendTarget& target)
{
    // The odd bus speaks for its pair: bus 3 can have a row for 3-4, bus 4 gets none.
    if (target.kind() != SendTarget::Kind::bus || target.number() % 2 == 0)
        return std::nullopt;
    return strip.sendPan(target);
}

// Bus 3 gives "/config/buslink/3-4". Odd numbers are not enforced here, so refresh() uses the
// result only together with a pan address, which even buses lack.
std::optional<QString> SendPanRow::linkAddress(const SendTarget& target)
{
    if (target.kind() != SendTarget::Kind::bus)
        return std::nullopt;
    return QStringLiteral("/config/buslink/") + QString::number(target.number()) + QLatin1Char('-')
        + QString::number(target.number() + 1);
}

void SendPanRow::refresh()
{
    ObservationScope scope(tracker_);
    // Both flags start as false, so a missing model, address or bar leaves the row empty.
    shown_ = false;
    known_ = false;
    const std::optional<QString> pan = panAddress(strip_, target_);
    const std::optional<QString> link = linkAddress(target_);
    if (model_ && pan && link && bar_) {
        const ParamBox::Value& v = model_->box(*link).v();
        const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
        // A link flag that is absent or not an integer counts as not linked.
        shown_ = n && *n != 0;
        known_ = model_->known(*pan);
    }
    if (bar_) {
        bar_->setVisible(shown_);
        bar_->setEnabled(known_);
    }
    if (shown_) {
        const int n = int(target_.number());
        setToolTip(L10n::text(QStringLiteral("Bus {0}-{1} 링크 — 센드 팬 (끌기 · 두 번 = 가운데)"), n, n + 1));
    } else {
        setToolTip(QString());
    }
    if (bar_) {
        // The whole row dims until the pan is known.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (shown_ && !known_) {
            if (!effect) {
                effect = new QGraphicsOpacityEffect(this);
                setGraphicsEffect(effect);
            }
            effect->setOpacity(0.45);
        } else if (effect) {
            // Qt deletes the installed effect here, which is why the effect is looked up on each
            // refresh and no pointer to it is kept.
            setGraphicsEffect(nullptr);
        }
    }
}

void SendPanRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (bar_)
        bar_->setGeometry(QRect(int((width() - panRowBarW) / 2), (height() - PanBar::barHeight) / 2, int(panRowBarW),
                                PanBar::barHeight));
}

void SendPanRow::paintEvent(QPaintEvent*)
{
    if (!shown_)
        return;
    QPainter p(this);
    p.setFont(ControlFonts::font(11, QFont::Bold));
    QColor ink = Theme::text;
    ink.setAlphaF(ink.alphaF() * 0.6f);
    p.setPen(ink);
    // Must match the bar's place in resizeEvent(). At a width of 80 the bar starts at 14, "L" ends
    // at 10 and "R" starts at 70.
    const double left = (width() - panRowBarW) / 2;
    p.drawText(QRectF(0, 0, left - panRowGap, height()), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("L"));
    p.drawText(QRectF(left + panRowBarW + panRowGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("R"));
}
