// The simulated console's meter streams and howl tones. Levels are made up: a
// named strip sounds with a slow wobble; inputs are metered before their fader
// and mute, outputs (and the mixes the inputs feed) after them. The RTA follows channel 1 and carries
// the howl tones, which grow until an EQ cut on the watched output covers them.
#include "sim/FakeXAir.h"

#include "console/Law.h"
#include "console/SendTarget.h"
#include "x32/X32Address.h"
#include "x32/X32Meters.h"
#include "xair/XR18Choices.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kRTABands = 100;
// Level in dB that stands for no signal. Later offsets push it lower (a silent FX return reads
// -136 after its 8 dB drop), so the tests for silence compare against looser limits such as -120
// or -100, not for equality with this value.
constexpr float kSilent = -128.0f;

QString two(int64_t n) { return XR18::two(n); }

QByteArray meterMessage(const QString& stream, const std::vector<float>& levels)
{
    return OSC::encode(stream, { OSC::Arg::b(OSC::meterBlob(levels)) });
}

QByteArray blobMessage(const QString& stream, const QByteArray& blob)
{
    return OSC::encode(stream, { OSC::Arg::b(blob) });
}

float lin(float dB) { return X32::lin(dB); }

// Gain reduction in dB → the console's linear gain factor.
float factor(double g)
{
    // A reduction of -6 dB gives about 0.5 and 0 dB gives 1. At -127 or below the result is
    // exactly 0, so a closed path doesn't leave a tiny remainder.
    return g <= -127.0 ? 0.0f : float(std::pow(10.0, g / 20.0));
}

// The common shape of the simulated spectrum, following channel 1.
double rtaShape(double ch1, int k, double phase)
{
    // x runs from 0 at the first band to 1 at the last. The curve falls 22 dB over that range and
    // has an 8 dB hump near band 36. With channel 1 at -24, band 36 gets -30 - 8 + 8, about -30
    // dB, plus a ripple of at most 0.6 dB.
    const double x = k / 99.0;
    const double hump = (x - 0.36) / 0.08;
    return (ch1 - 6.0) - 22.0 * x + 8.0 * std::exp(-hump * hump) + 0.6 * std::sin(0.7 * k + 0.35 * phase);
}

} // namespace

// ---- one strip's level --------------------------------------------------------

float FakeXAir::level(const Strip& strip, double t) const
{
    // Within one frame a strip's level is worked out once: the mixes read
    // their feeds' levels many times over.
    if (const auto known = frameLevels_.constFind(strip); known != frameLevels_.cend())
        return *known;
    // Inputs are metered before their fader and mute, as on the consoles: a
    // muted or pulled-down channel still shows its source.
    const bool input = strip.is(Strip::Kind::ch) || strip.is(Strip::Kind::auxin) || strip.is(Strip::Kind::aux)
        || strip.is(Strip::Kind::fxrtn);
    // Recursion through the mixes ends because they only look upstream: matrices read buses and
    // the main mix, mono reads inputs and buses, buses and FX sends read inputs. A feed that
    // pointed back downstream would loop forever.
    const float l = input ? sourceLevel(strip, t) : mixLevel(strip, t);
    // The key is the strip alone, so t is ignored once a level is known and the first caller in a
    // frame decides the value. Callers must therefore pass the same t for the same strip.
    frameLevels_.insert(strip, l);
    return l;
}

float FakeXAir::sourceLevel(const Strip& strip, double t) const
{
    // A strip without a stored, non-empty text name has no source, so naming a channel is what
    // makes it sound.
    const auto name = val(strip.name());
    if (!name || !name->isString() || name->text().isEmpty())
        return kSilent;
    // Here t is a fixed offset per strip that keeps the strips from moving together; the movement
    // over time comes from phase_. The two sines add at most 3.5 dB either way, so the level stays
    // between -27.5 and -20.5.
    const double l = -24.0 + 2.5 * std::sin(0.73 * t + 0.55 * phase_) + std::sin(1.31 * t + 0.17 * phase_);
    return float(std::min(l, -2.0));
}

float FakeXAir::mixLevel(const Strip& strip, double t) const
{
    // The level after the strip's own switch and fader. The main mixes also call this directly for
    // input strips, to get the post-fader level that level() leaves out for them.
    if (!switchedOn(strip.on()))
        return kSilent;
    const double d = Law::faderDB(num(strip.fader()).value_or(0.0));
    // Buses and the other send-fed mixes take the loudest feed; a strip that isn't fed by sends
    // sounds from its own name, even here.
    const float source = fedBySends(strip) ? feedLevel(strip) : sourceLevel(strip, t);
    if (!std::isfinite(d) || source <= kSilent)
        return kSilent;
    // Only 60 percent of the fader's dB counts: a source at -24 with the fader at -10 gives -30. A
    // fader whose dB value isn't finite has already returned silence above.
    return float(std::min(double(source) + 0.6 * d, -2.0));
}

