/*
 * Turns the live RTA spectrum into 31 bar heights and paints them behind the faders. Each canvas
 * read passes the meters to Fall::read, which finds a band's loudest bin through the bins() table,
 * applies the timed fall and answers whole dB levels; draw then maps −90 to 0 dB onto the fader
 * travel. The Fall object carries the levels between reads and is shared with the read closure,
 * while valid_ only selects the bright or the dim gradient.
 */
#include "controls/geq/GEQBandRTA.h"

#include "controls/meters/MeterHub.h"
#include "look/Theme.h"
#include "model/Meters.h"

#include <QPainterPath>
#include "xair/XR18Choices.h"


#include <algorithm>
#include <cmath>

// Bin k stands at 20 · 1000^(k/99) Hz, so a frequency's bin is ln(f/20) · perBin. A band reaches a
// sixth of an octave to either side: a 1000 Hz centre spans 54.41 to 57.72, which gives bins 55 to
// 57. Both ends stay within 0 to 99, which Fall::read relies on when indexing.
const std::array<std::pair<int, int>, 31>& GEQBandRTA::bins()
{
    static const std::array<std::pair<int, int>, 31> table = [] {
        std::array<std::pair<int, int>, 31> out {};
        const double perBin = 99 / std::log(1000.0);
        const double c = std::pow(2.0, 1.0 / 6.0);
        for (size_t b = 0; b < out.size(); ++b) {
            const double f = XR18::geqHz[b];
            int lo = std::clamp(int(std::ceil(std::log(f / c / 20) * perBin)), 0, 99);
            int hi = std::max(int(std::floor(std::log(f * c / 20) * perBin)), 0);
            if (hi < lo)
                lo = hi = std::clamp(int(std::lround(std::log(f / 20) * perBin)), 0, 99);
            else
                hi = std::min(hi, 99);
            out[b] = { lo, hi };
        }
        return out;
    }();
    return table;
}

// Position 0 is the top of the travel, 0 dB, and 1 the bottom, −90 dB. Two colours at the same
// position make a hard edge, here at −9, −18 and −30 dB.
LiveGradient GEQBandRTA::stops(double alpha)
{
    auto at = [alpha](QColor c) {
        c.setAlphaF(float(alpha));
        return c;
    };
    const QColor orange = QColor::fromRgbF(1.0f, 0.55f, 0.2f);
    const qreal third = qreal(float(1.0 / 3.0));
    return LiveGradient { { at(Theme::meterRed), 0 },      { at(Theme::meterRed), qreal(0.1f) },
                          { at(orange), qreal(0.1f) },     { at(orange), qreal(0.2f) },
                          { at(Theme::meterYellow), qreal(0.2f) }, { at(Theme::meterYellow), third },
                          { at(Theme::meterGreen), third }, { at(Theme::meterGreen), 1 } };
}

std::vector<int8_t> GEQBandRTA::Fall::read(const std::vector<float>& rta, double rtaAt, double now)
{
    // Stale or short data leaves each peak at −90, so the bars sink at the usual rate instead of
    // vanishing.
    const bool fresh = now - rtaAt < Meters::staleAfter && rta.size() > 99;
    const double dt = now - at;
    at = now;
    const float drop = float(30 * std::clamp(dt, 0.0, 0.25));
    std::vector<int8_t> out(shown.size());
    for (size_t b = 0; b < shown.size(); ++b) {
        float peak = -90;
        if (fresh) {
            const auto [lo, hi] = bins()[b];
            for (int k = lo; k <= hi; ++k) {
                if (std::isfinite(rta[size_t(k)]))
                    peak = std::max(peak, rta[size_t(k)]);
            }
        }
        // A band at −20 dB with a peak of −40 read 0.05 s later drops 1.5 dB to −21.5 and is drawn
        // at −22. Levels above 0 are kept here and capped only in the answer, so such a bar stays
        // full until its fall passes 0.
        shown[b] = std::max({ peak, shown[b] - drop, -90.0f });
        out[b] = shown[b] > 0 ? 0 : int8_t(std::lround(shown[b]));
    }
    return out;
}

GEQBandRTA::GEQBandRTA(QWidget* parent, MeterHub* hub, const Clock* clock)
    : LiveCanvasView(parent, hub, clock), hub_(hub ? hub : &MeterHub::shared())
{
    std::shared_ptr<Fall> fall = fall_;
    setCanvas<std::vector<int8_t>>([this, fall](const Meters& m) { return fall->read(m.rta, m.rtaAt, now()); }, 0.05,
                                   [this](LayerKit& kit, QSizeF size, const std::vector<int8_t>& levels) {
                                       draw(kit, size, levels, valid_);
                                   });
}

void GEQBandRTA::setValid(bool valid)
{
    if (valid == valid_)
        return;
    valid_ = valid;
    // The levels do not hold valid_, so a change of it alone needs this redraw.
    if (hasValue())
        refresh(hub_->meters(), true);
}

void GEQBandRTA::draw(LayerKit& kit, QSizeF size, const std::vector<int8_t>& levels, bool valid)
{
    static const LiveGradient bright = stops(1.0);
    static const LiveGradient dim = stops(0.32);
    const double w = size.width();
    const double h = size.height();
    const double pitch = (w - 44) / 31;
    const double capW = std::min(0.72 * pitch, 11.0);
    const double capH = capW / 0.4765625;
    const double top = 7 + 0.15 * capH;
    const double bottom = h - 15 - 0.15 * capH;
    const double barW = std::clamp(0.26 * pitch, 1.6, 3.0);
    const double r = barW / 2;
    // One bar per band, each coloured by the same gradient laid over the
    // whole travel, so a bar's colour at a height depends only on the level
    // there. The bars are separate fills (one path of 31 bars makes the
    // antialiasing rasteriser walk every bar's edges on every row), and
    // their corners, under two pixels, are cut straight rather than drawn
    // as arcs: the same picture at half the cost per frame.
    const size_t n = std::min<size_t>(31, levels.size());
    for (size_t i = 0; i < n; ++i) {
        // −45 dB gives 0.5, half the travel; the −90 floor gives 0 and draws nothing, while −89
        // gives 0.011 and does.
        const double f = (levels[i] + 90) / 90.0;
        if (!(f > 0.004))
            continue;
        const double y = bottom - (bottom - top) * f;
        const double height = bottom - y;
        const double x0 = 26 + pitch * (double(i) + 0.5) - r;
        const double x1 = x0 + barW;
        const double cx = 0.3 * r;                         // corner cut across
        const double cy = 0.3 * std::min(r, height / 2); // and down
        QPainterPath bar;
        bar.moveTo(x0 + cx, y);
        bar.lineTo(x1 - cx, y);
        bar.lineTo(x1, y + cy);
        bar.lineTo(x1, bottom - cy);
        bar.lineTo(x1 - cx, bottom);
        bar.lineTo(x0 + cx, bottom);
        bar.lineTo(x0, bottom - cy);
        bar.lineTo(x0, y + cy);
        bar.closeSubpath();
        kit.fillGradient(bar, valid ? bright : dim, top, bottom);
    }
}
