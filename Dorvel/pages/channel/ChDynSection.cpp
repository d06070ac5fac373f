/*
 * Builds the gate or compressor card of a strip and rebuilds it only when something it was built
 * from has changed. refresh() gathers the strip, the layout sizes and the position key's
 * visibility into a Shape, compares it with the last one built and calls build() on a difference.
 * build() makes every control anew, so the accessors return different objects after a rebuild.
 */
#include "pages/channel/ChDynSection.h"

#include "controls/channel/ChCard.h"
#include "controls/channel/ChFmt.h"
#include "controls/channel/ChGRMeter.h"
#include "controls/channel/ChOnButton.h"
#include "controls/channel/ChPreToggle.h"
#include "controls/channel/ChVBar.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "pages/channel/ChTransferCurve.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

ChDynSection::ChDynSection(MixerModel& model, const Strip& strip, bool gate, const ChLayout& lay, QWidget* parent,
                           MeterHub* hub, const Clock* clock)
    : ChSection(model, strip, lay, parent), gate_(gate), hub_(hub), clock_(clock)
{
    // Called in this body because a virtual call from the base constructor would not reach this
    // class's refresh(), and gate_, hub_ and clock_ would not be set yet.
    sync();
}

bool ChDynSection::x32Pos()
{
    return model().profile().isX32() && model().known(strip().base() + QStringLiteral("/dyn/pos"));
}

double ChDynSection::threshold(bool gate, double value)
{
    // Clamping alone would let a NaN through, so non-finite input counts as 0, the bottom of the
    // range. A value of 0.5 gives -40 dB for the gate and -30 dB for the compressor.
    const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    return gate ? -80 + 80 * v : -60 + 60 * v;
}

double ChDynSection::thresholdBarWidth(double inner)
{
    // Takes 46 % of the inner width, held between 78 and 100: 200 gives 92, 150 gives 78 and 300
    // gives 100.
    return std::min(std::max(inner * 0.46, 78.0), 100.0);
}

void ChDynSection::refresh()
{
    Shape s;
    s.strip = strip();
    s.side = lay().side;
    s.top = lay().top;
    s.pad = lay().pad;
    s.inner = lay().inner;
    // Part of the Shape, so the first "/dyn/pos" value to arrive makes the comparison fail and the
    // card is rebuilt with the key.
    s.pos = !gate_ && x32Pos();
    if (!built_ || *built_ != s)
        build(s);
}

void ChDynSection::build(const Shape& s)
{
    built_ = s;
    MixerModel& m = model();
    const QString title = gate_ ? QStringLiteral("Noise Gate") : QStringLiteral("Compressor");
    const QString prefix = s.strip.base() + (gate_ ? QStringLiteral("/gate/") : QStringLiteral("/dyn/"));
    const QColor colour = ChTransferCurve::colour(gate_);
    auto* card = new ChCard(m, title, gate_ ? Page::gate : Page::comp, s.pad);

    // Top block: the curve, then the on key (and the compressor's position).
    auto* top = new QWidget(card);
    top->setFixedHeight(int(std::lround(s.top)));
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const int side = int(std::lround(s.side));
    curve_ = new ChTransferCurve(m, s.strip, gate_, nullptr, hub_, clock_);
    curve_->setFixedSize(side, side);
    column->addWidget(curve_, 0, Qt::AlignHCenter);
    auto* keys = new QHBoxLayout;
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(6);
    keys->addStretch(1);
    on_ = new ChOnButton(m, title, prefix + QStringLiteral("on"), colour);
    // As wide as it may be (150 at most) beside the position key.
    on_->setFixedWidth(int(std::lround(std::clamp(s.inner - (s.pos ? 38 + 6 : 0), 0.0, 150.0))));
    keys->addWidget(on_);
    // Cleared on each build, or a rebuild without the key would leave posKey() returning the
    // earlier card's control.
    pos_ = nullptr;
    if (s.pos) {
        pos_ = new ChPreToggle(m, prefix + QStringLiteral("pos"), L10n::text(QStringLiteral("다이내믹")));
        // This width and the row's spacing of 6 are the 44 taken off the on key's width above: an
        // inner width of 180 leaves it 136. Change them together.
        pos_->setFixedSize(38, 26);
        keys->addWidget(pos_);
    }
    keys->addStretch(1);
    column->addLayout(keys);
    column->addStretch(1);
    card->content()->addWidget(top);

    // Bottom block: the threshold beside the gain reduction.
    auto* bottom = new QWidget(card);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    ChVBar::Options o;
    o.address = prefix + QStringLiteral("thr");
    o.title = QStringLiteral("Threshold");
    o.marks = chDynMarks(gate_);
    o.labelsLeading = true;
    o.look = ChVBar::Look::handle;
    o.color = colour;
    o.origin = 0;
    // These are stored values, not dB: 0 is -80 dB for the gate and 1 is 0 dB for the compressor.
    o.reset = gate_ ? 0 : 1;
    // Captures the flag by value, so the bar's formatter does not depend on this section staying
    // alive.
    o.format = [gate = gate_](double v) { return ChFmt::db(threshold(gate, v)); };
    thr_ = new ChVBar(m, o);
    thr_->setFixedWidth(int(std::lround(thresholdBarWidth(s.inner))));
    meter_ = new ChGRMeter(s.strip, gate_, gate_ ? 60 : 18, gate_ ? 10 : 3, colour, nullptr, hub_, clock_);
    meter_->setFixedWidth(52);
    row->addStretch(1);
    row->addWidget(thr_);
    row->addWidget(meter_);
    row->addStretch(1);
    card->content()->addWidget(bottom, 1);
    setCard(card);
}