bool FakeXAir::fedBySends(const Strip& strip) const
{
    using K = Strip::Kind;
    // Matrices and the mono bus count as fed by sends on the X32 profile only.
    return strip.is(K::bus) || strip.is(K::fxsend) || (profile_.isX32() && (strip.is(K::mtx) || strip.is(K::mono)));
}

float FakeXAir::inputLevel(const Strip& strip) const
{
    // The same per-strip wobble as the strip's own meter in the frames.
    const int64_t n = strip.number();
    // The offsets must match the ones the frame builders pass to level(), such as n + 40 for an
    // X32 FX return and n + 20 for an X Air one. If they differed, the cached level would depend
    // on which caller came first.
    const bool x32 = profile_.isX32();
    switch (strip.kind()) {
    case Strip::Kind::ch: return level(strip, double(n));
    case Strip::Kind::auxin: return level(strip, double(n + 32));
    case Strip::Kind::aux: return level(strip, 17);
    // The 8 dB drop comes after the cached lookup, so the cache holds the undropped level and each
    // reader of an FX return has to subtract it itself.
    case Strip::Kind::fxrtn: return level(strip, double(x32 ? n + 40 : n + 20)) - 8.0f;
    case Strip::Kind::bus: return level(strip, double(x32 ? n + 48 : n + 30));
    case Strip::Kind::mono: return level(strip, 72);
    default: return kSilent;
    }
}

float FakeXAir::feedLevel(const Strip& to) const
{
    // A mix hears each strip that sends to it: the strip's level plus the
    // send's, when the strip and the send are both switched on (X Air sends
    // have no switch of their own). The loudest feed wins.
    using K = Strip::Kind;
    const bool x32 = profile_.isX32();
    // Starting at the floor means that a mix without an open feed returns silence.
    float best = kSilent;
    // Adds one candidate feed: a source at -24 through a send at -10 counts as -34. The strip's
    // own switch can close the feed, but its fader isn't read here, so pulling an input's fader
    // down doesn't change what its sends deliver.
    const auto feed = [&](const Strip& from, float source, const std::optional<QString>& send,
                          const std::optional<QString>& on) {
        if (!send || source <= -120.0f || !switchedOn(from.on()) || (on && !switchedOn(*on)))
            return;
        const double d = Law::faderDB(num(*send).value_or(0.0));
        if (std::isfinite(d))
            best = std::max(best, float(double(source) + d));
    };
    const auto sendOn = [&](const std::optional<QString>& send) -> std::optional<QString> {
        if (!x32 || !send)
            return std::nullopt;
        // Swaps the last five characters for the switch name, so an address ending in /level
        // becomes one ending in /on. It relies on the send address ending in that five-letter
        // word.
        return send->chopped(5) + QStringLiteral("on");
    };
    std::vector<Strip> inputs;
    for (int n = 1; n <= profile_.channels; ++n)
        inputs.push_back(Strip::ch(n));
    if (x32) {
        for (int n = 1; n <= profile_.auxInputs; ++n)
            inputs.push_back(Strip::auxin(n));
    } else {
        // X Air has a single aux strip, where the X32 has numbered aux inputs.
        inputs.push_back(Strip::aux());
    }
    for (int n = 1; n <= profile_.fxReturns; ++n)
        inputs.push_back(Strip::fxrtn(n));

    // Buses and FX sends differ only in the target used to look up each input's send address; a
    // strip with no such send yields none and feed() skips it.
    if (to.is(K::bus) || to.is(K::fxsend)) {
        const SendTarget target = to.is(K::bus) ? SendTarget::bus(to.number()) : SendTarget::fx(to.number());
        for (const Strip& from : inputs) {
            const std::optional<QString> send = from.send(target);
            feed(from, inputLevel(from), send, sendOn(send));
        }
    } else if (to.is(K::mtx)) {
        // Bus levels already include the bus fader and switch, because level() goes through
        // mixLevel() for them. The offset n + 48 is the one used for the bus meters.
        for (int n = 1; n <= profile_.buses; ++n)
            feed(Strip::bus(n), level(Strip::bus(n), double(n + 48)), X32::mtxSend(Strip::bus(n), to.number()),
                 X32::mtxSendOn(Strip::bus(n), to.number()));
        feed(Strip::lr(), mainLevelX32(), X32::mtxSend(Strip::lr(), to.number()),
             X32::mtxSendOn(Strip::lr(), to.number()));
    } else if (to.is(K::mono)) {
        // The mono bus hears the buses as well as the inputs. Its send level and switch sit
        // directly under each strip's /mix.
        for (int n = 1; n <= profile_.buses; ++n)
            inputs.push_back(Strip::bus(n));
        for (const Strip& from : inputs) {
            const float source = inputLevel(from);
            feed(from, source, from.base() + QStringLiteral("/mix/mlevel"), from.base() + QStringLiteral("/mix/mono"));
        }
    }
    return best;
}

