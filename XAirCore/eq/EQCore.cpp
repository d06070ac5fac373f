/*
 * Computes the decibel curves of second-order filter sections along a logarithmic frequency axis.
 * A band or a low cut becomes six unnormalised coefficients, a frequency becomes a point holding
 * its cosines and sines, and the two meet in a squared magnitude. Sections in series multiply as
 * powers, so one logarithm per point gives the decibels of the whole chain. Axis tables are shared
 * through a mutex-guarded cache and built at the fixed `sampleRate`; coefficients evaluated
 * against them must be computed for that same rate.
 */
#include "eq/EQCore.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace EQCore {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFloor = 1e-18;
constexpr size_t kMaxCachedTables = 25;
// A table is an axis of a drawing; more points than this is a caller's mistake,
// not a picture, and would only exhaust memory.
constexpr double kMaxTablePoints = 1 << 20;

// `w` holds twice the width, rounded, so widths of 100.0 and 100.2 both give 200 and share
// whichever table was built first.
struct TableKey {
    double w;
    double step;
    friend bool operator==(const TableKey&, const TableKey&) = default;
};

size_t qHash(const TableKey& k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.w, k.step);
}

struct TableCache {
    std::mutex lock;
    QHash<TableKey, Table> tables;
};

TableCache& tableCache()
{
    static TableCache cache;
    return cache;
}

// `d` is twice the filter's Q: 1.41422 gives Q 0.707, and 2 gives Q 1.
Coef highPass(double cs, double sn, double d)
{
    return Coef{(1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + sn / d, -2 * cs, 1 - sn / d};
}

double chainPower(const std::vector<Coef>& chain, const Point& p)
{
    // An empty chain keeps the product at 1, which draws as a flat 0 dB.
    double product = 1;
    for (const Coef& c : chain)
        product *= power(c, p);
    return product;
}

} // namespace

