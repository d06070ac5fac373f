/*
 * Builds a column of controls once, then lets a single refresh bring them in line with the model.
 * The refresh reads the model inside an observation scope, hands addresses and colours to the
 * controls, swaps the solo and send keys when their addresses change, and stores a Look. The
 * column's ground and the overlay above it are painted from that Look, not from the model. Mouse
 * clicks and taps on the controls lead to the same selection call, which changes the model rather
 * than the column.
 */
#include "strips/StripView.h"

#include "controls/EditRefusalTip.h"
#include "controls/FaderView.h"
#include "controls/PanBar.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "strips/AssignCircles.h"
#include "strips/AutomixPopover.h"
#include "strips/ChannelDragProtection.h"
#include "strips/ConsoleButton.h"
#include "strips/DCAAssignPopover.h"
#include "strips/FaderReadout.h"
#include "strips/MuteGroupSquares.h"
#include "strips/NameHeader.h"
#include "strips/StripLabel.h"
#include "strips/StripLists.h"
#include "surface/XTouchController.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

using K = Strip::Kind;

QWidget* spacer(int height, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setFixedHeight(height);
    return w;
}

// Decides both whether the squares are built and whether the mute key is given the group address,
// so the two agree. DCAs, matrices and the two main strips have none.
bool hasMuteGroups(const Strip& s)
{
    return !(s.is(K::dca) || s.is(K::mtx) || s.is(K::lr) || s.is(K::mono));
}

const QColor labelGrey = QColor::fromRgbF(0.75f, 0.75f, 0.75f);

// The fader's place in the column: on a strip so narrow that the fader
// would lose its scale numbers it reaches into the column's side margins,
// up to the narrowest fader that still shows them.
class FaderItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;
    void setGeometry(const QRect& rect) override
    {
        // Adds half the missing width on each side, rounded up and held to the 4 pixels of side
        // margin. A cell 39 wide gets 3 per side and becomes 45; one 30 wide would need 7, gets 4
        // and becomes 38; one 48 wide is left alone.
        const int reach = std::clamp((int(labelledFaderWidth) - rect.width() + 1) / 2, 0, 4);
        QWidgetItem::setGeometry(rect.adjusted(-reach, 0, reach, 0));
    }

private:
    static constexpr double labelledFaderWidth = 44;
};

} // namespace

// The border and the X-Touch bar, drawn over the column's contents.
class StripView::Overlay : public QWidget {
public:
    explicit Overlay(StripView* view) : QWidget(view), view_(view)
    {
        // The overlay covers the whole column, so without this it would take the presses meant for
        // the controls beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const Look& look = view_->look();
        if (look.selected) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(look.markColor, 1.5));
            // The inset is half the pen's width, which keeps the full stroke inside the widget
            // instead of clipping its outer half.
            p.drawRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        }
        if (look.onSurface) {
            const double h = view_->surfaceBarHeight();
            p.fillRect(QRectF(0, height() - h, width(), h), Theme::band[3]);
        }
    }

private:
    StripView* view_;
};

StripView::StripView(MixerModel& model, Strip strip, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("strip:") + strip.base());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    build();
    barAnimation_ = new QVariantAnimation(this);
    barAnimation_->setDuration(180);
    barAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(barAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        barHeight_ = v.toDouble();
        overlay_->update();
    });
    // Comes last because a refresh uses the controls, the overlay and the bar animation without
    // checking that they exist.
    refresh();
}

StripView::~StripView() = default;