float FakeXAir::mainLevelX32() const
{
    // The main mix hears its inputs after their faders and mutes.
    float loudest = kSilent;
    for (int n = 1; n <= profile_.channels; ++n)
        loudest = std::max(loudest, mixLevel(Strip::ch(n), n));
    for (int n = 1; n <= profile_.auxInputs; ++n)
        loudest = std::max(loudest, mixLevel(Strip::auxin(n), n + 32));
    // A silent return would come to -136 here, but the running maximum began at -128 and doesn't
    // fall below it.
    for (int n = 1; n <= profile_.fxReturns; ++n)
        loudest = std::max(loudest, mixLevel(Strip::fxrtn(n), n + 40) - 8.0f);
    // The mix is the loudest input less 2 dB, not a sum: inputs at -24 and -30 give -26, and no
    // sounding input gives -130.
    return loudest - 2.0f;
}

float FakeXAir::monitorLevelXAir(const std::vector<float>& input) const
{
    // The Mon/Solo pair hears the soloed strips while any is soloed, else
    // the monitor source.
    const auto at = [&](size_t k) { return k < input.size() ? input[k] : kSilent; };
    // Pairs each strip with its place in the /meters/1 layout: channels at 0 to 15, aux at 16,
    // left sides of the FX returns at 18, 20, 22 and 24, buses at 26 to 31, FX sends at 32 to 35
    // and main left at 36. These indices must change together with sendMetersXAir().
    std::vector<std::pair<Strip, float>> strips;
    for (int k = 1; k <= std::min(profile_.channels, 16); ++k)
        strips.emplace_back(Strip::ch(k), at(size_t(k - 1)));
    strips.emplace_back(Strip::aux(), at(16));
    for (int k = 1; k <= std::min(profile_.fxReturns, 4); ++k)
        strips.emplace_back(Strip::fxrtn(k), at(size_t(16 + 2 * k)));
    for (int k = 1; k <= std::min(profile_.buses, 6); ++k)
        strips.emplace_back(Strip::bus(k), at(size_t(25 + k)));
    for (int k = 1; k <= std::min(profile_.fxSlots, 4); ++k)
        strips.emplace_back(Strip::fxsend(k), at(size_t(31 + k)));
    strips.emplace_back(Strip::lr(), at(36));
    bool soloed = false;
    float loudest = kSilent;
    // A soloed strip counts even when it is silent, so the pair then goes quiet instead of falling
    // back to the monitor source.
    for (const auto& [strip, l] : strips) {
        const std::optional<QString> solo = profile_.solo(strip);
        if (solo && switchedOn(*solo)) {
            soloed = true;
            loudest = std::max(loudest, l);
        }
    }
    if (soloed)
        return loudest;
    // Sources: Off, LR, LR (PFL), LR (AFL), AUX, USB 17/18, Bus 1…6, Bus 1/2, 3/4, 5/6.
    const int64_t source = val(QStringLiteral("/config/solo/source")).value_or(OSC::Arg::i(0)).asInt().value_or(0);
    if (source >= 1 && source <= 3)
        return at(36);
    if (source == 4)
        return at(16);
    // Source 6 reads index 26, the first bus, and source 11 reads index 31, the sixth. Source 5
    // matches no case and ends as silence.
    if (source >= 6 && source <= 11)
        return at(size_t(25 + source - 5));
    if (source >= 12 && source <= 14) {
        // Source 12 reads indices 26 and 27, source 13 reads 28 and 29, source 14 reads 30 and 31.
        // The louder bus of the pair is used.
        const size_t first = size_t(26 + 2 * (source - 12));
        return std::max(at(first), at(first + 1));
    }
    return kSilent;
}

// ---- the frame ----------------------------------------------------------------

void FakeXAir::sendMeters()
{
    // Expired subscriptions are dropped before the early return, so they run out even while meters
    // are off or muted.
    const double t = now();
    for (auto it = meterSubs_.begin(); it != meterSubs_.end();) {
        if (it->second.until > t) {
            ++it;
        } else {
            // The stream name goes together with its subscription, so the two tables keep the same
            // keys. erase() returns the next entry, which is why the loop header doesn't advance.
            meterIDs_.remove(it->first);
            it = meterSubs_.erase(it);
        }
    }
    if (!sendsMeters_ || muted_ || meterSubs_.empty())
        return;
    // The phase moves only when a frame is really built, so the wobble is tied to frames sent and
    // not to the clock.
    phase_ += 0.05;

    QHash<QString, QByteArray> datagrams;
    // Cleared before the frame because names, faders and switches may have changed since the last
    // one, and again afterwards so that a later lookup doesn't see this frame's levels.
    frameLevels_.clear();
    if (profile_.isX32())
        sendMetersX32(datagrams);
    else
        sendMetersXAir(datagrams);
    frameLevels_.clear();

    // Each stream is encoded once per frame and the same bytes go to each of its subscribers. A
    // subscription to a stream this console family doesn't build, such as /meters/9 on X Air, gets
    // nothing.
    for (const auto& [key, sub] : meterSubs_) {
        const auto bytes = datagrams.constFind(meterIDs_.value(key));
        if (bytes != datagrams.cend())
            sock_->send(*bytes, sub.host, sub.port);
    }
}

