// Mackie Control input: what the surface's gestures do to the console.
#include "surface/XTouchSurface.h"

namespace {

// Controller numbers the device sends for its faders and fader touches in
// standard mode: seeing them in Mackie Control mode means the wrong mode.
bool typicalOfStandardMode(uint8_t controller)
{
    return (controller >= 1 && controller <= 9) || (controller >= 101 && controller <= 109);
}

constexpr int unknownLimit = 8;

} // namespace

// Turns, jog movement, faders and touches mark Mackie Control mode as seen. A key press marks
// nothing, and a controller message counts only as evidence of standard mode, and only within the
// typical ranges.
void XTouchSurface::handle(const MCUInput& input, double now)
{
    clampToProfile();
    if (const auto* v = std::get_if<MCUInput::VPot>(&input.event)) {
        sawMC_ = true;
        turn(v->index, v->delta);
    } else if (const auto* j = std::get_if<MCUInput::Jog>(&input.event)) {
        sawMC_ = true;
        move(j->delta);
    } else if (const auto* c = std::get_if<MCUInput::CC>(&input.event)) {
        if (typicalOfStandardMode(c->controller))
            sawStandard_ = true;
        note(QStringLiteral("CC %1 = %2 (채널 %3)").arg(c->controller).arg(c->value).arg(c->channel + 1));
    } else if (const auto* f = std::get_if<MCUInput::Fader>(&input.event)) {
        sawMC_ = true;
        // Only a touched fader writes, and only to the strip it was touched on.
        if (f->index < 0 || f->index > 8 || !touched_[size_t(f->index)])
            return;
        // The hold is renewed before the address and write checks, so mcOutput leaves the motor
        // alone after a movement even when nothing could be written.
        holdUntil_[size_t(f->index)] = now + releaseHold;
        const auto address = faderAddress(f->index);
        if (!address)
            return;
        SurfaceHost* h = host();
        if (h && h->canWrite())
            h->surfaceWrite(*address, OSC::Arg::f(float(MCU::faderPosition(f->value))));
    } else if (const auto* t = std::get_if<MCUInput::Touch>(&input.event)) {
        sawMC_ = true;
        if (t->index >= 0 && t->index <= 8)
            touch(t->index, t->down, now);
    } else if (const auto* b = std::get_if<MCUInput::Button>(&input.event)) {
        if (b->down)
            press(b->note);
    }
}

// Acts on changes of state only: a repeated down is ignored, so the strip latched at the first
// contact stays, and a repeated up merely clears a leftover latch.
void XTouchSurface::touch(int i, bool down, double now)
{
    const auto k = size_t(i);
    if (!touched_[k]) {
        if (!down) {
            touchAddresses_.erase(i);
            return;
        }
        // Latch the strip under the finger before the fader counts as touched.
        if (const auto address = faderAddress(i))
            touchAddresses_[i] = *address;
        else
            touchAddresses_.erase(i);
        touched_[k] = true;
        if (SurfaceHost* h = host())
            h->surfaceTouch(i, true);
        return;
    }
    if (down)
        return;
    touched_[k] = false;
    touchAddresses_.erase(i);
    if (SurfaceHost* h = host())
        h->surfaceTouch(i, false);
    // Drive the motor to the console's value at once.
    holdUntil_[k] = now;
    // With no last sent value the deadband test in mcOutput cannot skip this fader, so its
    // position goes out even when it is close to the previous one.
    sentFader_[k] = std::nullopt;
    releaseFeedbackPending_ = true;
}

void XTouchSurface::turn(int i, int delta)
{
    if (delta == 0 || i < 0 || i > 7)
        return;
    const auto strip = visible()[size_t(i)];
    if (!strip)
        return;
    switch (mode_) {
    case VPotMode::pan:
        if (const auto pan = strip->pan())
            nudge(*pan, delta * panStep);
        return;
    case VPotMode::send: {
        const auto target = sendTarget();
        if (!target)
            return;
        if (const auto level = strip->send(*target))
            nudge(*level, delta * sendStep);
        return;
    }
    case VPotMode::gain: {
        const SurfaceHost* h = host();
        if (!h)
            return;
        const auto gain = h->gainControl(*strip);
        // The span is a divisor below, so an empty or reversed range has to stop here.
        if (!gain || !(gain->lo < gain->hi))
            return;
        // The step is in dB while the parameter runs from 0 to 1, so it is divided by the span:
        // over a 60 dB range, a delta of 2 moves the value by 2 * gainStepDB / 60.
        nudge(gain->address, delta * gainStepDB / (gain->hi - gain->lo));
        return;
    }
    }
}

// The key rows are tested in ascending note order. Each test names only the upper end of its row
// because the earlier returns have ruled out everything below, so the order of the tests must
// follow the order of the notes.
void XTouchSurface::press(uint8_t n)
{
    // The distance from the first key of a row is the strip's column; the key must lie in that
    // row, or the index leaves the visible strips.
    const auto stripAt = [this](uint8_t first, uint8_t key) { return visible()[size_t(key - first)]; };
    if (n < MCU::solo)
        return; // record keys have no function here
    if (n < MCU::mute) {
        const auto strip = stripAt(MCU::solo, n);
        const SurfaceHost* h = host();
        if (!strip || !h)
            return;
        if (const auto address = h->profile().solo(*strip))
            toggle(*address);
        return;
    }
    if (n < MCU::select) {
        if (const auto strip = stripAt(MCU::mute, n))
            toggle(strip->on()); // the on switch: 0 is muted
        return;
    }
    if (n < MCU::vpotPush) {
        const auto strip = stripAt(MCU::select, n);
        SurfaceHost* h = host();
        if (strip && h)
            h->setSurfaceSelected(*strip);
        return;
    }
    if (n < MCU::assignTrack) {
        // A push centres the pan, so it does nothing while the encoders control gain or sends.
        if (mode_ != VPotMode::pan)
            return;
        const auto strip = stripAt(MCU::vpotPush, n);
        const auto pan = strip ? strip->pan() : std::nullopt;
        SurfaceHost* h = host();
        if (pan && h && h->canWrite())
            h->surfaceWrite(*pan, OSC::Arg::f(0.5f));
        return;
    }
    switch (n) {
    case MCU::assignTrack: mode_ = VPotMode::gain; return;
    case MCU::assignSend: {
        const SurfaceHost* h = host();
        const int count = h ? int(h->profile().sendTargets().size()) : 0;
        // The first press from another mode only enters send mode and keeps the last target;
        // further presses step through the targets and wrap, so with 4 targets index 3 is followed
        // by 0. The count check also keeps the modulus from being zero.
        if (mode_ == VPotMode::send && count > 0)
            sendIndex_ = (sendIndex_ + 1) % count;
        else
            mode_ = VPotMode::send;
        return;
    }
    case MCU::assignPan: mode_ = VPotMode::pan; return;
    case MCU::bankLeft: bank(-1); return;
    case MCU::bankRight: bank(+1); return;
    case MCU::channelLeft: move(-1); return;
    case MCU::channelRight: move(+1); return;
    default: note(QStringLiteral("노트 ") + QString::number(n)); return;
    }
}

// Keeps the latest unknownLimit messages; the oldest go first.
void XTouchSurface::note(const QString& text)
{
    unknown_.append(text);
    while (unknown_.size() > unknownLimit)
        unknown_.removeFirst();
}
