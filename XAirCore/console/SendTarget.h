#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <functional>

class Strip;

// Where a send goes: a mix bus, an FX send bus, or the main mix.
class SendTarget {
public:
    enum class Kind : uint8_t { bus, fx, main };

    static SendTarget bus(int64_t n) { return SendTarget(Kind::bus, n); }
    static SendTarget fx(int64_t n) { return SendTarget(Kind::fx, n); }
    static SendTarget main() { return SendTarget(Kind::main, 0); }

    Kind kind() const { return kind_; }
    // The bus or FX send number; 0 for the main mix.
    int64_t number() const { return n_; }

    // "Bus n", "FX n" or "Main LR".
    QString label() const;
    // The strip that receives the send: bus(n), fxsend(n) or lr.
    Strip strip() const;

    friend bool operator==(const SendTarget&, const SendTarget&) = default;

private:
    SendTarget(Kind k, int64_t n) : kind_(k), n_(n) {}
    Kind kind_;
    int64_t n_;
};

inline size_t qHash(const SendTarget& t, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(t.kind()), t.number());
}

template<>
struct std::hash<SendTarget> {
    size_t operator()(const SendTarget& t) const noexcept { return qHash(t); }
};