void FakeXAir::sendMetersXAir(QHash<QString, QByteArray>& out)
{
    // The clamps keep the indices inside the fixed X Air layout even if a profile reports larger
    // counts; smaller counts leave the unused places silent.
    const int c = std::clamp(profile_.channels, 0, 16);
    const int r = std::clamp(profile_.fxReturns, 0, 4);
    const int b = std::clamp(profile_.buses, 0, 6);
    const int s = std::clamp(profile_.fxSlots, 0, 4);

    // Readers go by position, so the 40 places are fixed whatever the model: aux takes 16 and 17,
    // FX returns 18 to 25, buses 26 to 31, FX sends 32 to 35, main 36 and 37, monitor 38 and 39.
    std::vector<float> input(40, kSilent);
    for (int k = 1; k <= c; ++k)
        input[size_t(k - 1)] = level(Strip::ch(k), k);
    input[16] = level(Strip::aux(), 17);
    input[17] = input[16] - 1.0f;
    for (int k = 1; k <= r; ++k) {
        const float left = level(Strip::fxrtn(k), 20 + k) - 8.0f;
        input[size_t(16 + 2 * k)] = left;
        input[size_t(17 + 2 * k)] = left - 1.0f;
    }
    for (int k = 1; k <= b; ++k)
        input[size_t(25 + k)] = level(Strip::bus(k), 30 + k);
    // The main mix hears its inputs after their faders and mutes.
    float loudest = mixLevel(Strip::aux(), 17);
    for (int k = 1; k <= c; ++k)
        loudest = std::max(loudest, mixLevel(Strip::ch(k), k));
    // Left and right differ by 0.8 dB so that the two sides can be told apart on a meter.
    input[36] = loudest - 2.0f;
    input[37] = loudest - 2.8f;
    for (int k = 1; k <= s; ++k)
        input[size_t(31 + k)] = level(Strip::fxsend(k), 40 + k);
    // Needs places 0 to 36 filled in already, as it reads the strips' and main levels back from
    // this list.
    const float monitor = monitorLevelXAir(input);
    input[38] = monitor;
    input[39] = monitor > -120.0f ? monitor - 0.8f : kSilent;

    std::vector<float> rta(kRTABands, -90.0f);
    // Without a signal on channel 1 the bands stay at -90, and only howl tones can rise above
    // that.
    if (input[0] > -100.0f) {
        for (int k = 0; k < kRTABands; ++k) {
            const double x = k / 99.0;
            // X Air's spectrum has a second, 5 dB hump near band 69 that the X32 version lacks.
            const double upper = (x - 0.7) / 0.07;
            rta[size_t(k)] = float(rtaShape(input[0], k, phase_) + 5.0 * std::exp(-upper * upper));
        }
    }
    // Goes last, since the tones are merged by maximum into the finished spectrum.
    addFeedbackHere(rta);

    // Reductions in dB, with channel k's compressor at 15 + k, so channel 1 is at 16. The other
    // places stay at 0, meaning no reduction.
    std::vector<float> gr(39, 0.0f);
    for (int k = 1; k <= c; ++k) {
        if (!switchedOn(QStringLiteral("/ch/") + two(k) + QStringLiteral("/dyn/on")))
            continue;
        // The compressor acts above -30 dB and takes off 0.4 dB per dB: a channel at -24 is 6 dB
        // over and shows -2.4.
        const double over = double(input[size_t(k - 1)]) + 30.0;
        gr[size_t(15 + k)] = over >= 0 ? float(std::min(-0.4 * over, 0.0)) : 0.0f;
    }

    // Four slots of 14 values each: two inputs, ten zeros, then two outputs.
    std::vector<float> fx(56, kSilent);
    for (int f = 1; f <= s; ++f) {
        double best = kSilent;
        const double master = Law::faderDB(num(QStringLiteral("/fxsend/") + QString::number(f) + QStringLiteral("/mix/fader"))
                                               .value_or(0.75));
        for (int k = 1; k <= c; ++k) {
            const double l = input[size_t(k - 1)];
            if (!(l > -120.0))
                continue;
            // FX sends follow the six bus sends in a channel's numbering, so slot 1 reads send 07
            // and slot 4 reads send 10.
            const auto send = num(QStringLiteral("/ch/") + two(k) + QStringLiteral("/mix/") + two(f + 6)
                                  + QStringLiteral("/level"));
            if (!send)
                continue;
            // Send and master fader add in dB. If either is fully down the sum isn't finite and
            // the channel is skipped, leaving the loudest remaining one to set the slot's input.
            const double sum = Law::faderDB(*send) + master;
            if (std::isfinite(sum))
                best = std::max(best, l + sum);
        }
        const double in = std::min(best, 0.0);
        double right = kSilent;
        double candidate = kSilent;
        if (in > -120.0) {
            right = in - 0.7 + 0.25 * std::sin(0.35 * phase_ + f);
            candidate = in - 4.0;
        }
        // The tail is a reference into state that outlives the frame. It jumps up at once to 4 dB
        // below the input and falls by 0.6 dB a frame: from -30 it takes about 50 frames to reach
        // -60, where it drops to silence.
        float& tail = fxTail_[size_t(f - 1)];
        const double decayed = tail > -60.0f ? double(tail) - 0.6 : double(kSilent);
        tail = float(std::max(candidate, decayed));
        const size_t at = size_t(14 * (f - 1));
        fx[at] = float(in);
        fx[at + 1] = float(right);
        for (size_t i = 2; i <= 11; ++i)
            fx[at + i] = 0.0f;
        fx[at + 12] = tail;
        fx[at + 13] = tail > -120.0f ? tail - 1.2f : kSilent;
    }

    std::vector<float> automix(16, 0.0f);
    const std::vector<double> shares = automixShares(input, c);
    for (size_t k = 0; k < shares.size() && k < automix.size(); ++k)
        automix[k] = float(shares[k]);

    // The selected channel is zero-based here while addresses count from 1, hence i + 1 below. Its
    // reduction is at gr[16 + i], the same place as 15 + k above.
    const int64_t i = std::clamp<int64_t>(chMeter_, 0, 15);
    const float l = input[size_t(i)];
    const double d = Law::faderDB(num(QStringLiteral("/ch/") + two(i + 1) + QStringLiteral("/mix/fader")).value_or(0.0));
    const bool on = switchedOn(QStringLiteral("/ch/") + two(i + 1) + QStringLiteral("/mix/on"));
    // Unlike mixLevel(), this adds the fader's full dB value: -24 with the fader at -10 gives -34.
    const float post = on && l > -120.0f && std::isfinite(d) ? float(l + d) : kSilent;
    const std::vector<float> selected { l, l - 0.5f, 0.0f, gr[size_t(16 + i)], post, post - 0.5f, l, l };

    // Makes 36 values: the 16 channels and the aux pair, then the same 18 again 6 dB lower.
    std::vector<float> two18(input.begin(), input.begin() + 18);
    for (int k = 0; k < 18; ++k)
        two18.push_back(input[size_t(k)] - 6.0f);

    // Makes 44 values in a fixed order: six buses, main pair, 16 channels, then 18 inputs 6 dB
    // down and the main pair 10 dB down. Adding or moving a block shifts the meaning of the places
    // after it.
    std::vector<float> five(input.begin() + 26, input.begin() + 32);
    five.push_back(input[36]);
    five.push_back(input[37]);
    five.insert(five.end(), input.begin(), input.begin() + 16);
    for (int k = 0; k < 18; ++k)
        five.push_back(input[size_t(k)] - 6.0f);
    five.push_back(input[36] - 10.0f);
    five.push_back(input[37] - 10.0f);

    out.insert(QStringLiteral("/meters/0"), meterMessage(QStringLiteral("/meters/0"), selected));
    out.insert(QStringLiteral("/meters/1"), meterMessage(QStringLiteral("/meters/1"), input));
    out.insert(QStringLiteral("/meters/2"), meterMessage(QStringLiteral("/meters/2"), two18));
    out.insert(QStringLiteral("/meters/3"), meterMessage(QStringLiteral("/meters/3"), fx));
    out.insert(QStringLiteral("/meters/4"), meterMessage(QStringLiteral("/meters/4"), rta));
    out.insert(QStringLiteral("/meters/5"), meterMessage(QStringLiteral("/meters/5"), five));
    out.insert(QStringLiteral("/meters/6"), meterMessage(QStringLiteral("/meters/6"), gr));
    out.insert(QStringLiteral("/meters/7"), meterMessage(QStringLiteral("/meters/7"), automix));
}

