/*
 * Builds the compressor card of one strip as a row of columns and turns bar positions into text.
 * The constructor calls rebuild, and the chosen fit reaches buildRow as the sizes g, b and col,
 * from which the columns are measured. The controls work on model addresses under the strip's base
 * plus /dyn/, so no mixer values are kept here. The member pointers are set anew by each buildRow
 * and name the parts of the latest row.
 */
#include "pages/comp/CompPage.h"

#include "controls/EditRefusalTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "observation/Observation.h"
#include "pages/dynamics/ChoiceRadios.h"
#include "pages/dynamics/DynColumn.h"
#include "pages/dynamics/DynHeader.h"
#include "pages/dynamics/DynPresets.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/DynTitle.h"
#include "pages/dynamics/DynToggle.h"
#include "pages/dynamics/EnvelopeGraph.h"
#include "pages/dynamics/GRMeter.h"
#include "pages/dynamics/OnAndPresets.h"
#include "pages/dynamics/SideChainColumn.h"
#include "pages/dynamics/ThresholdFader.h"
#include "pages/dynamics/TimeBars.h"
#include "pages/dynamics/TransferGraph.h"
#include "pages/dynamics/VBar.h"
#include "xair/XR18Choices.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Dims the time bars while Auto Time is on (they stay usable) and says why.
class AutoTimeShade : public QObject {
public:
    // A child of the bars, so it goes when they go and needs no other owner. setGraphicsEffect
    // hands the effect to the bars as well.
    AutoTimeShade(MixerModel& model, QString address, QWidget* bars)
        : QObject(bars), model_(model), address_(std::move(address)), bars_(bars), effect_(new QGraphicsOpacityEffect(bars)),
          tracker_(this, [this] { refresh(); })
    {
        bars_->setGraphicsEffect(effect_);
        refresh();
    }

private:
    // Runs at construction and again when the watched cell changes. The scope covers just the
    // read, so the widget calls below it are not tracked. A cell with no value, or none as an
    // integer, counts as off.
    void refresh()
    {
        bool on = false;
        {
            ObservationScope scope(tracker_);
            const ParamBox::Value& v = model_.box(address_).v();
            const std::optional<int64_t> i = v ? v->asInt() : std::nullopt;
            on = i && *i != 0;
        }
        effect_->setOpacity(on ? 0.5 : 1.0);
        // At full opacity the effect is switched off too, so the bars paint directly instead of
        // through an offscreen pixmap.
        effect_->setEnabled(on);
        bars_->setToolTip(on ? L10n::text(QStringLiteral("Auto Time 켜짐: 믹서가 시간을 자동으로 맞춤")) : QString());
    }

    MixerModel& model_;
    QString address_;
    QWidget* bars_;
    QGraphicsOpacityEffect* effect_;
    ObservationTracker tracker_;
};

// Gives the layout a fixed size to place, whatever width the child sets for itself; what reaches
// past the box is cut off at its edge. The box starts without a parent and gets one from the
// layout it is added to.
QWidget* compBox(QWidget* child, double w, double h)
{
    auto* box = new QWidget;
    box->setFixedSize(int(std::round(w)), int(std::round(h)));
    child->setParent(box);
    child->move(0, 0);
    return box;
}

} // namespace

CompPage::CompPage(MixerModel& model, const Strip& strip, QWidget* parent, MeterHub* hub)
    : DynPage(model, strip, hub, parent)
{
    setObjectName(QStringLiteral("CompPage"));
    // Called here because virtual calls made while DynPage is still being constructed would not
    // reach this class's buildRow and fitFor.
    rebuild();
}

// The width needed for g and col: a fixed 112 plus three column widths. The first two maxima
// repeat gainWidth and envelopeWidth in buildRow and must change with them. With g 140 and col 40
// it is 112 + 288 + 182 + 236 = 818.
double CompPage::need(double g, double col)
{
    return 112 + std::max(g + 148, 4 * col + 92) + std::max(1.3 * g, 3 * col + 16)
        + std::max({ 236.0, 1.3 * g, 2 * col + 18 });
}

