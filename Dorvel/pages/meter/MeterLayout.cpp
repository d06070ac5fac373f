/*
 * Turns a canvas size and a console profile into the geometry of the meter bridge, and dB values
 * into bar heights. Both layout builders divide the width left beside the side column into equal
 * pitches, place the groups from left to right, each starting from the end of the one before, and
 * then set the rows and the side column. The indices they store point into the arrays that
 * MeterPage::read and MeterPage::readX32 assemble, so the offsets here and the block sizes there
 * must change together.
 */
#include "pages/meter/MeterLayout.h"

#include "look/Theme.h"
#include "x32/X32Meters.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kOrangeGR = QColor::fromRgbF(1.0f, 0.6f, 0.2f);

QString number(int i)
{
    return QString::number(i);
}

std::optional<int> meterIndex(const MixerProfile& profile, const Strip& strip)
{
    return profile.meter(strip);
}

std::optional<int> dynIndexOf(const Strip& strip, bool gate)
{
    // readX32 puts 73 level entries before the dynamics values, so dynamics index 0 becomes entry
    // 73.
    if (const std::optional<int64_t> i = X32::dynIndex(strip, gate))
        return int(*i) + 73;
    return std::nullopt;
}

} // namespace

double meterFraction(double db)
{
    // NaN and both infinities fall to the bottom here, so even plus infinity shows an empty bar.
    if (!std::isfinite(db) || db <= -60)
        return 0;
    if (db >= 0)
        return 1;
    static constexpr double points[] = { 0, -5, -10, -20, -30, -40, -50, -60 };
    for (int k = 0; k < 7; ++k) {
        const double hi = points[k];
        const double lo = points[k + 1];
        // The points descend, so the first lower bound that db reaches marks its interval. For -7
        // dB that is k = 1 (-5 to -10), giving 1 - (1 + 2/5) / 7 = 0.8.
        if (db >= lo)
            return 1 - (k + (hi - db) / (hi - lo)) / 7;
    }
    return 0;
}

double meterSnap(double y)
{
    // For example, 10.3 doubles to 20.6, rounds to 21 and comes back as 10.5 + 0.25 = 10.75.
    return std::round(2 * y) / 2 + 0.25;
}