void FakeXAir::sendMetersX32(QHash<QString, QByteArray>& out)
{
    // X32 levels are worked out in dB first and turned into linear values only when the blobs are
    // put together, so the silence tests and offsets below are in dB.
    const int c = std::max(profile_.channels, 0);
    std::vector<float> channels;
    std::vector<float> inputs;
    for (int n = 1; n <= c; ++n)
        channels.push_back(level(Strip::ch(n), n));
    inputs = channels;
    for (int n = 1; n <= profile_.auxInputs; ++n)
        inputs.push_back(level(Strip::auxin(n), n + 32));
    for (int n = 1; n <= profile_.fxReturns; ++n)
        inputs.push_back(level(Strip::fxrtn(n), n + 40) - 8.0f);
    std::vector<float> buses;
    for (int n = 1; n <= profile_.buses; ++n)
        buses.push_back(level(Strip::bus(n), n + 48));
    std::vector<float> matrices;
    for (int n = 1; n <= profile_.matrices; ++n)
        matrices.push_back(level(Strip::mtx(n), n + 64));
    // The fallback of -130 equals what mainLevelX32() returns when its inputs are silent: -128
    // less 2.
    const float main = inputs.empty() ? -130.0f : mainLevelX32();
    const float mono = level(Strip::mono(), 72);

    // The X32 streams carry gain factors where X Air has dB, so 1 means no reduction.
    std::vector<float> dyn(size_t(c), 1.0f);
    std::vector<float> gate(size_t(c), 1.0f);
    for (int n = 1; n <= c; ++n) {
        const QString ch = QStringLiteral("/ch/") + two(n);
        const double l = channels[size_t(n - 1)];
        if (switchedOn(ch + QStringLiteral("/dyn/on"))) {
            // A channel at -24 is 6 dB over the threshold, giving -2.4 dB or a factor of about
            // 0.76.
            const double over = l + 30.0;
            dyn[size_t(n - 1)] = factor(over >= 0 ? std::min(-0.4 * over, 0.0) : 0.0);
        }
        if (switchedOn(ch + QStringLiteral("/gate/on")) && l < -24.0) {
            // The gate takes off 1.5 dB for each dB below -24: a channel at -34 gets -15 dB, a
            // factor of about 0.18. From 40 dB under it holds at -60, where the slope arrives, so
            // there is no jump.
            const double under = -24.0 - l;
            gate[size_t(n - 1)] = factor(under < 40.0 ? -1.5 * under : -60.0);
        }
    }
    std::vector<float> busFactors;
    // Buses are reduced by half of what exceeds -20 dB whatever their settings: a bus at -12 gets
    // -4 dB, a factor of about 0.63.
    for (const float l : buses)
        busFactors.push_back(l > -20.0f ? factor(-0.5 * (double(l) + 20.0)) : 1.0f);

    std::vector<float> rta(kRTABands, -90.0f);
    if (c > 0 && channels[0] > -100.0f) {
        for (int k = 0; k < kRTABands; ++k)
            rta[size_t(k)] = float(rtaShape(channels[0], k, phase_));
    }
    addFeedbackHere(rta);

    std::vector<float> fx(32, kSilent);
    for (int s = 1; s <= std::min(profile_.fxSlots, 8); ++s) {
        float source = kSilent;
        // Slots 1 to 4 take their input from buses 13 to 16, provided the profile has them. Slot 5
        // follows channel 1 and the later slots stay silent.
        if (s <= 4)
            source = 12 + s <= profile_.buses ? buses[size_t(12 + s - 1)] : kSilent;
        else if (s == 5 && c > 0)
            source = channels[0] - 3.0f;
        // Four values per slot: input left and right, then output left and right, so slot 2 starts
        // at 4.
        const size_t at = size_t(4 * (s - 1));
        const float o = source > -120.0f ? source - 5.0f : kSilent;
        fx[at] = source;
        fx[at + 1] = source > -120.0f ? source - 0.8f : kSilent;
        fx[at + 2] = o;
        fx[at + 3] = o > -120.0f ? o - 1.1f : kSilent;
    }

    std::array<double, 8> automix {};
    // Only the first eight channels take part, matching the eight gains written into the automix
    // blob.
    const std::vector<double> shares = automixShares(channels, std::min(c, 8));
    for (size_t k = 0; k < shares.size() && k < automix.size(); ++k)
        automix[k] = shares[k];

    // The order is inputs, buses, matrices. The counts come from the profile, so the blob's length
    // follows the model.
    std::vector<float> v0;
    for (const float l : inputs)
        v0.push_back(lin(l));
    for (const float l : buses)
        v0.push_back(lin(l));
    for (const float l : matrices)
        v0.push_back(lin(l));

    std::vector<float> v1;
    for (const float l : channels)
        v1.push_back(lin(l));
    // Three runs of equal length, one value per channel: level, gate factor, compressor factor.
    v1.insert(v1.end(), gate.begin(), gate.end());
    v1.insert(v1.end(), dyn.begin(), dyn.end());

    std::vector<float> v2;
    for (const float l : buses)
        v2.push_back(lin(l));
    for (const float l : matrices)
        v2.push_back(lin(l));
    v2.push_back(lin(main));
    v2.push_back(lin(main - 0.8f));
    v2.push_back(lin(mono));
    // The bus factors come after the five blocks of levels, and eight unity factors close the
    // blob.
    v2.insert(v2.end(), busFactors.begin(), busFactors.end());
    v2.insert(v2.end(), 8, 1.0f);

    std::vector<float> v6 { 0.0f, 1.0f, 1.0f, 0.0f };
    if (c > 0) {
        const int64_t i = std::clamp<int64_t>(chMeter_, 0, c - 1);
        const float pre = channels[size_t(i)];
        double d = Law::faderDB(num(QStringLiteral("/ch/") + two(i + 1) + QStringLiteral("/mix/fader")).value_or(0.0));
        // Replaces a non-finite fader value with a very low finite one, so the sum below remains
        // an ordinary number.
        if (!std::isfinite(d))
            d = kSilent;
        const bool on = switchedOn(QStringLiteral("/ch/") + two(i + 1) + QStringLiteral("/mix/on"));
        const float post = on && pre > -120.0f ? float(pre + d) : kSilent;
        v6 = { lin(pre), 1.0f, dyn[size_t(i)], lin(post) };
    }

    std::vector<float> v9;
    for (const float l : fx)
        v9.push_back(lin(l));

    // Automix blob: 48 words, of which only the last four carry the gains.
    QByteArray v16(196, '\0');
    // The blob is 196 bytes: a little-endian word count of 48, then 48 words of four bytes.
    qToLittleEndian<quint32>(48, v16.data());
    // Fills 88 16-bit values from byte 4 up to byte 180, which is the first 44 words.
    for (int k = 0; k < 88; ++k)
        qToLittleEndian<qint16>(32767, v16.data() + 4 + 2 * k);
    for (int k = 0; k < 8; ++k) {
        // 256 units stand for 6.02 dB, a doubling of level. A share of -6.02 dB becomes -256 and
        // the floor of -40 dB becomes -1701; the clamp protects the narrowing to 16 bits.
        const double units = std::clamp(std::round(automix[size_t(k)] * 256.0 / 6.020599913279624), -32768.0, 32767.0);
        qToLittleEndian<qint16>(qint16(units), v16.data() + 180 + 2 * k);
    }

    out.insert(QStringLiteral("/meters/0"), blobMessage(QStringLiteral("/meters/0"), X32Meters::blob(v0)));
    out.insert(QStringLiteral("/meters/1"), blobMessage(QStringLiteral("/meters/1"), X32Meters::blob(v1)));
    out.insert(QStringLiteral("/meters/2"), blobMessage(QStringLiteral("/meters/2"), X32Meters::blob(v2)));
    out.insert(QStringLiteral("/meters/6"), blobMessage(QStringLiteral("/meters/6"), X32Meters::blob(v6)));
    out.insert(QStringLiteral("/meters/9"), blobMessage(QStringLiteral("/meters/9"), X32Meters::blob(v9)));
    out.insert(QStringLiteral("/meters/15"), blobMessage(QStringLiteral("/meters/15"), X32Meters::rtaBlob(rta)));
    out.insert(QStringLiteral("/meters/16"), blobMessage(QStringLiteral("/meters/16"), v16));
}

