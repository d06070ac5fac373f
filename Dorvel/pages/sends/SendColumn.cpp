/*
 * Builds one vertical stack of controls for a strip's send to one destination and keeps it in step
 * with the model. The constructor makes the child widgets once, and the addresses the strip offers
 * decide which of them exist; refresh() later only shows, hides, dims and relabels them. refresh()
 * reads the model inside an ObservationScope on the column's tracker, whose callback is refresh()
 * again. The header key has a tracker of its own, so what its painting reads leads to a repaint of
 * the key alone.
 */
#include "pages/sends/SendColumn.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/ShrinkLabel.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/sends/SendFader.h"
#include "pages/sends/SendPanRow.h"
#include "pages/sends/SendsPage.h"
#include "pages/sends/SubGroupKey.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Scales the alpha the colour already has instead of replacing it, so a translucent theme colour
// stays in proportion: 0.5 scaled by 0.8 gives 0.4.
QColor sendColumnAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// The coloured header: yellow for a bus, blue for an FX send, ringed white
// while the faders show this destination's sends.
class SendHeaderKey : public QAbstractButton {
public:
    SendHeaderKey(MixerModel& model, const SendTarget& target, double w)
        : model_(&model), target_(target), w_(w), tracker_(this, [this] { update(); })
    {
        setObjectName(QStringLiteral("sendHeader"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Leaves 10 px of the column free, with a limit of 84 and a floor of 1: a column 60 wide
        // gets a key of 50, one 124 wide gets 84.
        setFixedSize(int(std::max(1.0, std::min(w - 10, 84.0))), 26);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (!model_)
                return;
            // The state is read from the model at the moment of the click, so a second press on
            // the same header goes back to the main target.
            model_->setTarget(selected() ? SendTarget::main() : target_);
        });
    }
    bool selected() const { return model_ && model_->target() == target_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The scope has to be open before selected() reads the target, or a later change of target
        // would not bring the key back to repaint its ring and tooltip.
        ObservationScope scope(tracker_);
        const bool on = selected();
        setToolTip(on ? L10n::text(QStringLiteral("페이더 뱅크를 Main LR 로"))
                      : L10n::text(QStringLiteral("페이더 뱅크를 {0} 센드로 (Sends on Fader)"), target_.label()));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool bus = target_.kind() == SendTarget::Kind::bus;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, bus ? SendsPage::busYellow() : SendsPage::fxBlue());
        if (on) {
            p.setPen(QPen(Qt::white, 2));
            // A pen 2 px wide straddles its path, so the inset of 1 keeps the whole ring inside
            // the key, and the radius drops from 6 to 5 to stay parallel to the edge.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        }
        p.setFont(ControlFonts::font(w_ >= 80 ? 14 : 13, QFont::Bold));
        p.setPen(bus ? QColor(0, 0, 0, 217) : QColor(Qt::white));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, target_.label());
    }

private:
    QPointer<MixerModel> model_;
    SendTarget target_;
    double w_;
    ObservationTracker tracker_;
};

} // namespace

// The level and ON addresses are worked out once, here. Either may be empty: without a level
// address the column is a faded placeholder, and without an ON address no key is built.
SendColumn::SendColumn(MixerModel& model, const Strip& strip, const SendTarget& target, bool panRow, double w,
                       QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), target_(target), w_(std::max(w, 1.0)),
      level_(strip.send(target)), onAddress_(SendsPage::sendOn(strip, target, model.profile())),
      tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("sendColumn"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    header_ = new SendHeaderKey(model, target, w_);
    stack->addWidget(header_, 0, Qt::AlignHCenter);
    // The caller decides on the pan row, not this send. A column with no pan to show still takes
    // the row, whose height is fixed, so that readouts and faders line up from column to column.
    if (panRow) {
        auto* pan = new SendPanRow(model, strip, target);
        pan->setFixedWidth(int(w_));
        stack->addWidget(pan, 0, Qt::AlignHCenter);
    }
    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("sendLevel"));
    readout_->setTextFormat(Qt::PlainText);
    readout_->setAlignment(Qt::AlignCenter);
    readout_->setFixedSize(int(std::max(w_ - 6, 1.0)), 24);
    readout_->setFont(ControlFonts::font(w_ >= 80 ? 15 : 13, QFont::DemiBold, true));
    QPalette palette = readout_->palette();
    palette.setColor(QPalette::WindowText, Theme::text);
    readout_->setPalette(palette);
    stack->addWidget(readout_, 0, Qt::AlignHCenter);
    const std::optional<QString> grpon = strip.sendGrpOn(target);
    // The key is built wherever a group address exists outside the X32, but starts hidden, because
    // the tap that calls for it can change later. It is 24 high like the readout, so swapping the
    // two in refresh() does not move the fader.
    if (!model.profile().isX32() && grpon) {
        subGroup_ = new SubGroupKey(model, *grpon, target.label(), level_);
        subGroup_->setFixedSize(int(std::max(1.0, std::min(w_ - 10, 96.0))), 24);
        subGroup_->hide();
        stack->addWidget(subGroup_, 0, Qt::AlignHCenter);
    }
    if (onAddress_) {
        MixerModel* m = &model;
        const QString on = *onAddress_;
        on_ = new LitKey(
            QStringLiteral("ON"),
            [m, on] {
                const ParamBox::Value& v = m->box(on).v();
                // A value that is absent or not an integer counts as off; only a non-zero integer
                // lights the key.
                const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
                return n && *n != 0;
            },
            LitKey::amber, 22, 11);
        on_->setObjectName(QStringLiteral("sendOn"));
        on_->setFixedSize(int(std::max(1.0, std::min(w_ - 14, 64.0))), 22);
        L10n::follow(on_, [key = on_, label = target.label(), on] {
            key->setToolTip(L10n::text(QStringLiteral("{0} 센드 켜기 · 끄기 ({1})"), label, on));
        });
        connect(on_, &QAbstractButton::clicked, this, [this, m, on] {
            // A false result from toggle() is taken as a refused edit, and the tip tells the user
            // so at the key.
            if (!m->toggle(on))
                EditRefusalTip::tell(on_, *m);
        });
        stack->addWidget(on_, 0, Qt::AlignHCenter);
    }
    fader_ = new SendFader(model, level_);
    fader_->setFixedWidth(int(w_));
    // The fader is the one item with a stretch factor, so it takes the height the fixed rows leave
    // over.
    stack->addWidget(fader_, 1, Qt::AlignHCenter);
    name_ = new ShrinkLabel(13, QFont::Medium, 0.75);
    name_->setObjectName(QStringLiteral("sendName"));
    name_->setAlignment(Qt::AlignCenter);
    name_->setFixedSize(int(std::max(w_ - 8, 1.0)), 18);
    QPalette namePalette = name_->palette();
    namePalette.setColor(QPalette::WindowText, sendColumnAlpha(Theme::text, 0.8));
    name_->setPalette(namePalette);
    stack->addWidget(name_, 0, Qt::AlignHCenter);
    if (!level_) {
        auto* faint = new QGraphicsOpacityEffect(this);
        faint->setOpacity(0.35);
        setGraphicsEffect(faint);
    }
    refresh();
}