DynPage::Fit CompPage::fit(const QSizeF& given)
{
    return DynPage::fit(given, designWidth, &need);
}

bool CompPage::hasCompressor(const Strip& strip)
{
    using K = Strip::Kind;
    return strip.is(K::ch) || strip.is(K::bus) || strip.is(K::mtx) || strip.is(K::lr) || strip.is(K::mono);
}

// Positions 0 to 1 cover the list indices 0 to 11, so 0.5 gives 5.5 and rounds to index 6. The
// negated test also catches NaN, which a plain at < 0 would let through to the int cast.
QString CompPage::ratioText(double x)
{
    const QStringList& ratios = XR18::ratios();
    const double at = std::round(x * 11);
    if (!(at >= 0) || at >= double(ratios.size()))
        return L10n::text(QStringLiteral("대기"));
    return ratios[int(at)];
}

// NaN and negative positions read as 0 %, since x > 0 is false for both; 0.25 reads 25 %.
QString CompPage::mixText(double x)
{
    return QString::number(100 * (x > 0 ? x : 0.0), 'f', 0) + QStringLiteral(" %");
}

// Position 1 stands for 24 dB, so 0.25 reads 6.00 dB; NaN and negatives read 0.00 dB.
QString CompPage::gainText(double x)
{
    return QString::number(24 * (x > 0 ? x : 0.0), 'f', 2) + QStringLiteral(" dB");
}

QString CompPage::placeholderText() const
{
    return L10n::text(QStringLiteral("{0} 에는 컴프레서가 없습니다"), model().profile().label(strip()));
}