// ---- howl tones ---------------------------------------------------------------

void FakeXAir::addFeedback(std::vector<float>& rta)
{
    // Goes through the socket's queue because the tone table is also changed by the meter frames.
    // Code already on that queue, such as the frame builders, calls the Here version directly.
    sock_->queue().sync([&] { addFeedbackHere(rta); });
}

bool FakeXAir::notchedAt(double hz) const
{
    return sock_->queue().sync([&] { return notchedAtHere(hz); });
}

Strip FakeXAir::feedbackOutput() const
{
    return sock_->queue().sync([&] { return feedbackOutputHere(); });
}

void FakeXAir::addFeedbackHere(std::vector<float>& rta)
{
    // Besides drawing, each call moves the tones one step on, so an extra call within a frame
    // would make them grow or fade faster.
    const size_t bands = std::min(rta.size(), size_t(kRTABands));
    for (auto it = feedback_.begin(); it != feedback_.end();) {
        const double hz = it->first;
        // A tone gains 1.2 dB a step up to -8 and loses 2.5 dB a step while it is notched. From
        // -45 it needs 31 steps to reach the top; from -8 it is removed on the 35th step of a
        // steady cut, when it would pass -95.
        const float next = notchedAtHere(hz) ? it->second - 2.5f : std::min(it->second + 1.2f, -8.0f);
        if (next < -95.0f) {
            it = feedback_.erase(it);
            continue;
        }
        it->second = next;
        ++it;
        const double k = profile_.rtaBin(hz);
        for (size_t i = 0; i < bands; ++i) {
            const double distance = std::abs(double(i) - k);
            // The tone is a narrow peak falling 14 dB per band. If it lies exactly on band 40,
            // bands 39 and 41 get 14 dB less and band 42 is out of reach. The maximum keeps louder
            // spectrum intact.
            if (distance < 1.6)
                rta[i] = std::max(rta[i], float(next - 14.0 * distance));
        }
    }
}

