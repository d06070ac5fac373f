#pragma once

#include "model/ManualEditLog.h"
#include "runtime/Clock.h"

#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

// A stand-in for the mixer model as the manual-edit log sees it: cells with
// shown, written and heard values, the validity counters and a write gate
// that shows an accepted value at once and keeps it outstanding until the
// test confirms it.
class FakeEditHost : public ManualEditHost {
public:
    explicit FakeEditHost(MixerProfile p = MixerProfile::x32()) : prof(std::move(p)) {}
    FakeEditHost& operator=(const FakeEditHost& other)
    {
        prof = other.prof;
        sessionValue = other.sessionValue, syncValue = other.syncValue, mappingValue = other.mappingValue;
        epochValue = other.epochValue, fx = other.fx, isConnected = other.isConnected, loading = other.loading;
        sheet = other.sheet, refuseAll = other.refuseAll, dragging = other.dragging;
        unconfirmedSet = other.unconfirmedSet, cells = other.cells, puts = other.puts;
        return *this;
    }

    int64_t session() const override { return sessionValue; }
    int64_t syncGen() const override { return syncValue; }
    int64_t headampMapGen() const override { return mappingValue; }
    int64_t transferEpoch() const override { return epochValue; }
    int64_t fxRevision(int slot) const override { return fx.value(slot, 0); }
    const MixerProfile& profile() const override { return prof; }
    bool connected() const override { return isConnected; }
    bool sceneLoading() const override { return loading; }
    Cell cell(const QString& address) override { return cells[address]; }
    bool unconfirmed(const QString& address) const override { return unconfirmedSet.contains(address); }
    bool sheetOpen() const override { return sheet; }
    double now() const override { return clock.now(); }
    bool leftMouseDragging() const override { return dragging; }
    void put(const QString& address, const OSC::Arg& value) override
    {
        puts.emplace_back(address, value);
        Cell& c = cells[address];
        if (!isConnected || loading || refuseAll || !c.heard || (c.v && *c.v == value))
            return;
        c.v = value;
        c.wrote = value;
    }

    // The console heard a value that was just written (echo).
    void confirm(const QString& address)
    {
        Cell& c = cells[address];
        if (c.wrote) {
            c.heard = c.wrote;
            c.wrote.reset();
        }
    }
    // The console reports a value of its own.
    void arrive(const QString& address, const OSC::Arg& value)
    {
        Cell& c = cells[address];
        c.v = value;
        c.heard = value;
        c.wrote.reset();
    }

    MixerProfile prof;
    int64_t sessionValue = 1, syncValue = 1, mappingValue = 0, epochValue = 0;
    QHash<int, int64_t> fx;
    bool isConnected = true, loading = false, sheet = false, refuseAll = false, dragging = false;
    ManualClock clock;
    QSet<QString> unconfirmedSet;
    QHash<QString, Cell> cells;
    std::vector<std::pair<QString, OSC::Arg>> puts;
};