QWidget* CompPage::buildRow(const Fit& fit)
{
    MixerModel& m = model();
    const Strip s = strip();
    const QString P = s.base() + QStringLiteral("/dyn/");
    const double g = fit.size.g, b = fit.size.b, col = fit.size.col;

    const Row row = openRow(fit, QStringLiteral("Compressor"), P, compTint, DynPresets::comp());
    presets_ = row.presets;

    // Gain: curve, knee and the three lists over threshold, reduction and the bars.
    const double gainWidth = std::max(g + 148, 4 * col + 92);
    // The header's g + 148 is the sum of what lies below it: g + 12 + 46 + 12 + 78 for graph, knee
    // box and lists with their gaps. These numbers have to change together.
    auto* header = new DynHeader({ { QStringLiteral("Gain"), 0, g, true }, { QStringLiteral("Knee"), g + 14, 46, false } },
                                 g + 148);
    auto* top = new QWidget;
    QHBoxLayout* topLine = innerLine(top, 12);
    transfer_ = addTransfer(topLine, false, g);
    const QString kneeAddress = P + QStringLiteral("knee");
    // The knee is a float in fifths, not an index, hence the custom binding: radio 3 writes 0.6,
    // and 0.6 reads back as 3.
    knee_ = new ChoiceRadios({ "0", "1", "2", "3", "4", "5" }, compTint,
                             ChoiceRadios::Binding {
                                 [&m, kneeAddress] { return m.known(kneeAddress); },
                                 [&m, kneeAddress] {
                                     // Casting NaN or infinity to int is undefined, so those light
                                     // radio 0 instead.
                                     const double f = m.f(kneeAddress);
                                     return std::isfinite(f) ? int(std::round(5 * f)) : 0;
                                 },
                                 [this, &m, kneeAddress](int k) {
                                     // knee_ is read through this at the click, by when it has
                                     // been assigned; captured by value here it would still be the
                                     // old pointer.
                                     if (!m.manualWrite(kneeAddress, OSC::Arg::f(float(std::clamp(k / 5.0, 0.0, 1.0)))))
                                         EditRefusalTip::tell(knee_, m);
                                 } });
    knee_->stretchTo(g);
    topLine->addWidget(compBox(knee_, 46, g), 0, Qt::AlignTop);
    // Below 140 the lists shrink with the graph. At scale 1 three lists of two rows need 3 × 44 =
    // 132 of the 140; at g 105 the scale is 0.75 and they need 99, which leaves 6 for the
    // stretches.
    const double listHeight = std::max(g, 140.0);
    listScale_ = g / listHeight;
    auto* lists = new QWidget;
    auto* listStack = new QVBoxLayout(lists);
    listStack->setContentsMargins(0, 0, 0, 0);
    listStack->setSpacing(0);
    modes_ = new ChoiceRadios(m, P + QStringLiteral("mode"), { "Comp", "Exp" }, compTint, nullptr, listScale_);
    // The gaps between the lists are what the three leave of the graph's
    // height (each list is rounded up to whole pixels, so fixed gaps could
    // push the last key out of the box).
    listStack->addWidget(modes_);
    listStack->addStretch(1);
    listStack->addWidget(new ChoiceRadios(m, P + QStringLiteral("env"), { "Lin", "Log" }, compTint, nullptr, listScale_));
    listStack->addStretch(1);
    listStack->addWidget(new ChoiceRadios(m, P + QStringLiteral("det"), { "Peak", "RMS" }, compTint, nullptr, listScale_));
    lists->setFixedSize(78, int(std::round(g)));
    topLine->addWidget(lists, 0, Qt::AlignTop);

    auto* bars = new QWidget;
    QHBoxLayout* barLine = innerLine(bars, 6);
    threshold_ = addThreshold(barLine, P, -60, compTint, fit.size);
    barLine->addWidget(new GRMeter({ s, false, 18, 3, compTint, b }, nullptr, hub()), 0, Qt::AlignTop);
    // Capturing by reference holds because the helper is used only within this call. The text
    // argument is a plain function pointer, so the static text functions fit but a capturing
    // lambda would not.
    const auto bar = [&](const char* key, const char* title, int steps, double reset, QString (*text)(double)) {
        VBar::Options o;
        o.address = P + QLatin1String(key);
        o.title = QLatin1String(title);
        o.tint = compTint;
        o.col = col;
        o.height = b;
        o.steps = steps;
        o.reset = reset;
        o.text = text;
        auto* v = new VBar(m, std::move(o));
        barLine->addWidget(v, 0, Qt::AlignTop);
        return v;
    };
    // Looked up by name, so the reset step follows the list if its order changes; step 5 is used
    // when 3.0 is not in it.
    const qsizetype three = XR18::ratios().indexOf(QStringLiteral("3.0"));
    ratio_ = bar("ratio", "Ratio", int(XR18::ratios().size()), three >= 0 ? double(three) : 5, &ratioText);
    bar("mix", "Mix", 0, 1.0, &mixText);
    bar("mgain", "Gain", 0, 0.0, &gainText);
    row.add(new DynColumn(gainWidth, header, top, bars));
    row.gap();

    // Envelope with Auto Time over the times, dimmed while Auto Time is on.
    const double envelopeWidth = std::max(1.3 * g, 3 * col + 16);
    auto* envelopeTop = new QWidget;
    envelopeTop->setFixedSize(int(std::round(envelopeWidth)), int(std::round(g)));
    auto* envelopeStack = new QVBoxLayout(envelopeTop);
    envelopeStack->setContentsMargins(0, 0, 0, 0);
    envelopeStack->setSpacing(6);
    // Stretch 1 gives the graph the height that the toggle and the spacing of 6 leave.
    envelopeStack->addWidget(new EnvelopeGraph(m, P, compTint), 1);
    envelopeStack->addWidget(new DynToggle(m, QStringLiteral("Auto Time"), P + QStringLiteral("auto"), compTint, 116, 26),
                             0, Qt::AlignHCenter);
    times_ = new TimeBars(m, { P, compTint, col, b, 10, 10, 151 });
    // Not stored: the bars own the shade as its parent, so each rebuilt row brings its own.
    new AutoTimeShade(m, P + QStringLiteral("auto"), times_);
    row.add(new DynColumn(envelopeWidth, new DynTitle(QStringLiteral("Gain Envelope")), envelopeTop, times_));
    row.gap();

    side_ = closeRow(row, P, compTint, fit);
    return row.widget;
}