Strip FakeXAir::feedbackOutputHere() const
{
    const auto stored = val(profile_.rtaSourceAddress());
    // A missing or non-integer source becomes -1. When no target matches the stored source, the
    // main output is taken as the watched one.
    const int64_t source = stored ? stored->asInt().value_or(-1) : -1;
    for (const Strip& target : profile_.feedbackTargets()) {
        // A target can be watched under either of two source numbers, and both lead to the same
        // output's EQ.
        if (profile_.rtaSource(target) == source || profile_.rtaSource(target, true) == source)
            return target;
    }
    return Strip::lr();
}

bool FakeXAir::notchedAtHere(double hz) const
{
    // A cut counts within a sixth of an octave on either side: for a tone at 1000 Hz the centre
    // must lie between about 891 and 1122 Hz.
    const auto within = [hz](double centre) { return std::abs(std::log2(centre / hz)) < 1.0 / 6.0; };
    // Stored gain runs from 0 to 1 over -15 to +15 dB, with 0.5 flat. The cut must reach -5 dB, so
    // the stored value has to be about 0.333 or less.
    const auto isCut = [](double g) { return g <= 0 || std::min(g, 1.0) * 30.0 - 15.0 <= -5.0; };

    const Strip strip = feedbackOutputHere();
    const QString base = strip.base();
    if (!switchedOn(base + QStringLiteral("/eq/on")))
        return false;

    if (!profile_.isX32() && profile_.has(strip) && (strip.is(Strip::Kind::bus) || strip.is(Strip::Kind::lr))) {
        const auto mode = val(base + QStringLiteral("/eq/mode"));
        const auto modeValue = mode ? mode->asInt() : std::nullopt;
        // Any mode other than 0 means the graphic EQ is in use. The parametric bands are then not
        // looked at, even if one of them holds a matching cut.
        if (modeValue && *modeValue != 0) {
            const QStringList& names = XR18::geqNames();
            for (int band = 0; band < XR18::geqBandCount && band < names.size(); ++band) {
                const auto v = num(base + QStringLiteral("/geq/") + names[band]);
                if (v && isCut(*v) && within(XR18::geqHz[size_t(band)]))
                    return true;
            }
            return false;
        }
    }

    for (int n = 1; n <= 6; ++n) {
        const QString band = base + QStringLiteral("/eq/") + QString::number(n);
        const auto type = val(band + QStringLiteral("/type"));
        const auto typeValue = type ? type->asInt() : std::nullopt;
        // Just types 2 and 3 can notch a tone. Outputs with fewer than six bands need no special
        // case, since a band without a stored type is skipped here.
        if (!typeValue || (*typeValue != 2 && *typeValue != 3))
            continue;
        const auto g = num(band + QStringLiteral("/g"));
        const auto fv = num(band + QStringLiteral("/f"));
        if (!g || !fv)
            continue;
        // The stored frequency is logarithmic from 20 Hz to 20 kHz, so 0.5 means about 632 Hz.
        const double centre = 20.0 * std::pow(1000.0, std::clamp(*fv, 0.0, 1.0));
        if (isCut(*g) && within(centre))
            return true;
    }
    return false;
}