Coef coef(const Band& band, double fs)
{
    const double w = kTwoPi * band.f / fs;
    const double sn = std::sin(w);
    const double cs = std::cos(w);
    // Dividing by 40 makes A the square root of the amplitude gain, because the shelves and the
    // peak reach A² at full effect: 12 dB gives A ≈ 1.995 and A² ≈ 3.98.
    const double A = std::pow(10.0, band.g / 40.0);
    // The lower limit keeps a zero or negative Q from dividing by zero or turning alpha's sign.
    const double q = band.q <= 0.1 ? 0.1 : band.q;
    const double alpha = sn / (2 * q);

    switch (band.type) {
    case 0: // LCut: second-order high-pass, fixed Q
        return Coef{(1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + sn / 1.414, -2 * cs, 1 - sn / 1.414};
    case 5: // HCut: second-order low-pass, fixed Q
        return Coef{(1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + sn / 1.414, -2 * cs, 1 - sn / 1.414};
    case 1: { // LShv
        const double s = 2 * std::sqrt(A) * alpha;
        return Coef{A * ((A + 1) - (A - 1) * cs + s),
                    2 * A * ((A - 1) - (A + 1) * cs),
                    A * ((A + 1) - (A - 1) * cs - s),
                    (A + 1) + (A - 1) * cs + s,
                    -2 * ((A - 1) + (A + 1) * cs),
                    (A + 1) + (A - 1) * cs - s};
    }
    case 4: { // HShv
        const double s = 2 * std::sqrt(A) * alpha;
        return Coef{A * ((A + 1) + (A - 1) * cs + s),
                    -2 * A * ((A - 1) + (A + 1) * cs),
                    A * ((A + 1) + (A - 1) * cs - s),
                    (A + 1) - (A - 1) * cs + s,
                    2 * ((A - 1) - (A + 1) * cs),
                    (A + 1) - (A - 1) * cs - s};
    }
    default: // PEQ, VEQ and unknown types: peaking
        // At 0 dB A is 1, so numerator and denominator match and the band is flat.
        return Coef{1 + alpha * A, -2 * cs, 1 - alpha * A, 1 + alpha / A, -2 * cs, 1 - alpha / A};
    }
}

Point point(double hz, double fs)
{
    const double w = kTwoPi * hz / fs;
    return Point{hz, std::cos(w), std::sin(w), std::cos(2 * w), std::sin(2 * w)};
}

double power(const Coef& c, const Point& p)
{
    // Real and imaginary parts are summed separately; the sign of the imaginary part is dropped
    // because only its square is used.
    const double nr = c.b0 + c.b1 * p.c1 + c.b2 * p.c2;
    const double ni = c.b1 * p.s1 + c.b2 * p.s2;
    const double dr = c.a0 + c.a1 * p.c1 + c.a2 * p.c2;
    const double di = c.a1 * p.s1 + c.a2 * p.s2;
    const double P = (nr * nr + ni * ni) / (dr * dr + di * di);
    // "not above the floor" also catches not-a-number, so log10 never sees it.
    return P > kFloor ? P : kFloor;
}

double magnitudeDB(const Band& band, double hz, double fs)
{
    return 10 * std::log10(power(coef(band, fs), point(hz, fs)));
}

void curve(const std::vector<Coef>& chain, const std::vector<Point>& points, std::vector<double>& out)
{
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = 10 * std::log10(chainPower(chain, points[i]));
}

std::vector<double> curve(const std::vector<Coef>& chain, const std::vector<Point>& points)
{
    std::vector<double> out;
    curve(chain, points, out);
    return out;
}

double totalDB(const std::vector<Coef>& chain, double hz)
{
    return 10 * std::log10(chainPower(chain, point(hz, sampleRate)));
}

Table table(double width, double step)
{
    static const Table empty = std::make_shared<const std::vector<Point>>();
    // Degenerate requests: no axis to draw, and nothing worth caching. A step of
    // 0 or less with a positive width would otherwise never reach the edge.
    if (!std::isfinite(width) || !std::isfinite(step) || width <= 0 || step <= 0 || width / step > kMaxTablePoints)
        return empty;

    TableCache& cache = tableCache();
    // Held while the table is built, so two threads asking for the same key cannot both build it.
    std::lock_guard<std::mutex> guard(cache.lock);
    const TableKey key{std::round(width * 2), step};
    if (const auto it = cache.tables.constFind(key); it != cache.tables.constEnd())
        return it.value();

    auto list = std::make_shared<std::vector<Point>>();
    list->reserve(size_t(width / step) + 2);
    for (int64_t i = 0;; ++i) {
        // Multiplying the index avoids the drift of repeated addition. Width 100 with step 30
        // gives x = 0, 30, 60, 90, so the last point is near 10 kHz; 20 kHz is reached only when a
        // step lands on the width.
        const double x = double(i) * step;
        if (x > width)
            break;
        list->push_back(point(20 * std::pow(1000.0, x / width), sampleRate));
    }
    // The whole cache is dropped at the limit; callers still holding a table keep it alive through
    // their shared pointer.
    if (size_t(cache.tables.size()) >= kMaxCachedTables)
        cache.tables.clear();
    Table result = std::move(list);
    cache.tables.insert(key, result);
    return result;
}

size_t cachedTables()
{
    TableCache& cache = tableCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return size_t(cache.tables.size());
}

std::vector<Coef> lowCut(double f, int slope, double fs)
{
    const double w = kTwoPi * f / fs;
    const double sn = std::sin(w);
    const double cs = std::cos(w);
    if (slope <= 12)
        return {highPass(cs, sn, 1.41422)};
    if (slope <= 18) {
        // A first-order high-pass adds 6 dB per octave to the second-order section's 12.
        const double K = std::tan(kPi * f / fs);
        return {Coef{1, -1, 0, K + 1, K - 1, 0}, highPass(cs, sn, 2)};
    }
    return {highPass(cs, sn, 1.0824), highPass(cs, sn, 2.61312)};
}

double lowCutDB(double f, int slope, double hz)
{
    return totalDB(lowCut(f, slope, sampleRate), hz);
}

int lowCutSlope(MixerFamily family, std::optional<int64_t> hpslope)
{
    static constexpr int slopes[] = {12, 18, 24};
    // An index outside the list takes the nearest end: -1 gives 12 and 7 gives 24.
    if (family == MixerFamily::x32 && hpslope)
        return slopes[std::clamp<int64_t>(*hpslope, 0, 2)];
    return xairLowCutSlope;
}

double lowCutHz(double x)
{
    // Not-a-number counts as the bottom of the range.
    const double t = x > 0 ? (x < 1 ? x : 1) : 0;
    return 20 * std::pow(20.0, t);
}

QString hzLabel(double hz)
{
    if (!std::isfinite(hz))
        return QString();
    // Truncated, not rounded: 1999 Hz reads "1k".
    if (hz >= 1000)
        return QString::number(std::trunc(hz / 1000), 'f', 0) + QLatin1Char('k');
    const double whole = std::trunc(hz);
    return QString::number(whole == 0 ? 0.0 : whole, 'f', 0); // no "-0"
}

std::vector<double> freqMarks(double width)
{
    if (width > 520)
        return {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    return {20, 100, 1000, 10000, 20000};
}

} // namespace EQCore
