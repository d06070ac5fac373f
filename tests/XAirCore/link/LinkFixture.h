#pragma once

#include "link/XAirLink.h"
#include "xair/XR18Sync.h"

#include "ScriptedConsole.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

// A link on a driven clock whose timer does not run: tests call the tick.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        link = XAirLink::create(nullptr, XAirLink::Options{ &clock, false });
        ASSERT_TRUE(link);
        link->onStatus = [this](XAirLink::Status s, const std::optional<MixerInfo>& i) {
            statuses.push_back(s);
            infos.push_back(i);
        };
        link->onValues = [this](const XAirLink::Values& v) { batches.push_back(v); };
        link->onMeterBatch = [this](const XAirLink::MeterBatch& b) { meterBatches.push_back(b); };
        link->onFound = [this](const MixerInfo& i) { found.push_back(i); };
        link->onSyncMissing = [this](const QStringList& m) { missing.push_back(m); };
        link->onSyncProgress = [this](double p) { progress.push_back(p); };
    }

    // One tick of driven time, then a moment for datagrams to travel.
    void step(int n = 1, int realMs = 1)
    {
        for (int k = 0; k < n; ++k) {
            clock.advance(0.01);
            link->tick();
            spinFor(realMs);
        }
    }

    // Real time for datagrams to travel, while the clock moves on in small
    // steps without a tick: batches leave the link by its clock, and no
    // timed resend happens meanwhile.
    bool deliverUntil(const std::function<bool()>& done, int maxSteps = 2500)
    {
        for (int k = 0; k < maxSteps && !done(); ++k) {
            spinFor(2);
            clock.advance(0.002);
        }
        return done();
    }
    void deliverFor(int ms)
    {
        for (int k = 0; k < ms; ++k) {
            clock.advance(0.002);
            spinFor(1);
        }
    }

    bool stepUntil(const std::function<bool()>& done, int maxSteps = 3000)
    {
        for (int k = 0; k < maxSteps && !done(); ++k)
            step();
        spinFor(2);
        return done();
    }

    XAirLink::Status lastStatus() const { return statuses.empty() ? XAirLink::Status::off : statuses.back(); }

    void connectAndSync(ScriptedConsole& c)
    {
        c.setValues(XR18::syncAddresses(MixerProfile::xr18()), OSC::Arg::i(0));
        link->connect("127.0.0.1", c.port());
        ASSERT_TRUE(stepUntil([&] { return lastStatus() == XAirLink::Status::connected; }));
        c.clearHeard();
        batches.clear();
    }

    // ---- cutting the console's log into ticks --------------------------------
    // Before each tick the link sends a read of an address no console has;
    // one socket's datagrams arrive in order, so these markers cut what the
    // console heard into the link's ticks without depending on real time.
    static constexpr const char* kMark = "/-test/mark";

    void mark()
    {
        link->query(kMark);
        ++marks;
    }
    Waited marksArrived(ScriptedConsole& c)
    {
        return spinUntil([&] { return c.count(kMark, false) == marks; });
    }
    // n ticks of 10 ms of driven time, each after a marker. With a console
    // to keep up with, each tick waits for its marker, so no more than one
    // tick's datagrams are ever in flight (a full socket buffer drops them).
    void runMarked(int n, ScriptedConsole* keepUpWith = nullptr)
    {
        for (int k = 0; k < n; ++k) {
            mark();
            clock.advance(0.01);
            link->tick();
            if (keepUpWith) {
                ASSERT_TRUE(marksArrived(*keepUpWith)) << "marker lost";
            }
        }
    }
    // Empties the console's log once everything sent so far has arrived.
    void resetLog(ScriptedConsole& c)
    {
        mark();
        ASSERT_TRUE(marksArrived(c));
        c.clearHeard();
        marks = 0;
    }
    // For each datagram the console heard that matches, the number of markers
    // before it: 0 for what was sent before the first marked tick, k for
    // what tick k sent (counting from the last reset).
    std::vector<int> segmentsOf(ScriptedConsole& c, const std::function<bool(const ScriptedConsole::Heard&)>& match)
    {
        mark(); // closes the last tick
        EXPECT_TRUE(marksArrived(c)) << "marker lost";
        std::vector<int> out;
        int seen = 0;
        for (const ScriptedConsole::Heard& h : c.heard()) {
            if (h.address == QLatin1String(kMark) && h.args.empty())
                ++seen;
            else if (match(h))
                out.push_back(seen);
        }
        return out;
    }
    // How many matching datagrams were sent before the first marked tick and
    // in each of the `ticks` marked ticks since the last reset.
    std::vector<int> countsPerTick(ScriptedConsole& c, int ticks,
                                   const std::function<bool(const ScriptedConsole::Heard&)>& match)
    {
        std::vector<int> counts(size_t(ticks) + 1, 0);
        for (int s : segmentsOf(c, match))
            if (size_t(s) < counts.size())
                ++counts[size_t(s)];
        return counts;
    }

    ManualClock clock;
    std::unique_ptr<XAirLink> link;
    std::vector<XAirLink::Status> statuses;
    std::vector<std::optional<MixerInfo>> infos;
    std::vector<XAirLink::Values> batches;
    std::vector<XAirLink::MeterBatch> meterBatches;
    std::vector<MixerInfo> found;
    std::vector<QStringList> missing;
    std::vector<double> progress;
    int marks = 0;
};

inline std::optional<OSC::Arg> valueIn(const std::vector<XAirLink::Values>& batches, const QString& a)
{
    std::optional<OSC::Arg> out;
    for (const auto& b : batches)
        for (const auto& [addr, v] : b)
            if (addr == a)
                out = v;
    return out;
}
