/*
 * Builds the main output card of one strip: a Main LR key or a note in its place, a Mono/Center
 * row where the profile has a mono output and the strip an LR address, and a pan section. Static
 * helpers decide from strip and profile which addresses exist; the constructor makes only the
 * matching widgets, and refresh() updates those. A click calls toggle() on the model and shows a
 * tip when that returns false; it sets no key state itself. refresh() reads the model inside the
 * tracker's scope, so a change of a value it read runs it again.
 */
#include "pages/main/MainOutputCard.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/Knob.h"
#include "controls/ValueText.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/main/MainTitles.h"
#include "pages/main/PanBowTie.h"
#include "pages/main/X32MainBusCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace {

QLabel* outputNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ControlFonts::font(12));
    QColor ink = Theme::text;
    ink.setAlphaF(ink.alphaF() * 0.55f);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
    return label;
}

// The Main LR key: warm when the strip feeds Main LR.
class LRKey : public QAbstractButton {
public:
    // The lit state is asked from the function at each paint and not stored, so whoever changes
    // it, or the opacity, has to call update().
    LRKey(std::function<bool()> on, QWidget* parent) : QAbstractButton(parent), on_(std::move(on))
    {
        setFixedSize(64, 42);
        setFocusPolicy(Qt::NoFocus);
        setText(QStringLiteral("LR"));
    }
    double opacity = 1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool on = on_();
        const QRectF r(0, 0, width(), height());
        QPainterPath face;
        face.addRoundedRect(r, 8, 8);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        p.fillPath(face, Theme::raised);
        if (on) {
            QRadialGradient g(r.center(), 0.85 * r.width() / 2);
            g.setColorAt(0, QColor::fromRgbF(1.0f, 0.7f, 0.42f));
            g.setColorAt(0.5, QColor::fromRgbF(0.93f, 0.48f, 0.2f));
            g.setColorAt(1, QColor::fromRgbF(0.7f, 0.3f, 0.1f));
            p.fillPath(face, g);
            p.setPen(QColor::fromRgbF(0.25f, 0.08f, 0));
        } else {
            QPainterPath edge;
            edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
            p.strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 1));
            QColor ink = Theme::text;
            ink.setAlphaF(ink.alphaF() * 0.7f);
            p.setPen(ink);
        }
        p.setFont(ControlFonts::font(15, QFont::Black));
        p.drawText(r, Qt::AlignCenter, text());
    }

private:
    std::function<bool()> on_;
};

// False without a value or an integer view; any non-zero integer counts as on.
bool outputOn(MixerModel& m, const QString& address)
{
    const ParamBox::Value& v = m.box(address).v();
    return v && v->asInt().value_or(0) != 0;
}

} // namespace