// Gives an address only while the tap is reported and equals 5, the index of "Sub Group" in
// SendsPage::tapNames(). The reads go to the model, so a call inside refresh()'s scope makes the
// column follow later tap changes.
std::optional<QString> SendColumn::groupAddress()
{
    if (!model_ || model_->profile().isX32())
        return std::nullopt;
    const std::optional<QString> tap = SendsPage::tap(strip_, target_, model_->profile());
    if (!tap || !model_->known(*tap))
        return std::nullopt;
    const ParamBox::Value& v = model_->box(*tap).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    if (!n || *n != 5)
        return std::nullopt;
    return strip_.sendGrpOn(target_);
}

QString SendColumn::readout() const
{
    return readout_->text();
}

QString SendColumn::name() const
{
    return name_->fullText();
}

bool SendColumn::subGroupShown() const
{
    // Asks for the key's own hidden flag rather than isVisible(), which would also be false while
    // a parent is not on screen.
    return subGroup_ && !subGroup_->isHidden();
}

void SendColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void SendColumn::refresh()
{
    if (!model_)
        return;
    // Opened before groupAddress(), whose reads must be tracked as well as those of the level, the
    // ON state and the name.
    ObservationScope scope(tracker_);
    const bool group = groupAddress().has_value() && subGroup_;
    if (subGroup_)
        subGroup_->setVisible(group);
    // The readout and the subgroup key share one place in the stack, so just one of them may show.
    readout_->setVisible(!group);
    QString text;
    if (level_) {
        // There are three cases: no address leaves the text empty, an unreported level shows the
        // waiting word, and a reported value that is not a float reads as 0.
        if (!model_->known(*level_)) {
            text = L10n::text(QStringLiteral("대기"));
        } else {
            const ParamBox::Value& v = model_->box(*level_).v();
            text = SendsPage::levelText(v ? double(v->asFloat().value_or(0)) : 0.0);
        }
    }
    readout_->setText(text);
    // Shrink to 80 % before the text would be cut.
    QFont font = ControlFonts::font(w_ >= 80 ? 15 : 13, QFont::DemiBold, true);
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    // The font is made afresh at full size on each refresh, so shrinking does not add up. With 50
    // px of room, a text of 60 is scaled by 0.83, while one of 80 would need 0.63 and stops at
    // 0.8.
    if (wide > readout_->width() && wide > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(0.8, readout_->width() / wide));
    readout_->setFont(font);

    double faderOpacity = 1;
    // The subgroup state comes before the ON state. An ON state not yet reported leaves the fader
    // at full opacity rather than showing it as off.
    if (group) {
        faderOpacity = 0.55;
    } else if (on_ && onAddress_ && model_->known(*onAddress_)) {
        const ParamBox::Value& v = model_->box(*onAddress_).v();
        const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
        faderOpacity = n && *n != 0 ? 1.0 : 0.55;
    }
    fader_->setOpacity(faderOpacity);
    if (on_) {
        // on_ is built only when onAddress_ holds a value, which is why the address is
        // dereferenced here without its own test.
        const bool known = model_->known(*onAddress_);
        on_->setEnabled(known);
        on_->setFaceOpacity(known ? 1.0 : 0.45);
    }
    const QString name = model_->displayName(target_.strip());
    // A destination with no name shows its label; otherwise the name is shown and the tooltip
    // joins label and name.
    const QString shown = name.isEmpty() ? target_.label() : name;
    name_->setFullText(shown);
    name_->setToolTip(name.isEmpty() ? target_.label() : target_.label() + QStringLiteral(" · ") + name);
}