MeterLayout MeterLayout::xair(const QSizeF& size, const MixerProfile& profile)
{
    MeterLayout l;
    l.size = size;
    const double w = size.width();
    const double h = size.height();
    const int n = profile.micPreamps + profile.lineInputs;
    // The row's width counted in pitches: one per meter, 1.75 for the stereo aux pair, and the
    // gaps 1.25, 1.5 and 1.5. The same gaps are used again when the groups are placed below; if
    // the two disagree, the last group no longer ends 24 points before the side column.
    const double units = (profile.auxIn ? 1.75 : 0) + n + 1.25 + profile.fxSends + 1.5 + profile.fxReturns + 1.5
        + profile.buses;
    const double p = (w - 224 - 24 - 36) / units;

    std::vector<Group> row0;
    Group inputs { QStringLiteral("Analog Inputs"), 36, 0, {}, std::nullopt };
    // Meter i stands in the middle of its slot. The inputs block starts at entry 40, after the 40
    // values of the first block, hence 39 + i.
    for (int i = 1; i <= n; ++i)
        inputs.meters.push_back({ inputs.x0 + (i - 0.5) * p, number(i), false, 39 + i });
    if (profile.auxIn) {
        inputs.meters.push_back({ inputs.x0 + (n + 1) * p, QStringLiteral("17/18"), true, 56 });
        inputs.x1 = inputs.x0 + (n + 1.75) * p;
    } else {
        inputs.x1 = inputs.x0 + n * p;
    }
    row0.push_back(inputs);

    // Builds a group of evenly spaced meters, with the label and array index taken from the
    // 1-based position. A count of zero still gives a group, of no width, so the positions of the
    // groups in row0 stay fixed.
    auto simple = [&](const QString& title, double x0, int count, auto label, auto stereo, auto idx) {
        Group g { title, x0, x0 + count * p, {}, std::nullopt };
        for (int i = 1; i <= count; ++i)
            g.meters.push_back({ x0 + (i - 0.5) * p, label(i), stereo, idx(i) });
        return g;
    };
    row0.push_back(simple(QStringLiteral("Effects Sends"), row0.back().x1 + 1.25 * p, profile.fxSends, number, false,
                          [](int i) { return 31 + i; }));
    // Returns are stereo and step two entries each: FX1 starts at 18, FX2 at 20.
    row0.push_back(simple(
        QStringLiteral("Effects Returns"), row0.back().x1 + 1.5 * p, profile.fxReturns,
        [](int k) { return QStringLiteral("FX") + QString::number(k); }, true, [](int k) { return 18 + 2 * (k - 1); }));
    row0.push_back(simple(QStringLiteral("Bus Outputs"), row0.back().x1 + 1.5 * p, profile.buses, number, false,
                          [](int i) { return 25 + i; }));

    std::vector<Group> row1;
    // The USB group uses the same left edge and pitch as the analog inputs, so its meters line up
    // under theirs. At most 16 get a slot of their own; from 17 on, one stereo meter is added for
    // the pair.
    if (profile.usbAudio >= 1) {
        const int m = std::min(profile.usbAudio, 16);
        Group usb { QStringLiteral("USB Returns"), 36, 0, {}, std::nullopt };
        for (int i = 1; i <= m; ++i)
            usb.meters.push_back({ usb.x0 + (i - 0.5) * p, number(i), false, 57 + i });
        if (profile.usbAudio >= 17) {
            usb.meters.push_back({ usb.x0 + (m + 1) * p, QStringLiteral("17/18"), true, 74 });
            usb.x1 = usb.x0 + (m + 1.75) * p;
        } else {
            usb.x1 = usb.x0 + m * p;
        }
        row1.push_back(usb);
    }
    if (!profile.ultranet) {
        // Aux outputs take the second row only when there are neither USB returns nor ULTRANET
        // sends.
        if (row1.empty())
            row1.push_back(simple(QStringLiteral("Aux Outputs"), 36, profile.auxOuts, number, false,
                                  [](int i) { return 75 + i; }));
    } else {
        // The sixteen sends spread from the start of the effects sends to the end of the bus
        // outputs, with a pitch of their own. This relies on the order in which row0 was filled.
        const double x0 = row0[1].x0;
        const double x1 = row0[3].x1;
        const double q = (x1 - x0) / 16;
        Group p16 { QStringLiteral("P16 ULTRANET Sends"), x0, x1, {}, std::nullopt };
        for (int i = 1; i <= 16; ++i)
            p16.meters.push_back({ x0 + (i - 0.5) * q, number(i), false, 83 + i });
        row1.push_back(p16);
    }

    const double half = h / 2;
    l.rows.push_back({ 0, 30, half - 28, row0, std::nullopt, QColor() });
    l.rows.push_back({ half, half + 30, h - 28, row1, std::nullopt, QColor() });
    l.gutter = 36;
    // Bars follow the pitch but stay between 5 and 14 points wide.
    l.bw = std::min(std::max(0.36 * p, 5.0), 14.0);
    l.side = { { QStringLiteral("Mon/Solo"), w - 224 + 61.6, 38, true }, { QStringLiteral("Main"), w - 224 + 173.6, 36, true } };
    l.sideTop = 30;
    l.sideBottom = h - 28;
    return l;
}

