// Standard-mode input: the device's controller, note and program-change
// messages carried out through the user's layout.
#include "surface/XTouchSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Each control has a separate number on layer A and layer B, so a message tells both the control
// and the layer. The ranges must not overlap, because standardEvent sorts by them.
constexpr int faderA = 1, faderB = 28;     // controllers of faders 0-8
constexpr int encoderA = 10, encoderB = 37; // controllers of encoders 0-15
constexpr int touchA = 101, touchB = 111;  // controllers of fader touches 0-8
constexpr int noteLayerB = 55;             // first note of layer B
constexpr int lastNote = 109;

bool within(int n, int first, int count) { return n >= first && n < first + count; }

// The normalised change of one step of a parameter action.
double unitOf(XTouchAction action)
{
    // Steps are fractions of the full 0...1 range: 0.02 crosses it in 50 steps, 1.0 / 60 in 60.
    switch (action) {
    case XTouchAction::pan: return 0.02;
    case XTouchAction::eqGain: return 1.0 / 60;
    case XTouchAction::compressorThreshold: return 1.0 / 120;
    default: return 0.01;
    }
}

// "bank:" followed by a decimal integer, with an optional sign; none for
// anything else, a number that does not fit included.
std::optional<int64_t> bankNumber(const QString& target)
{
    static const QString prefix = QStringLiteral("bank:");
    if (!target.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = QStringView(target).mid(prefix.size());
    // Only the check below uses the part without the sign; the conversion reads the sign too, so
    // "bank:-1" gives -1, which bindingStrip then refuses.
    const QStringView digits = !rest.isEmpty() && (rest[0] == u'+' || rest[0] == u'-') ? rest.mid(1) : rest;
    // Checked by hand because the conversion alone would also accept surrounding spaces.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qlonglong n = rest.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

// The context is refreshed once for the whole batch, then again before each encoder or note event,
// since an earlier event in the same bytes may have changed the layer, bank or selection.
void XTouchSurface::receiveStandard(const MIDIBytes& bytes, double now)
{
    refreshStandardContext();
    for (const auto& event : standardParser_.feed(bytes))
        standardEvent(event, now);
}

void XTouchSurface::standardEvent(const XTouchStandardParser::Event& event, double now)
{
    if (const auto* cc = std::get_if<XTouchStandardParser::CC>(&event)) {
        const int n = cc->number;
        // The layer is set before the control is handled, and the layer's first number is
        // subtracted to get the index: controller 113 is touch 2 on layer B, controller 30 is
        // fader 2 on layer B.
        if (within(n, touchA, 9) || within(n, touchB, 9)) {
            setLayer(n >= touchB ? 1 : 0);
            standardTouch(n - (n >= touchB ? touchB : touchA), cc->value, now);
        } else if (within(n, faderA, 9) || within(n, faderB, 9)) {
            setLayer(n >= faderB ? 1 : 0);
            standardFader(n - (n >= faderB ? faderB : faderA), cc->value, now);
        } else if (within(n, encoderA, 16) || within(n, encoderB, 16)) {
            setLayer(n >= encoderB ? 1 : 0);
            // If the layer has just changed, the knob positions kept for the other layer must go
            // before standardEncoder compares with them.
            refreshStandardContext();
            standardEncoder(n - (n >= encoderB ? encoderB : encoderA), cc->value);
        }
    } else if (const auto* note = std::get_if<XTouchStandardParser::Note>(&event)) {
        // Returns before setLayer, so a note beyond the last key cannot switch the layer.
        if (note->number > lastNote)
            return;
        setLayer(note->number >= noteLayerB ? 1 : 0);
        refreshStandardContext();
        standardNote(note->number, note->down);
    } else if (const auto* program = std::get_if<XTouchStandardParser::Program>(&event)) {
        // The device tells which layer it changed to.
        if (program->number == 0 || program->number == 1)
            setLayer(program->number);
    }
}

void XTouchSurface::standardTouch(int i, int value, double now)
{
    const auto k = size_t(i);
    const bool was = touched_[k];
    const bool down = value != 0;
    // The strip is latched only at the first contact and before the fader counts as touched. A
    // repeated touch message leaves the latch alone, so a movement keeps writing to the strip it
    // began on.
    if (!was && down) {
        if (const auto address = faderAddress(i))
            touchAddresses_[i] = *address;
        else
            touchAddresses_.erase(i);
    }
    touched_[k] = down;
    sawStandard_ = true;
    SurfaceHost* h = host();
    if (!down) {
        touchAddresses_.erase(i);
        if (was && h)
            h->surfaceTouch(i, false);
    } else if (!was && h) {
        h->surfaceTouch(i, true);
    }
    if (was && !down) {
        // Drive the motor to the console's value at the next tick.
        holdUntil_[k] = now;
        // Entries are keyed by fader index plus 1, so fader 0 uses 1 and fader 8 uses 9.
        standardSent_.erase(i + 1);
        releaseFeedbackPending_ = true;
    }
}

void XTouchSurface::standardFader(int i, int value, double now)
{
    sawStandard_ = true;
    // Movement without a finger on the fader is not a user's gesture and must not reach the
    // console.
    if (!touched_[size_t(i)])
        return;
    const auto address = faderAddress(i);
    if (!address)
        return;
    // Renewed with each movement of a touched fader that has an address, whether or not the
    // console accepts writes; standardTouch ends the hold at release.
    holdUntil_[size_t(i)] = now + releaseHold;
    SurfaceHost* h = host();
    if (h && h->canWrite())
        h->surfaceWrite(*address, OSC::Arg::f(float(value / 127.0)));
}

const XTouchLayer* XTouchSurface::currentLayer() const
{
    // Null for a layer the layout does not have, so callers must test it. The pointer refers into
    // layout_ and must not be kept across a change of it.
    if (layer_ < 0 || layer_ >= layout_.layers.size())
        return nullptr;
    return &layout_.layers[layer_];
}

void XTouchSurface::standardEncoder(int k, int v)
{
    sawStandard_ = true;
    const XTouchLayer* layer = currentLayer();
    if (!layer || k >= layer->knobs.size())
        return;
    const XTouchKnob knob = layer->knobs[k];
    switch (knob.encoding) {
    case XTouchEncoding::relative: {
        // Sign and magnitude in bit 6 (65 is -1); 97-127 read as two's complement.
        const int m = v & 63;
        // 5 gives 5, 66 gives -2, 96 gives -32, 97 gives -31 and 127 gives -1. 64 has magnitude 0,
        // and perform ignores a delta of 0.
        const int delta = (v & 64) == 0 ? v : (m <= 32 ? -m : v - 128);
        perform(knob.turn, delta);
        return;
    }
    case XTouchEncoding::twosComplement:
        // 63 gives 63, 64 gives -64 and 127 gives -1.
        perform(knob.turn, v < 64 ? v : v - 128);
        return;
    case XTouchEncoding::absolute: break;
    }

    const auto found = absolutePrevious_.find(k);
    // Positions are 0-127; -1 stands for no earlier position.
    const int prev = found == absolutePrevious_.end() ? -1 : found->second;
    // Stored before any of the returns below, so the next message has a position to compare with
    // even if this one does nothing.
    absolutePrevious_[k] = v;
    // Without a parameter only the direction counts: going from 40 to 45 is one step up, not five.
    // The first position is merely recorded, as it has no direction.
    if (!knob.turn.action.usesParameter()) {
        if (prev >= 0 && prev != v)
            perform(knob.turn, v > prev ? 1 : -1);
        return;
    }
    const auto address = bindingAddress(knob.turn);
    SurfaceHost* h = host();
    if (!address || !h)
        return;
    const auto current = h->value(*address);
    const auto x = current ? current->asFloat() : std::nullopt;
    if (!x)
        return;
    // Soft takeover: write only once the knob has reached the parameter,
    // by coming near it or by passing over it.
    const int target = int(std::round(double(*x) * 127));
    // A parameter at 0.5 has target 64, so positions 62 to 66 count as near.
    const bool near = std::abs(v - target) < 3;
    // A fast turn can skip the near positions: from 50 to 80 the knob passes 64 without stopping
    // close to it.
    const bool crossed = prev >= 0 && target >= std::min(prev, v) && target <= std::max(prev, v);
    // Once in the set, the knob writes every position until refreshStandardContext empties the
    // set.
    if (near || crossed)
        pickup_.insert(k);
    if (pickup_.count(k) && h->canWrite())
        h->surfaceWrite(*address, OSC::Arg::f(float(v / 127.0)));
}

void XTouchSurface::standardNote(int n, bool down)
{
    sawStandard_ = true;
    if (!down) {
        buttonDown_.erase(n);
        return;
    }
    // A second down without an up in between is ignored, so a held key acts once.
    if (!buttonDown_.insert(n).second)
        return;
    const XTouchLayer* layer = currentLayer();
    if (!layer)
        return;
    // Both layers share one numbering from 0 to 54: note 55 becomes 0 and note 109 becomes 54. The
    // first knobCount indices are encoder pushes, the rest are buttons. Those without an entry in
    // the layout do nothing.
    const int index = n < noteLayerB ? n : n - noteLayerB;
    if (index < XTouchLayout::knobCount) {
        if (index < layer->knobs.size())
            perform(layer->knobs[index].push, 1);
    } else if (index - XTouchLayout::knobCount < layer->buttons.size()) {
        perform(layer->buttons[index - XTouchLayout::knobCount], 1);
    }
}

// Carries out one binding for encoders, pushes and buttons alike. Parameter actions scale with the
// size of delta; bank, channel and page use only its sign; the remaining actions happen once per
// call, whatever the size or direction.
void XTouchSurface::perform(const XTouchBinding& binding, int delta)
{
    if (delta == 0)
        return;
    const int step = delta >= 1 ? 1 : -1;
    const XTouchAction action = binding.action;
    if (action.usesParameter()) {
        const auto address = bindingAddress(binding);
        if (!address)
            return;
        double unit = unitOf(action);
        if (action == XTouchAction::gain) {
            const SurfaceHost* h = host();
            const auto strip = bindingStrip(binding);
            const auto gain = h && strip ? h->gainControl(*strip) : std::nullopt;
            // Without a usable gain range the unit stays at the general 0.01, which also avoids
            // dividing by zero.
            if (gain && gain->lo < gain->hi)
                unit = gainStepDB / (gain->hi - gain->lo);
        }
        // A pan turned by 3 moves 0.02 * 3 = 0.06, or 0.012 when the binding is fine.
        nudge(*address, unit * delta * (binding.fine ? 0.2 : 1.0));
        return;
    }
    SurfaceHost* h = host();
    switch (action) {
    case XTouchAction::mute:
    case XTouchAction::solo:
        if (const auto address = bindingAddress(binding))
            toggle(*address);
        return;
    case XTouchAction::select:
        if (const auto strip = bindingStrip(binding); strip && h)
            h->setSurfaceSelected(*strip);
        return;
    case XTouchAction::centerPan: {
        const auto address = bindingAddress(binding);
        // Centres only a pan whose present value the host knows.
        if (address && h && h->value(*address) && h->canWrite())
            h->surfaceWrite(*address, OSC::Arg::f(0.5f));
        return;
    }
    case XTouchAction::bank:
        // A bank change would put other strips under faders that are being held, so it waits until
        // all are released.
        if (anyTouched())
            return;
        bank(step);
        invalidate();
        return;
    case XTouchAction::channel: {
        if (!h)
            return;
        const auto all = h->profile().allStrips();
        const auto it = std::find(all.begin(), all.end(), h->surfaceSelected());
        if (it == all.end())
            return;
        // Stops at the ends instead of wrapping. The signed type matters: one step down from the
        // first strip is -1, which the clamp turns into 0. The list cannot be empty here, since
        // the selected strip was found in it.
        const auto at = std::clamp<ptrdiff_t>((it - all.begin()) + step, 0, ptrdiff_t(all.size()) - 1);
        h->setSurfaceSelected(all[size_t(at)]);
        return;
    }
    case XTouchAction::page:
        if (h)
            h->surfaceChangePage(step);
        return;
    case XTouchAction::nextPage:
        if (h)
            h->surfaceChangePage(1);
        return;
    case XTouchAction::previousPage:
        if (h)
            h->surfaceChangePage(-1);
        return;
    default: return;
    }
}

// Resolves the target at the moment of use, so one binding follows the selection, the bank or a
// fixed strip. With start_ at 8, "bank:2" means slot 10. Anything else must equal the base of a
// strip in the current profile; otherwise there is no strip and the action does nothing.
std::optional<Strip> XTouchSurface::bindingStrip(const XTouchBinding& binding) const
{
    const SurfaceHost* h = host();
    if (!h)
        return std::nullopt;
    if (binding.target == QLatin1String("selected"))
        return h->surfaceSelected();
    if (const auto n = bankNumber(binding.target)) {
        if (*n < 0 || *n > 7)
            return std::nullopt;
        const Slots all = slotList();
        const size_t at = size_t(start_) + size_t(*n);
        // Near the end of the list a bank position may lie beyond the last slot; that counts as an
        // empty one.
        return at < all.size() ? all[at] : std::nullopt;
    }
    for (const auto& s : h->profile().allStrips())
        if (s.base() == binding.target)
            return s;
    return std::nullopt;
}

std::optional<QString> XTouchSurface::bindingAddress(const XTouchBinding& binding) const
{
    const SurfaceHost* h = host();
    const auto strip = h ? bindingStrip(binding) : std::nullopt;
    // Also covers a missing host, since the strip is then none; the code below may use h without
    // another test.
    if (!strip)
        return std::nullopt;
    const QString base = strip->base();
    const int64_t index = binding.index;
    switch (binding.action) {
    case XTouchAction::pan:
    case XTouchAction::centerPan: return strip->pan();
    case XTouchAction::gain: {
        const auto gain = h->gainControl(*strip);
        return gain ? std::optional<QString>(gain->address) : std::nullopt;
    }
    case XTouchAction::send: {
        const auto targets = h->profile().sendTargets();
        // The negative test comes first, because a negative index would turn into a huge number in
        // the unsigned comparison.
        if (index < 0 || uint64_t(index) >= targets.size())
            return std::nullopt;
        return strip->send(targets[size_t(index)]);
    }
    case XTouchAction::eqFrequency:
    case XTouchAction::eqGain:
    case XTouchAction::eqQ: {
        if (index < 0 || index >= strip->eqBands())
            return std::nullopt;
        const char* last = binding.action == XTouchAction::eqFrequency ? "/f"
            : binding.action == XTouchAction::eqGain                   ? "/g"
                                                                        : "/q";
        // Bands count from 0 in the binding and from 1 in the address: index 0 with eqFrequency
        // gives the base followed by "/eq/1/f".
        return base + QStringLiteral("/eq/") + QString::number(index + 1) + QLatin1String(last);
    }
    case XTouchAction::lowCut:
        if (!strip->is(Strip::Kind::ch))
            return std::nullopt;
        return base + QStringLiteral("/preamp/hpf");
    case XTouchAction::compressorThreshold:
        if (!strip->hasDynamics())
            return std::nullopt;
        return base + QStringLiteral("/dyn/thr");
    case XTouchAction::mute: return strip->on();
    case XTouchAction::solo: return h->profile().solo(*strip);
    // Actions such as bank and page belong to no single parameter and have no address.
    default: return std::nullopt;
    }
}

// Joins everything that decides what a knob refers to into one key, and forgets knob positions and
// pickups when it changes. Otherwise a knob that had taken over one parameter would make the next
// one jump at the first turn.
void XTouchSurface::refreshStandardContext()
{
    clampToProfile();
    const SurfaceHost* h = host();
    QStringList faders;
    // A fader without an address adds an empty entry, so each address keeps its place in the key
    // and the same address on another fader gives a different key.
    for (int i = 0; i <= 8; ++i)
        faders.append(faderAddress(i).value_or(QString()));
    const QStringList parts{
        h ? h->profile().model : QString(),
        h ? h->surfaceSelected().base() : QString(),
        QString::number(start_),
        QString::number(layer_),
        faders.join(QLatin1Char(',')),
    };
    const QString key = parts.join(QLatin1Char('|'));
    if (key == context_)
        return;
    context_ = key;
    absolutePrevious_.clear();
    pickup_.clear();
}
