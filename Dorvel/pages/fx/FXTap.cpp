/*
 * Turns the moments of presses on an FX slot into a delay time and writes it to the mixer model. A
 * press passes through record(), which gives the slot's new sequence, then value(), which averages
 * it into milliseconds and a position from 0 to 1 in the parameter's range. The sequences sit in
 * one process-wide map. The lamps' anchors are kept apart in TapClock and measured on its clock,
 * so the two kinds of time must not be mixed.
 */
#include "pages/fx/FXTap.h"

#include "fx/FXTable.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

namespace FXTap {

namespace {

// Presses further apart than this start a new sequence.
constexpr double tapGap = 3.2;
constexpr size_t tapKeep = 5;

} // namespace

std::optional<int> timeParam(const std::optional<FXType>& type)
{
    if (!type)
        return std::nullopt;
    for (size_t k = 0; k < type->params.size(); ++k) {
        const FXParam& p = type->params[k];
        if (p.n.toLower() == QLatin1String("time") && p.u && *p.u == QLatin1String("ms") && p.k == QLatin1String("lin"))
            return int(k + 1);
    }
    return std::nullopt;
}

std::vector<double> record(std::vector<double> sequence, double time)
{
    // An earlier time, as after the wall clock is set back, would otherwise add a negative
    // interval.
    if (!sequence.empty() && (time < sequence.back() || time - sequence.back() > tapGap))
        sequence.clear();
    sequence.push_back(time);
    // The size is tested first, as end() - tapKeep would lie before the start of a shorter
    // sequence.
    if (sequence.size() > tapKeep)
        sequence.erase(sequence.begin(), sequence.end() - tapKeep);
    return sequence;
}

std::optional<Tempo> value(const std::vector<double>& sequence, const std::optional<FXType>& type)
{
    if (sequence.size() < 2)
        return std::nullopt;
    const std::optional<int> n = timeParam(type);
    if (!n)
        return std::nullopt;
    const FXParam& p = type->params[size_t(*n - 1)];
    if (!p.lo || !p.hi)
        return std::nullopt;
    double sum = 0;
    for (size_t k = 1; k < sequence.size(); ++k)
        sum += sequence[k] - sequence[k - 1];
    // Presses at 10.0, 10.5 and 11.1 s make two intervals, 1.1 s together, so 550 ms. In a range
    // of 50 to 1050 ms that gives x = 0.5.
    double ms = sum / double(sequence.size() - 1) * 1000;
    if (ms < *p.lo)
        ms = *p.lo;
    if (ms > *p.hi)
        ms = *p.hi;
    double x = (ms - *p.lo) / (*p.hi - *p.lo);
    // Written as a negation so that the NaN of 0/0, when both bounds are equal, also becomes 0.
    if (!(x > 0))
        x = 0;
    if (x > 1)
        x = 1;
    return Tempo { *n, ms, float(x) };
}

QHash<int, std::vector<double>>& taps()
{
    static QHash<int, std::vector<double>> all;
    return all;
}

std::optional<double> tap(int slot, MixerModel& model, double time)
{
    std::vector<double> sequence = record(taps().value(slot), time);
    taps().insert(slot, sequence);
    // The anchor moves on the first press too, before there is a tempo to write.
    TapClock::shared().setAnchor(slot, TapClock::shared().now());
    const std::optional<Tempo> tempo = value(sequence, model.fxType(slot));
    if (!tempo)
        return std::nullopt;
    model.programmaticWrite(FXTable::par(slot, tempo->param), OSC::Arg::f(tempo->x));
    return tempo->ms;
}

} // namespace FXTap

TapClock& TapClock::shared()
{
    static TapClock clock;
    return clock;
}

const Clock& TapClock::clock() const
{
    return clock_ ? *clock_ : SystemClock::shared();
}

void TapClock::setClock(const Clock* clock)
{
    clock_ = clock;
}

double TapClock::now() const
{
    return clock().now();
}

void TapClock::setAnchor(int slot, double time)
{
    QHash<int, double> next = anchors_.peek();
    next.insert(slot, time);
    anchors_.set(std::move(next));
}