// Channels, returns and aux inputs have the address on every profile, a bus only on the X32. The
// remaining kinds get nullopt, for which the constructor shows a note instead of the key.
std::optional<QString> MainOutputCard::lrAddress(const Strip& strip, const MixerProfile& profile)
{
    switch (strip.kind()) {
    case Strip::Kind::ch:
    case Strip::Kind::fxrtn:
    case Strip::Kind::auxin:
    case Strip::Kind::aux:
        return strip.base() + QStringLiteral("/mix/lr");
    case Strip::Kind::bus:
        if (profile.isX32())
            return strip.base() + QStringLiteral("/mix/lr");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> MainOutputCard::monoAddress(const Strip& strip, const MixerProfile& profile)
{
    if (!profile.hasMono)
        return std::nullopt;
    const std::optional<QString> lr = lrAddress(strip, profile);
    if (!lr)
        return std::nullopt;
    // Dropping the last two characters turns ".../mix/lr" into ".../mix/mono", so lrAddress() has
    // to keep ending in "lr". A strip without an LR address has no mono address either.
    return lr->left(lr->size() - 2) + QStringLiteral("mono");
}

QString MainOutputCard::panTitle(const Strip& strip)
{
    return strip.is(Strip::Kind::fxrtn) || strip.is(Strip::Kind::aux) ? QStringLiteral("Balance")
                                                                        : QStringLiteral("Panorama");
}

// Takes a fader position, not decibels. A level that is not finite prints as "-oo"; a position at
// 0 dB prints as "0.0 dB".
QString MainOutputCard::monoLevelText(double value)
{
    const double dB = Law::faderDB(value);
    if (!std::isfinite(dB))
        return QStringLiteral("-oo");
    return QString::number(dB, 'f', 1) + QStringLiteral(" dB");
}

MainOutputCard::MainOutputCard(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), tracker_(this, [this] { refresh(); })
{
    const MixerProfile& profile = model.profile();
    const std::optional<QString> lr = lrAddress(strip_, profile);
    const std::optional<QString> mono = monoAddress(strip_, profile);
    // The extra row needs height, so this flag also picks the tighter spacings further down.
    const bool withMono = mono.has_value();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new MainTitle(QStringLiteral("Main Output"), this);
    title->setFixedHeight(22);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(withMono ? 2 : 8);
    column->addStretch(1);

    auto* lrSection = new QVBoxLayout;
    lrSection->setSpacing(withMono ? 6 : 10);
    lrSection->addWidget(new SubTitle(QStringLiteral("Main Stereo"), this), 0, Qt::AlignHCenter);
    if (!lr) {
        noLR_ = outputNote(L10n::text(QStringLiteral("버스 출력은 Main LR 배정이 없습니다")), this);
        noLR_->setFixedHeight(42);
        lrSection->addWidget(noLR_);
    } else {
        const QString address = *lr;
        // The address is captured by value because the local one ends with this block, while the
        // key calls the function at later paints. model_ is tested each time, since a QPointer
        // turns null once its object is destroyed.
        lr_ = new LRKey([this, address] { return model_ && outputOn(*model_, address); }, this);
        L10n::follow(lr_, [key = lr_] { key->setToolTip(L10n::text(QStringLiteral("메인 LR 로 보내기 (/mix/lr)"))); });
        connect(lr_, &QAbstractButton::clicked, this, [this, address] {
            if (model_ && !model_->toggle(address))
                EditRefusalTip::tell(lr_, *model_);
        });
        lrSection->addWidget(lr_, 0, Qt::AlignHCenter);
    }
    column->addLayout(lrSection);

    if (withMono) {
        column->addStretch(1);
        auto* row = new QHBoxLayout;
        row->setSpacing(18);
        row->addStretch(1);
        auto* keyColumn = new QVBoxLayout;
        keyColumn->setSpacing(6);
        keyColumn->addWidget(new SubTitle(QStringLiteral("Mono/Center"), this), 0, Qt::AlignHCenter);
        const QString address = *mono;
        // The constant function carries no state: refresh() pushes the lit state with setLit(),
        // whereas the LR key pulls its own while painting.
        mono_ = new LitKey(QStringLiteral("M/C"), [] { return false; }, LitKey::amber, 34, 13, 1, 4, this);
        mono_->setFixedWidth(64);
        L10n::follow(mono_, [key = mono_] { key->setToolTip(L10n::text(QStringLiteral("메인 모노(M/C)로 보내기 (/mix/mono)"))); });
        connect(mono_, &QAbstractButton::clicked, this, [this, address] {
            if (model_ && !model_->toggle(address))
                EditRefusalTip::tell(mono_, *model_);
        });
        keyColumn->addWidget(mono_, 0, Qt::AlignHCenter);
        row->addLayout(keyColumn);
        Knob::Options o;
        o.title = QStringLiteral("M/C Level");
        o.color = Theme::accent;
        o.size = 44;
        // The knob's value is a fader position, as its format function shows, so a reset to 0 dB
        // has to go through the fader law; a plain 0 would be a position.
        o.resetTo = Law::faderValue(0);
        o.format = [](double v) { return monoLevelText(v); };
        // Cutting the four characters of "mono" turns ".../mix/mono" into ".../mix/mlevel".
        level_ = new Knob(model, address.left(address.size() - 4) + QStringLiteral("mlevel"), o, this);
        row->addWidget(level_, 0, Qt::AlignVCenter);
        modes_ = new X32PanModeKeys(model, this);
        row->addWidget(modes_, 0, Qt::AlignVCenter);
        row->addStretch(1);
        column->addLayout(row);
    }
    column->addSpacing(withMono ? 4 : 10);
    column->addStretch(1);

    auto* panSection = new QVBoxLayout;
    panSection->setSpacing(withMono ? 4 : 8);
    panSection->addWidget(new SubTitle(panTitle(strip_), this), 0, Qt::AlignHCenter);
    if (strip_.hasPan()) {
        panValue_ = new QLabel(this);
        panValue_->setTextFormat(Qt::PlainText);
        panValue_->setAlignment(Qt::AlignCenter);
        panValue_->setFont(ControlFonts::font(16, QFont::DemiBold, true));
        tintLabel(*panValue_, Theme::text);
        panSection->addWidget(panValue_);
        // The bow tie gets the same address from which refresh() fills the text of the label above
        // it.
        pan_ = new PanBowTie(model, strip_.base() + QStringLiteral("/mix/pan"), this);
        pan_->setMaximumSize(480, 130);
        pan_->setMinimumHeight(withMono ? 30 : 40);
        auto* panRow = new QHBoxLayout;
        panRow->setContentsMargins(24, 0, 24, 0);
        panRow->addWidget(pan_);
        panSection->addLayout(panRow, 1);
    } else {
        noPan_ = outputNote(L10n::text(QStringLiteral("{0} 에는 팬이 없습니다"), profile.label(strip_)), this);
        panSection->addWidget(noPan_);
    }
    // A stretch of 3 against 1 for each gap gives the pan section the largest share of spare
    // height.
    column->addLayout(panSection, 3);
    column->addSpacing(4);
    // Has to come last, since it updates only widgets that already exist. This first run also
    // makes the tracker observe the values; without it no later change would reach refresh().
    refresh();
}

void MainOutputCard::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    ObservationScope scope(tracker_);
    const MixerProfile& profile = m.profile();
    if (lr_) {
        // The key exists only because lrAddress() gave a value in the constructor; the dereference
        // relies on the current profile still giving one.
        const QString address = *lrAddress(strip_, profile);
        // The result is not used: the call reads the value inside the scope. The key reads it
        // again while painting, outside this scope, so without this line a change of the value
        // alone would not repaint it.
        outputOn(m, address);
        static_cast<LRKey*>(lr_)->opacity = m.known(address) ? 1.0 : 0.45;
        lr_->update();
    }
    if (mono_) {
        const QString address = *monoAddress(strip_, profile);
        const bool known = m.known(address);
        // Until the value is known the key stays unlit and faint, whatever the box holds.
        mono_->setLit(known && outputOn(m, address));
        mono_->setFaceOpacity(known ? 1.0 : 0.45);
    }
    if (panValue_) {
        const QString pan = strip_.base() + QStringLiteral("/mix/pan");
        if (!m.known(pan)) {
            panValue_->setText(L10n::text(QStringLiteral("대기")));
        } else {
            const ParamBox::Value& v = m.box(pan).v();
            // A known pan without a float view is formatted as 0.0.
            panValue_->setText(ValueText::of(pan, v && v->asFloat() ? double(*v->asFloat()) : 0.0, profile));
        }
    }
}
