#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The OSC 1.0 wire format spoken with every console: single messages (no
// bundles) with the type tags s, i, f and b, and the little-endian meter blob.
namespace OSC {

// One OSC argument. The typed views are the lenient readers the rest of the
// program uses instead of matching cases.
class Arg {
public:
    enum class Type : uint8_t { s, i, f, b };

    Arg() : v_(int32_t(0)) {}
    static Arg s(QString text) { return Arg(std::move(text)); }
    static Arg i(int32_t n) { return Arg(n); }
    static Arg f(float x) { return Arg(x); }
    static Arg b(QByteArray bytes) { return Arg(std::move(bytes)); }

    Type type() const { return Type(v_.index()); }
    bool isString() const { return v_.index() == 0; }
    bool isInt() const { return v_.index() == 1; }
    bool isFloat() const { return v_.index() == 2; }
    bool isBlob() const { return v_.index() == 3; }

    // Raw payloads; valid only for the matching case.
    const QString& text() const { return std::get<0>(v_); }
    int32_t intValue() const { return std::get<1>(v_); }
    float floatValue() const { return std::get<2>(v_); }
    const QByteArray& blob() const { return std::get<3>(v_); }

    // Lenient views.
    std::optional<float> asFloat() const;    // i → nearest float; f when finite and |x| < 1e6
    std::optional<int64_t> asInt() const;    // i; f rounded half away from zero when finite and |x| < 1e9
    std::optional<QString> asString() const; // s only

    friend bool operator==(const Arg& a, const Arg& b);
    friend bool operator!=(const Arg& a, const Arg& b) { return !(a == b); }

private:
    explicit Arg(QString t) : v_(std::move(t)) {}
    explicit Arg(int32_t n) : v_(n) {}
    explicit Arg(float x) : v_(x) {}
    explicit Arg(QByteArray b) : v_(std::move(b)) {}
    std::variant<QString, int32_t, float, QByteArray> v_;
};

using Args = std::vector<Arg>;

struct Message {
    QString address;
    Args args;
    friend bool operator==(const Message&, const Message&) = default;
};

// Builds one complete message. Never fails; the address is not validated.
QByteArray encode(const QString& address, const Args& args = {});
// Appends the message to `out` (lets hot paths reuse one buffer).
void encodeInto(QByteArray& out, const QString& address, const Args& args = {});

// Reads one datagram; none when it is rejected.
std::optional<Message> decode(const QByteArray& datagram);
std::optional<Message> decode(const char* data, qsizetype size);

// Meter blob: u32 count, then signed 16-bit levels in 1/256 dB, little-endian.
QByteArray meterBlob(const std::vector<float>& levelsDB);
std::optional<std::vector<float>> meterDB(const QByteArray& blob);
std::optional<std::vector<float>> meterDB(const char* data, qsizetype size);

} // namespace OSC
