#pragma once

#include "console/Strip.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The X32 meter streams as this program reads them, and where each strip's
// value sits once they have been converted into the X Air stream layout that
// the rest of the program uses (levels in dB).
namespace X32 {

// Streams to subscribe to; the selected-channel stream is subscribed apart,
// with the channel number.
QStringList meterStreams();
QString channelMeterStream();

// Least number of values a message of each X32 stream must carry to be used
// (a stream not listed needs 1).
const QHash<QString, int>& meterCounts();

constexpr int meterCount = 73;     // converted main stream "/meters/1"
constexpr int dynCount = 88;       // converted gain-reduction stream "/meters/6"
constexpr int fxMeterStride = 14;  // values per FX slot in "/meters/3"

// Position of a strip in the converted "/meters/1" stream (main LR's right
// side is the next position) and in the converted "/meters/6" stream.
std::optional<int64_t> meterIndex(const Strip& strip);
std::optional<int64_t> dynIndex(const Strip& strip, bool gate);

// Linear level → dB, clamped to -128...+24; 0, negative or not finite → -128.
float db(float x);
// Gain factor → gain reduction in dB (-60...0); ≥ 1 or not finite → 0.
float grDB(float x);
// dB → linear level; -127 dB or less (or not a number) → 0.
float lin(float dB);

// The 112-value converted FX stream from the 32 raw "/meters/9" values.
std::vector<float> fxMeters(const std::vector<float>& raw);

} // namespace X32

// Converts X32 meter messages into the application's streams, remembering the
// values one X32 stream supplies for another (main levels, output and channel
// gain reduction). Lives inside the link and is only touched on its queue.
struct X32Meters {
    using Stream = std::pair<QString, std::vector<float>>;

    std::array<float, 3> main { -128.0f, -128.0f, -128.0f }; // main L, main R, mono (dB)
    std::array<float, 64> chDyn {};  // gate then dynamics reduction of channels 1-32 (dB)
    std::array<float, 24> outDyn {}; // buses 1-16, matrices 1-6, main LR, mono (dB)

    // One X32 meter message (stream address and blob content) → zero or one
    // application stream. An unusable message gives nothing and changes nothing.
    std::vector<Stream> convert(const QString& stream, const QByteArray& data);

    // Float blob: u32 LE count, then that many LE IEEE floats. None when short.
    static std::optional<std::vector<float>> floats(const QByteArray& data);
    static QByteArray blob(const std::vector<float>& values);
    // RTA blob: u32 LE word count, then s16 LE values in 1/256 dB, padded to a word.
    static QByteArray rtaBlob(const std::vector<float>& levelsDB);
};