void StripView::build()
{
    MixerModel& m = *model_;
    // The name plate spans the column's full width and touches its top; the
    // other rows keep 4 pixels from the sides.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 2);
    outer->setSpacing(0);
    header_ = new NameHeader(m, strip_, this);
    outer->addWidget(header_);
    rows_ = new QVBoxLayout;
    outer->addLayout(rows_, 1);

    soloSpacer_ = spacer(22, this);
    rows_->addWidget(soloSpacer_);

    readout_ = new FaderReadout(m, this);
    // A press on this control does not count as a click on the column, so its tap is passed on to
    // select the strip; the pan bar and the fader do the same.
    readout_->setOnTap([this] { select(); });
    channelDragProtected(readout_);
    rows_->addWidget(readout_);

    panRow_ = new QWidget(this);
    auto* panLayout = new QHBoxLayout(panRow_);
    panLayout->setContentsMargins(2, 0, 2, 0);
    panLayout->setSpacing(0);
    pan_ = new PanBar(m, strip_.base() + QStringLiteral("/mix/pan"), panRow_);
    pan_->setOnTap([this] { select(); });
    channelDragProtected(pan_);
    panLayout->addWidget(pan_);
    rows_->addWidget(panRow_);
    panSpacer_ = spacer(8, this);
    rows_->addWidget(panSpacer_);

    circles_ = new AssignCircles(m, strip_, this);
    rows_->addWidget(circles_);

    fader_ = new FaderView(m, this);
    fader_->setMeter(strip_);
    fader_->setOnTap([this] { select(); });
    fader_->setMaximumHeight(QWIDGETSIZE_MAX);
    channelDragProtected(fader_);
    rows_->addItem(new FaderItem(fader_));
    // The fader is the one row with a stretch factor, so it takes up the height the other rows
    // leave over.
    rows_->setStretch(rows_->count() - 1, 1);

    const QString groups = strip_.base() + QStringLiteral("/grp/mute");
    if (hasMuteGroups(strip_))
        squares_ = new MuteGroupSquares(m, groups, this);
    // The spacer stands in for the squares on strips without mute groups, so that their mute keys
    // do not move up.
    rows_->addWidget(squares_ ? squares_ : spacer(10, this));

    const bool dca = strip_.is(K::dca);
    mute_ = new ConsoleButton(m, QStringLiteral("Mute"),
                              strip_.base() + (dca ? QStringLiteral("/on") : QStringLiteral("/mix/on")),
                              ConsoleButton::Kind::mute,
                              hasMuteGroups(strip_) ? std::optional<QString>(groups) : std::nullopt, this);
    rows_->addWidget(mute_);

    label_ = new StripLabel(this);
    L10n::follow(label_, [label = label_] { label->setToolTip(L10n::text(QStringLiteral("이름이나 빈 곳을 좌우로 끌어 채널 이동"))); });
    rows_->addWidget(label_);

    overlay_ = new Overlay(this);
    overlay_->raise();
    applySpacing();
}

void StripView::setSolo(const std::optional<QString>& address)
{
    // Leaves an unchanged key in place, since this runs on each refresh and rebuilding would
    // replace the widget under the user's mouse.
    if (soloAddress_ == address && (solo_ || !address))
        return;
    soloAddress_ = address;
    if (solo_) {
        solo_->hide();
        solo_->deleteLater();
        solo_ = nullptr;
    }
    if (address) {
        solo_ = new ConsoleButton(*model_, QStringLiteral("Solo"), *address, ConsoleButton::Kind::solo, std::nullopt,
                                  this);
        // A hidden widget keeps its index in the layout, so the spacer marks the key's place
        // whether or not it is showing.
        rows_->insertWidget(rows_->indexOf(soloSpacer_), solo_);
    }
    soloSpacer_->setVisible(!address);
    // A new child is stacked above its siblings, so the overlay has to be brought back to the top.
    overlay_->raise();
}

std::optional<QString> StripView::sendSwitch(const QString& faderAddress, const Strip& strip, bool x32)
{
    if (!x32 || !faderAddress.startsWith(strip.base() + QStringLiteral("/mix/")))
        return std::nullopt;
    if (faderAddress == strip.base() + QStringLiteral("/mix/mlevel"))
        return strip.base() + QStringLiteral("/mix/mono");
    // What follows the strip's base must be 5 characters of "/mix/", 2 digits and 6 of "/level",
    // 13 in all; the length is tested first so that the digit lookups stay in range. With the base
    // "/ch/01", "/ch/01/mix/03/level" loses its last 5 characters and becomes "/ch/01/mix/03/on",
    // while "/ch/01/mix/fader" gives none.
    const QStringView tail = QStringView(faderAddress).mid(strip.base().size());
    // "/mix/NN/level"
    if (tail.size() == 13 && tail.endsWith(u"/level") && tail[5].isDigit() && tail[6].isDigit())
        return faderAddress.chopped(5) + QStringLiteral("on");
    return std::nullopt;
}

