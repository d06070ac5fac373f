#pragma once

#include "console/MixerGrid.h"

#include "feedback/FeedbackCore.h"
#include "feedback/FeedbackHost.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

// A console in memory: values by address, writes that show at once (unless
// refused), and an RTA frame with its arrival time.
class FakeFeedbackHost final : public FeedbackHost {
public:
    MixerProfile prof = MixerProfile::xr18();
    bool writable = true;
    std::map<QString, OSC::Arg> values;
    std::set<QString> refused;  // writes to these addresses are dropped
    bool onGrid = false;        // store values as an X Air console does, on its grid
    std::vector<float> frame;
    double frameAt = 0;
    std::vector<std::pair<Strip, bool>> sourceRequests;
    std::vector<std::pair<QString, OSC::Arg>> writes;  // accepted writes, in order
    std::vector<std::pair<QString, OSC::Arg>> fakeSent;
    std::function<void()> listener;

    MixerProfile profile() const override { return prof; }
    bool canWrite() const override { return writable; }
    bool known(const QString& a) const override { return values.count(a) > 0; }
    std::optional<OSC::Arg> value(const QString& a) const override
    {
        const auto it = values.find(a);
        return it == values.end() ? std::nullopt : std::optional<OSC::Arg>(it->second);
    }
    double f(const QString& a) const override
    {
        const auto v = value(a);
        const auto x = v ? v->asFloat() : std::nullopt;
        return x ? double(*x) : 0.0;
    }
    int i(const QString& a) const override
    {
        const auto v = value(a);
        return v && v->isInt() ? v->intValue() : 0;
    }
    void set(const QString& a, double x) override { store(a, OSC::Arg::f(float(std::clamp(x, 0.0, 1.0)))); }
    void setInt(const QString& a, int n) override { store(a, OSC::Arg::i(n)); }
    void write(const QString& a, const OSC::Arg& v) override { store(a, v); }
    void setRTASource(const Strip& s, bool post) override { sourceRequests.emplace_back(s, post); }
    std::vector<float> rtaFrame() const override { return frame; }
    double rtaFrameAt() const override { return frameAt; }
    QString title(const Strip& s) const override { return QStringLiteral("T:") + s.label(); }
    void fakeSend(const QString& a, const OSC::Arg& v) override { fakeSent.emplace_back(a, v); }
    std::function<void()> rtaListener() const override { return listener; }
    void setRtaListener(std::function<void()> l) override { listener = std::move(l); }

    // ---- test helpers ----
    void store(const QString& a, const OSC::Arg& v)
    {
        if (refused.count(a))
            return;
        // An X Air console keeps what it is sent on its step grid.
        values[a] = onGrid ? MixerGrid::snap(v, a, prof) : v;
        writes.emplace_back(a, v);
    }
    void putF(const QString& a, double x) { values[a] = OSC::Arg::f(float(x)); }
    void putI(const QString& a, int n) { values[a] = OSC::Arg::i(n); }
    double gainOf(const QString& a) const { return FeedbackCore::gainDB(f(a)); }

    static QString bandAddress(const Strip& s, int band, const char* suffix)
    {
        return s.base() + QStringLiteral("/eq/") + QString::number(band) + QStringLiteral("/")
               + QLatin1String(suffix);
    }
    // A band in console units: type, Hz, dB and raw q.
    void setBand(const Strip& s, int band, int type, double hz, double db, double q)
    {
        putI(bandAddress(s, band, "type"), type);
        putF(bandAddress(s, band, "f"), FeedbackCore::freqValue(hz));
        putF(bandAddress(s, band, "g"), FeedbackCore::gainValue(db));
        putF(bandAddress(s, band, "q"), q);
    }
    // Every band a flat PEQ; EQ on or off; PEQ mode.
    void flatStrip(const Strip& s, bool eqOn)
    {
        for (int b = 1; b <= s.eqBands(); ++b)
            setBand(s, b, 2, 200.0 * b, 0.0, 0.4);
        putI(s.base() + QStringLiteral("/eq/on"), eqOn ? 1 : 0);
        putI(s.base() + QStringLiteral("/eq/mode"), 0);
    }
    // The console's analyser looks at the strip, post-fader.
    void pointRTA(const Strip& s)
    {
        putI(prof.rtaSourceAddress(), *prof.rtaSource(s, true));
    }
    void pushFrame(std::vector<float> f, double at)
    {
        frame = std::move(f);
        frameAt = at;
        if (listener)
            listener();
    }
};

// A frame with one feedback-like peak at band k.
inline std::vector<float> peakFrame(int k, float level, float nearDrop = 5.0f, float farDrop = 20.0f)
{
    std::vector<float> f(100, level - farDrop - 10.0f);
    for (int d = 2; d <= 4; ++d) {
        f[size_t(k - d)] = level - farDrop;
        f[size_t(k + d)] = level - farDrop;
    }
    f[size_t(k - 1)] = level - nearDrop;
    f[size_t(k + 1)] = level - nearDrop;
    f[size_t(k)] = level;
    return f;
}

inline bool logHas(const FeedbackCore& fb, const QString& text)
{
    return std::ranges::any_of(fb.log(), [&](const FeedbackCore::LogLine& l) { return l.text == text; });
}
