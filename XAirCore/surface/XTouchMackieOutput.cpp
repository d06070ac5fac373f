// Mackie Control output: motor faders, key LEDs and encoder rings follow the
// console, each sent only when it differs from what the device last got.
#include "surface/XTouchSurface.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr uint8_t ledOn = 0x7F;
constexpr uint8_t ledBlink = 0x01; // a strip muted through a mute group

// None both when the host has no value and when the value is not readable as a number; callers
// treat the two alike.
std::optional<double> floatAt(const SurfaceHost& h, const QString& address)
{
    const auto v = h.value(address);
    const auto x = v ? v->asFloat() : std::nullopt;
    if (!x)
        return std::nullopt;
    return double(*x);
}

std::optional<int64_t> intAt(const SurfaceHost& h, const QString& address)
{
    const auto v = h.value(address);
    return v ? v->asInt() : std::nullopt;
}

// A 0...1 fraction as a bar of 0...11 LEDs from the left.
uint8_t levelRing(const SurfaceHost& h, const std::optional<QString>& address)
{
    const auto x = address ? floatAt(h, *address) : std::nullopt;
    if (!x)
        return 0;
    // For example 0.5 gives 5.5, which rounds to 6 LEDs.
    return MCU::ring(MCU::RingMode::wrap, int(std::clamp(std::round(*x * 11), 0.0, 11.0)), false);
}

} // namespace

const MIDIBytes& XTouchSurface::hello()
{
    // Built once, on the first call, so the returned reference stays valid. The same mode message
    // goes out on all 16 channels.
    static const MIDIBytes bytes = [] {
        MIDIBytes out;
        for (int c = 0; c < 16; ++c) {
            const auto msg = MCU::cc(MCU::modeCC, 1, c);
            out.insert(out.end(), msg.begin(), msg.end());
        }
        return out;
    }();
    return bytes;
}

// Returns just the changes and records them as sent while building them. The caller must therefore
// deliver the bytes: if they were dropped, the records would claim a state the device never got,
// and later calls would skip it.
MIDIBytes XTouchSurface::mcOutput(double now)
{
    clampToProfile();
    SurfaceHost* h = host();
    if (!h)
        return {};
    // This pass delivers the feedback a release asked for. Without a host the request stays
    // pending, because the return above comes first.
    releaseFeedbackPending_ = false;
    const Visible strips = visible();
    MIDIBytes out;

    for (int i = 0; i <= 8; ++i) {
        const auto k = size_t(i);
        // A motor must not pull against a finger, nor jump back while the console may still be
        // catching up with the last movement.
        if (touched_[k] || holdUntil_[k] > now)
            continue;
        const auto address = faderAddress(i);
        // A fader without a strip, or whose value is not known, is driven to position 0.
        const int target = MCU::faderValue(address ? floatAt(*h, *address).value_or(0) : 0);
        // The comparison is with the last position sent, not the last one seen, so small changes
        // in one direction add up until they pass the deadband and move the motor.
        if (sentFader_[k] && std::abs(*sentFader_[k] - target) <= motorDeadband)
            continue;
        sentFader_[k] = target;
        const auto msg = MCU::pitchBend(i, target);
        out.insert(out.end(), msg.begin(), msg.end());
    }

    const MixerProfile profile = h->profile();
    const Strip selected = h->surfaceSelected();
    for (int k = 0; k < 8; ++k) {
        const auto& s = strips[size_t(k)];
        const auto solo = s ? profile.solo(*s) : std::nullopt;
        const auto soloOn = solo ? intAt(*h, *solo) : std::nullopt;
        led(out, uint8_t(MCU::rec + k), 0);
        led(out, uint8_t(MCU::solo + k), soloOn && *soloOn != 0 ? ledOn : 0);
        led(out, uint8_t(MCU::mute + k), s ? muteLED(*s) : 0);
        led(out, uint8_t(MCU::select + k), s && *s == selected ? ledOn : 0);
    }
    led(out, MCU::assignTrack, mode_ == VPotMode::gain ? ledOn : 0);
    led(out, MCU::assignSend, mode_ == VPotMode::send ? ledOn : 0);
    led(out, MCU::assignPan, mode_ == VPotMode::pan ? ledOn : 0);
    // Keys without a function on this surface stay dark.
    for (const uint8_t dark : {MCU::assignPlugin, MCU::assignEQ, MCU::assignInstrument, MCU::flip})
        led(out, dark, 0);

    for (int k = 0; k < 8; ++k) {
        const auto c = uint8_t(MCU::ringCC + k);
        const auto& s = strips[size_t(k)];
        const uint8_t v = s ? ring(*s) : 0;
        const auto it = sentRing_.find(c);
        if (it != sentRing_.end() && it->second == v)
            continue;
        sentRing_[c] = v;
        const auto msg = MCU::cc(c, v, 0);
        out.insert(out.end(), msg.begin(), msg.end());
    }
    return out;
}