void StripView::setSendSwitch(const std::optional<QString>& address)
{
    if (sendSwitch_ == address)
        return;
    sendSwitch_ = address;
    if (sendKey_) {
        sendKey_->hide();
        sendKey_->deleteLater();
        sendKey_ = nullptr;
    }
    if (address) {
        // The lambdas hold a guarded pointer, as the key may outlive the model; with the model
        // gone the key reads as off and a click does nothing.
        QPointer<MixerModel> m = model_;
        const QString on = *address;
        const auto isOn = [m, on] {
            // The two branches yield a temporary, and binding it to the const reference keeps it
            // alive to the end of the lambda.
            const ParamBox::Value& v = m ? m->box(on).v() : ParamBox::Value();
            const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
            return n && *n != 0;
        };
        sendKey_ = new LitKey(QStringLiteral("ON"), isOn, LitKey::amber, sendKeyHeight, 11, 1, 4, this);
        sendKey_->setObjectName(QStringLiteral("sendOn"));
        sendKey_->setFixedHeight(sendKeyHeight);
        channelDragProtected(sendKey_);
        LitKey* key = sendKey_;
        // With the key itself as context, the connection ends when the key is deleted. A toggle
        // that returns false is explained to the user at the key.
        connect(sendKey_, &QAbstractButton::clicked, sendKey_, [m, on, key] {
            if (m && !m->toggle(on))
                EditRefusalTip::tell(key, *m);
        });
        if (m)
            EditRefusalTip::tellOnRefusedPress(sendKey_, *m);
        rows_->insertWidget(rows_->indexOf(panSpacer_), sendKey_);
    }
    overlay_->raise();
}

QColor StripView::readoutColor(bool selected)
{
    MixerModel& m = *model_;
    // Mono sends are tested first, so they outrank the target's own colour. Selection only matters
    // when the target is the main mix.
    if (m.monoSends())
        return Theme::band[2];
    switch (m.target().kind()) {
    case SendTarget::Kind::bus:
        return Theme::solo;
    case SendTarget::Kind::fx:
        return Theme::band[0];
    case SendTarget::Kind::main:
        break;
    }
    return selected ? Theme::accent : QColor::fromRgbF(0.92f, 0.92f, 0.92f);
}

void StripView::select()
{
    if (!model_)
        return;
    model_->setSelected(strip_);
    const Page page = model_->page();
    if (page == Page::fx || page == Page::meter)
        model_->setPage(Page::channel);
}

PanBar* StripView::pan() const
{
    // isHidden() reports an explicit hide, so the answer is right even before the column itself is
    // on screen, where isVisible() would be false.
    return pan_ && !panRow_->isHidden() ? pan_ : nullptr;
}