// Each automix group shares its gain among its channels by their weighted
// power; a channel's share is in dB (floored at -40), 0 outside any group.
std::vector<double> FakeXAir::automixShares(const std::vector<float>& levels, int count) const
{
    // Limits the count to the levels given, so indexing by channel below stays in range.
    const int n = std::clamp(count, 0, int(levels.size()));
    std::vector<double> out(size_t(n), 0.0);
    const std::pair<int, QString> groups[] = { { 1, QStringLiteral("X") }, { 2, QStringLiteral("Y") } };
    for (const auto& [group, name] : groups) {
        if (!switchedOn(QStringLiteral("/config/amixenable/") + name))
            continue;
        std::vector<std::pair<int, double>> members;
        double total = 0;
        for (int k = 1; k <= n; ++k) {
            const QString ch = QStringLiteral("/ch/") + two(k);
            const auto g = num(ch + QStringLiteral("/automix/group"));
            if (!g || *g != group)
                continue;
            double weight = 0;
            // The stored weight of 0 to 1 spans -12 to +12 dB; 0.5 or no stored weight means 0 dB.
            if (const auto w = num(ch + QStringLiteral("/automix/weight")))
                weight = *w <= 0 ? -12.0 : std::min(*w, 1.0) * 24.0 - 12.0;
            const double l = levels[size_t(k - 1)];
            // Shares are taken in power, so dB is divided by 10 here, not by 20. Silent members
            // count as 0 but stay in the group and end at the -40 floor.
            const double p = l > -100.0 ? std::pow(10.0, (weight + l) / 10.0) : 0.0;
            members.emplace_back(k, p);
            total += p;
        }
        // With a group of silent channels there is nothing to divide by, and the shares stay 0.
        // Two equally loud members get about -3 dB each. The tiny minimum keeps the logarithm away
        // from zero.
        if (total > 0) {
            for (const auto& [k, p] : members)
                out[size_t(k - 1)] = std::max(10.0 * std::log10(std::max(p, 1e-12) / total), -40.0);
        }
    }
    return out;
}