// Switches off keys and rings without looking at what was sent before, then records them as dark,
// so the next mcOutput sends only what has to light up. Faders are left where they are.
MIDIBytes XTouchSurface::mcDarkness()
{
    std::set<uint8_t> notes;
    for (int k = 0; k < 8; ++k)
        for (const uint8_t first : {MCU::rec, MCU::solo, MCU::mute, MCU::select})
            notes.insert(uint8_t(first + k));
    for (const uint8_t key : {MCU::assignTrack, MCU::assignSend, MCU::assignPan, MCU::assignPlugin, MCU::assignEQ,
                              MCU::assignInstrument, MCU::flip})
        notes.insert(key);
    // Adds any other note ever sent, so no key outside the fixed list stays lit; the set keeps a
    // note that occurs in both from being sent twice.
    for (const auto& [n, value] : sentNote_)
        notes.insert(n);
    MIDIBytes out;
    for (const uint8_t n : notes) {
        sentNote_[n] = 0;
        const auto msg = MCU::note(n, 0);
        out.insert(out.end(), msg.begin(), msg.end());
    }
    for (int k = 0; k < 8; ++k) {
        const auto c = uint8_t(MCU::ringCC + k);
        sentRing_[c] = 0;
        const auto msg = MCU::cc(c, 0, 0);
        out.insert(out.end(), msg.begin(), msg.end());
    }
    return out;
}

void XTouchSurface::led(MIDIBytes& out, uint8_t n, uint8_t value)
{
    const auto it = sentNote_.find(n);
    if (it != sentNote_.end() && it->second == value)
        return;
    sentNote_[n] = value;
    const auto msg = MCU::note(n, value);
    out.insert(out.end(), msg.begin(), msg.end());
}

// The strip's own mute wins and lights the key steadily. Mute groups are looked at only while the
// strip itself is on.
uint8_t XTouchSurface::muteLED(const Strip& s) const
{
    const SurfaceHost* h = host();
    if (!h)
        return 0;
    const auto on = intAt(*h, s.on());
    if (!on)
        return 0;
    if (*on == 0)
        return ledOn;
    const auto groupAddress = s.muteGroup();
    if (!groupAddress)
        return 0;
    // Group numbers reach 64: the mask is read as 64 unsigned bits.
    const auto mask = uint64_t(intAt(*h, *groupAddress).value_or(0));
    for (const int n : h->profile().muteGroupNumbers()) {
        // Group n is bit n - 1, so group 3 tests bit 2. The range check keeps the shift within 0
        // to 63, as a wider shift of a 64-bit value is undefined.
        if (n < 1 || n > 64 || ((mask >> (n - 1)) & 1u) == 0)
            continue;
        const auto group = intAt(*h, QStringLiteral("/config/mute/") + QString::number(n));
        if (group && *group != 0)
            return ledBlink;
    }
    return 0;
}

uint8_t XTouchSurface::ring(const Strip& s) const
{
    const SurfaceHost* h = host();
    if (!h)
        return 0;
    switch (mode_) {
    case VPotMode::pan: {
        const auto pan = s.pan();
        const auto x = pan ? floatAt(*h, *pan) : std::nullopt;
        // An unknown pan leaves the ring dark, which differs from hard left, where the first LED
        // is lit. As an example, 0.25 gives 2.5, rounded to 3, plus 1: LED 4.
        if (!x)
            return 0;
        // A single dot: 1 hard left, 6 centre, 11 hard right.
        return MCU::ring(MCU::RingMode::dot, int(std::clamp(std::round(*x * 10) + 1, 0.0, 11.0)), false);
    }
    // The value is already a 0...1 fraction, so the dB limits of the gain are not needed for the
    // bar.
    case VPotMode::gain: {
        const auto gain = h->gainControl(s);
        return levelRing(*h, gain ? std::optional<QString>(gain->address) : std::nullopt);
    }
    case VPotMode::send: {
        const auto target = sendTarget();
        return levelRing(*h, target ? s.send(*target) : std::nullopt);
    }
    }
    return 0;
}