void StripView::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    Look next;
    {
        // Reads made within this scope are what the tracker follows. The look is gathered in a
        // local copy, because the old one is still needed below to notice a change of highlight.
        ObservationScope scope(tracker_);
        const ParamBox::Value& v = m.box(strip_.base() + QStringLiteral("/config/color")).v();
        next.colorIndex = v ? v->asInt().value_or(0) : 0;
        next.stripColor = Theme::strip(int(next.colorIndex % 8)); // the colours repeat every 8
        next.tinted = next.colorIndex % 8 != 0;
        next.selected = m.selected() == strip_;
        const bool mono = m.monoSends();
        const SendTarget target = m.target();
        next.markColor = mono ? Theme::band[2] : StripLists::tint(m, target);
        const XTouchController& surface = XTouchController::shared();
        next.onSurface = surface.onSurface().contains(strip_);
        next.highlighted = surface.highlighted();

        setSolo(m.profile().solo(strip_));
        const std::optional<QString> address = m.faderAddress(strip_);
        readout_->setAddress(address);
        readout_->setColor(readoutColor(next.selected));
        const bool showPan = target.kind() == SendTarget::Kind::main && !mono && strip_.pan().has_value();
        const std::optional<QString> sendOn
            = address ? sendSwitch(*address, strip_, m.profile().isX32()) : std::nullopt;
        // Has to run before the lines below, which use the send key both for its state and to
        // decide whether the spacer shows.
        setSendSwitch(sendOn);
        // An unheard switch reads as on: the level alone is what the console
        // has reported so far.
        bool sendOff = false;
        if (sendOn && sendKey_) {
            const ParamBox::Value& v = m.box(*sendOn).v();
            const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
            sendOff = n.has_value() && *n == 0;
            // Until the console reports the switch, the key is faded and disabled, since there is
            // no known state to toggle from.
            sendKey_->setFaceOpacity(v ? 1.0 : 0.45);
            sendKey_->setEnabled(v.has_value() && m.canWrite());
            sendKey_->setToolTip(L10n::text(QStringLiteral("{0} 센드 켜기 · 끄기 ({1})"),
                                            mono ? QStringLiteral("M/C") : target.label(), *sendOn));
        }
        next.sendOff = sendOff;
        readout_->setSwitchedOff(sendOff);
        fader_->setSwitchedOff(sendOff);
        panRow_->setVisible(showPan);
        // The spacer shows only when neither the pan bar nor a send key fills this place.
        panSpacer_->setVisible(!showPan && !sendKey_);
        // While X32 strips carry sends, a strip without a send switch (a
        // master, the target itself) keeps the key's room so the rows of
        // all strips stay level.
        const bool x32Sends = m.profile().isX32() && (mono || target.kind() != SendTarget::Kind::main);
        panSpacer_->setFixedHeight(x32Sends ? sendKeyHeight : PanBar::barHeight);
        fader_->setAddress(address);
        fader_->setTint(next.tinted ? std::optional<QColor>(next.stripColor) : std::nullopt);
        label_->setText(m.profile().label(strip_));
        label_->setBold(next.selected);
        label_->setColor(next.selected ? next.markColor : labelGrey);
    }
    const double barTarget = next.highlighted ? 5 : 3;
    // Only a change of highlight on a visible column is animated, starting from the present height
    // so that a reversal midway does not jump. Other refreshes set the height directly, but leave
    // a running animation to finish.
    if (next.highlighted != look_.highlighted && isVisible()) {
        barAnimation_->stop();
        barAnimation_->setStartValue(barHeight_);
        barAnimation_->setEndValue(barTarget);
        barAnimation_->start();
    } else if (barAnimation_->state() != QAbstractAnimation::Running) {
        barHeight_ = barTarget;
    }
    look_ = next;
    update();
    overlay_->update();
}

int StripView::rowSpacing() const
{
    return rows_->spacing();
}

void StripView::applySpacing()
{
    // The column is measured inside its margins (6 at the top, 2 at the foot).
    const int s = height() - 8 < tallColumn ? 4 : 6;
    rows_->setSpacing(s);
    // The rows keep 4 pixels from the sides, and the column's spacing from the plate.
    rows_->setContentsMargins(4, s, 4, 0);
}

void StripView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applySpacing();
    // The overlay is in no layout, so it must be sized by hand to go on covering the column.
    overlay_->setGeometry(rect());
}

void StripView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double level = look_.selected ? 0.21 : 0.155;
    p.fillRect(rect(), QColor::fromRgbF(float(level), float(level), float(level)));
}

void StripView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    clicks_ = 1;
    event->accept();
}

void StripView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    // Qt sends this event in place of the second press, so the count is set here and read at the
    // release that follows.
    clicks_ = 2;
    event->accept();
}

void StripView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    event->accept();
    // Letting go outside the column cancels the click.
    if (!rect().contains(event->position().toPoint()) || !model_)
        return;
    select();
    // The first click of a pair has already selected the strip at its own release. The second
    // opens the Channel page from any other page, where a single click does so only from the FX
    // and meter pages.
    if (clicks_ >= 2 && model_ && model_->page() != Page::channel)
        model_->setPage(Page::channel);
}