MeterLayout MeterLayout::x32(const QSizeF& size, const MixerProfile& profile, bool bus)
{
    MeterLayout l;
    l.size = size;
    const double w = size.width();
    const double h = size.height();
    // The extra 0.75 pitch pays for the gap after channel 16. It is reserved even with 16 channels
    // or fewer, where it stays empty at the right.
    const double p = (w - 208 - 24 - 36) / (profile.channels + 0.75);
    l.bw = std::min(std::max(0.42 * p, 5.0), 14.0);
    l.gutter = 36;

    if (!bus) {
        const double r = 0.26 * h;
        Group inputs { QStringLiteral("Input Channels"), 36, 0, {}, std::nullopt };
        Group gate { QStringLiteral("Gain Reduction Gate"), 36, 0, {}, std::nullopt };
        Group dyn { QStringLiteral("Gain Reduction Dyn"), 36, 0, {}, std::nullopt };
        for (int i = 1; i <= profile.channels; ++i) {
            // Channel 16 is centred at 36 + 15.5 p and channel 17 at 36 + 17.25 p. The three
            // groups share x, so a channel's level, gate and dynamics meters stand in one column.
            const double x = 36 + (i - 0.5) * p + (i >= 17 ? 0.75 * p : 0);
            inputs.meters.push_back({ x, number(i), false, meterIndex(profile, Strip::ch(i)) });
            gate.meters.push_back({ x, number(i), false, dynIndexOf(Strip::ch(i), true) });
            dyn.meters.push_back({ x, number(i), false, dynIndexOf(Strip::ch(i), false) });
        }
        inputs.x1 = 36 + (profile.channels + (profile.channels >= 17 ? 0.75 : 0)) * p;
        gate.x1 = dyn.x1 = inputs.x1;
        const double top1 = 0.48 * h;
        const double top2 = 0.74 * h;
        l.rows.push_back({ 0, 30, 0.48 * h - 28, { inputs }, std::nullopt, QColor() });
        // The gate row starts at 0.48 h and is 0.26 h high, so it ends at 0.74 h, where the
        // dynamics row begins; its meters stop 8 points short of that. The gate scale spans 60 dB,
        // the dynamics scale 18.
        l.rows.push_back({ top1, top1 + 26, top1 + r - 8, { gate }, 60.0, Theme::band[2] });
        l.rows.push_back({ top2, top2 + 26, h - 8, { dyn }, 18.0, kOrangeGR });
        l.sideBottom = h - 8;
    } else {
        // The 3.75 is the sum of the three gaps of 1.25 between the four groups below, which share
        // the pitch q.
        const double q = (w - 268) / (profile.auxInputs + profile.fxReturns + profile.buses + profile.matrices + 3.75);
        std::vector<Group> row0;
        auto group = [&](const QString& title, double x0, int count, auto label, auto strip) {
            Group g { title, x0, x0 + count * q, {}, std::nullopt };
            for (int i = 1; i <= count; ++i)
                g.meters.push_back({ x0 + (i - 0.5) * q, label(i), false, meterIndex(profile, strip(i)) });
            return g;
        };
        row0.push_back(group(QStringLiteral("Aux In"), 36, profile.auxInputs, number, [](int i) { return Strip::auxin(i); }));
        row0.push_back(group(
            QStringLiteral("FX Returns"), row0.back().x1 + 1.25 * q, profile.fxReturns,
            [](int k) { return QString::number((k + 1) / 2) + (k % 2 ? QStringLiteral("L") : QStringLiteral("R")); },
            [](int k) { return Strip::fxrtn(k); }));
        row0.push_back(group(QStringLiteral("Mix Bus"), row0.back().x1 + 1.25 * q, profile.buses, number,
                             [](int i) { return Strip::bus(i); }));
        row0.push_back(group(QStringLiteral("Matrix"), row0.back().x1 + 1.25 * q, profile.matrices, number,
                             [](int i) { return Strip::mtx(i); }));

        // Takes the level group by value and swaps only its title and indices, so each
        // gain-reduction meter stands right under the level meter of the same strip. Strips count
        // from 1, hence k + 1.
        auto grOf = [](Group g, const QString& title, auto strip) {
            g.title = title;
            for (size_t k = 0; k < g.meters.size(); ++k)
                g.meters[k].idx = dynIndexOf(strip(int(k) + 1), false);
            return g;
        };
        std::vector<Group> row1;
        row1.push_back(grOf(row0[2], QStringLiteral("Mix Bus Dyn GR"), [](int i) { return Strip::bus(i); }));
        row1.push_back(grOf(row0[3], QStringLiteral("Matrix Dyn GR"), [](int i) { return Strip::mtx(i); }));
        // Two meters share three pitches, each centred in a slot of 1.5 q: at 0.75 q and 2.25 q.
        row1.push_back({ QStringLiteral("Main Dyn GR"),
                         36,
                         36 + 3 * q,
                         { { 36 + 0.75 * q, QStringLiteral("LR"), false, dynIndexOf(Strip::lr(), false) },
                           { 36 + 2.25 * q, QStringLiteral("M/C"), false, dynIndexOf(Strip::mono(), false) } },
                         std::nullopt });
        l.rows.push_back({ 0, 30, 0.5 * h - 28, row0, std::nullopt, QColor() });
        l.rows.push_back({ 0.5 * h, 0.5 * h + 26, h - 28, row1, 18.0, kOrangeGR });
        l.sideBottom = h - 28;
    }
    // A side meter's index is a plain int and can't be left empty as a group meter's can, so a
    // strip without a meter index falls back to entry 70 or 72.
    l.side = { { QStringLiteral("Main"), w - 208 + 57.2, meterIndex(profile, Strip::lr()).value_or(70), true },
               { QStringLiteral("M/C"), w - 208 + 161.2, meterIndex(profile, Strip::mono()).value_or(72), false } };
    l.sideTop = 30;
    return l;
}

std::vector<QRectF> MeterLayout::sideRects(double x, bool stereo) const
{
    const double hs = sideBottom - sideTop;
    // The stereo bars cover x - 13 to x - 2 and x + 2 to x + 13, leaving 4 points between them.
    // Their height comes from sideTop and sideBottom, which the builders must have set.
    if (stereo)
        return { QRectF(x - 13, sideTop, 11, hs), QRectF(x + 2, sideTop, 11, hs) };
    return { QRectF(x - 5.5, sideTop, 11, hs) };
}

std::vector<double> MeterLayout::grMarks(double gr)
{
    std::vector<double> marks;
    // The last mark is gr itself, not a product that rounding could move off the end of the scale.
    // For 18 the marks are 0, 3, 6 and so on up to 18.
    for (int i = 0; i <= 6; ++i)
        marks.push_back(i == 6 ? gr : i * (gr / 6));
    return marks;
}
