/*
 * Gives surface driver tests a host whose answers are plain public fields. A test sets the fields,
 * lets the driver act through the interface, and then inspects the cells and logs. Cells filled
 * through the put helpers do not enter the write log, so what is found there came through
 * surfaceWrite.
 */
#pragma once

#include "surface/SurfaceHost.h"
#include "surface/XTouchSurface.h"

#include <QObject>

#include <map>
#include <optional>
#include <utility>
#include <vector>

// A console in memory for the surface driver: cells by address, writes that
// show in the cells at once (as the console's echo would), and logs of the
// writes, touches and page steps the driver asked for.
class FakeSurfaceHost final : public QObject, public SurfaceHost {
public:
    MixerProfile prof = MixerProfile::xr18();
    bool writable = true;
    Strip selected = Strip::ch(1);
    Strip masterStrip = Strip::lr();
    std::optional<XTouchSurface::Slots> ownStrips;
    std::map<QString, OSC::Arg> cells;
    std::vector<std::pair<QString, OSC::Arg>> writes;
    std::vector<std::pair<int, bool>> touches;
    std::vector<int> pages;

    MixerProfile profile() const override { return prof; }
    // surfaceWrite does not consult this flag, so a driver that writes while it is false shows up
    // in the log.
    bool canWrite() const override { return writable; }
    Strip surfaceSelected() const override { return selected; }
    void setSurfaceSelected(const Strip& s) override { selected = s; }
    std::optional<OSC::Arg> value(const QString& a) const override
    {
        const auto it = cells.find(a);
        // An unknown address gives no value, which is different from a stored 0.
        return it == cells.end() ? std::nullopt : std::optional<OSC::Arg>(it->second);
    }
    void surfaceWrite(const QString& a, const OSC::Arg& v) override
    {
        cells[a] = v;
        // Repeated writes overwrite one cell but each adds a log entry, in order.
        writes.emplace_back(a, v);
    }
    void surfaceTouch(int index, bool down) override { touches.emplace_back(index, down); }
    std::optional<XTouchSurface::Slots> surfaceStrips() const override { return ownStrips; }
    std::optional<QString> faderAddress(const Strip& s) const override { return s.fader(); }
    Strip surfaceMaster() const override { return masterStrip; }
    std::optional<GainControl> gainControl(const Strip& s) const override
    {
        if (!s.is(Strip::Kind::ch))
            return std::nullopt;
        // The number is padded to two digits: 3 gives "/headamp/03/gain".
        return GainControl{QStringLiteral("/headamp/%1/gain").arg(s.number(), 2, 10, QLatin1Char('0')), -12, 60};
    }
    void surfaceChangePage(int delta) override { pages.push_back(delta); }

    // ---- test helpers ----
    void putF(const QString& a, double x) { cells[a] = OSC::Arg::f(float(x)); }
    void putI(const QString& a, int n) { cells[a] = OSC::Arg::i(n); }
    std::optional<float> f(const QString& a) const
    {
        const auto v = value(a);
        return v ? v->asFloat() : std::nullopt;
    }
};

// Narrows to float exactly as putF does, so an expected pair matches a logged one.
inline std::pair<QString, OSC::Arg> writeF(const char* address, double x)
{
    return {QString::fromUtf8(address), OSC::Arg::f(float(x))};
}

inline std::pair<QString, OSC::Arg> writeI(const char* address, int n)
{
    return {QString::fromUtf8(address), OSC::Arg::i(n)};
}

