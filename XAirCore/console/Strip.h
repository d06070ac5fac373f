#pragma once

#include "console/SendTarget.h"

#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// One strip of a console, named in the application's (X Air style) address
// dialect, with every per-strip OSC address derived from it. A Strip accepts
// any number; whether a model has the strip is MixerProfile::has.
class Strip {
public:
    enum class Kind : uint8_t { ch, fxrtn, bus, fxsend, dca, auxin, mtx, aux, lr, mono };

    static Strip ch(int64_t n) { return Strip(Kind::ch, n); }
    static Strip fxrtn(int64_t n) { return Strip(Kind::fxrtn, n); }
    static Strip bus(int64_t n) { return Strip(Kind::bus, n); }
    static Strip fxsend(int64_t n) { return Strip(Kind::fxsend, n); }
    static Strip dca(int64_t n) { return Strip(Kind::dca, n); }
    static Strip auxin(int64_t n) { return Strip(Kind::auxin, n); }
    static Strip mtx(int64_t n) { return Strip(Kind::mtx, n); }
    static Strip aux() { return Strip(Kind::aux, 0); }
    static Strip lr() { return Strip(Kind::lr, 0); }
    static Strip mono() { return Strip(Kind::mono, 0); }

    Kind kind() const { return kind_; }
    // The strip number (1-based, console numbering); 0 for aux, lr and mono.
    int64_t number() const { return n_; }
    bool hasNumber() const { return kind_ != Kind::aux && kind_ != Kind::lr && kind_ != Kind::mono; }
    bool is(Kind k) const { return kind_ == k; }

    QString base() const;
    QString name() const;
    QString color() const;
    QString on() const;
    QString fader() const;
    // Whether the strip has a pan (a balance on stereo strips) at
    // base + "/mix/pan": inputs, FX returns, buses, aux inputs, the aux
    // strip and Main LR.
    bool hasPan() const;
    std::optional<QString> pan() const;
    std::optional<QString> muteGroup() const;
    std::optional<QString> dcaGroup() const;
    // X Air solo switch address "/-stat/solosw/NN"; the family-aware lookup is MixerProfile::solo.
    std::optional<QString> solo() const;

    std::optional<QString> send(const SendTarget& target) const;
    std::optional<QString> sendTap(const SendTarget& target) const;
    std::optional<QString> sendGrpOn(const SendTarget& target) const;
    std::optional<QString> sendPan(const SendTarget& target) const;

    QString label() const;
    // The strip named in messages: "CH 07", "FX 2 Return", "Bus 3",
    // "FX 1 Send", "DCA 4", "Aux In 2", "Mtx 5", "Aux/USB", "LR", "M/C".
    QString longLabel() const;
    // The strip's kind as a text ("ch", "fxrtn", "bus", "fxsend", "dca",
    // "auxin", "mtx", "aux", "lr", "mono"); settings are copied only between
    // strips of one kind.
    QString kindKey() const;
    bool stereo() const;
    // X Air numbering (solo switch, main meter stream). None where the strip
    // has no index, or where the number is too large to give one.
    std::optional<int64_t> soloIndex() const;
    std::optional<int64_t> meter() const;
    int eqBands() const;
    bool hasDynamics() const;
    bool hasGate() const;

    friend bool operator==(const Strip&, const Strip&) = default;

private:
    Strip(Kind k, int64_t n) : kind_(k), n_(n) {}
    Kind kind_;
    int64_t n_;
};

inline size_t qHash(const Strip& s, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(s.kind()), s.number());
}

template<>
struct std::hash<Strip> {
    size_t operator()(const Strip& s) const noexcept { return qHash(s); }
};
