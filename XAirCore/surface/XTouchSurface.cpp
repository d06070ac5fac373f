/*
 * Keeps the state that both protocols share: which eight strips are in view, which faders are
 * touched, which layer is active and what the device was last sent. The slot list comes from the
 * host or is built from the console's profile, and start_ is the index of its first visible slot.
 * Calls to receive, output and darkness are passed to the code of the protocol in force. Banking,
 * moving and restoring a workspace are refused during a touch, and a change of layer or
 * configuration clears the sent caches so that the next output repeats the full state.
 */
#include "surface/XTouchSurface.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int bankSize = 8;

// An empty group adds nothing, not even a blank bank. A group of 12 strips takes 16 slots, the
// last four empty, so the next group starts at slot 16.
void appendGroup(XTouchSurface::Slots& out, const std::vector<Strip>& group)
{
    if (group.empty())
        return;
    out.insert(out.end(), group.begin(), group.end());
    // Every group starts on a bank boundary: pad its last bank.
    while (out.size() % bankSize != 0)
        out.emplace_back(std::nullopt);
}

std::vector<Strip> numbered(Strip (*make)(int64_t), int count)
{
    std::vector<Strip> out;
    for (const int n : MixerProfile::nums(count))
        out.push_back(make(n));
    return out;
}

} // namespace

QString XTouchSurface::rawValue(VPotMode mode)
{
    switch (mode) {
    case VPotMode::pan: return QStringLiteral("PAN");
    case VPotMode::gain: return QStringLiteral("GAIN");
    case VPotMode::send: break;
    }
    return QStringLiteral("SEND");
}

// Inverse of rawValue, built on it so that the two cannot drift apart. The match is exact, case
// included.
std::optional<XTouchSurface::VPotMode> XTouchSurface::vpotMode(const QString& raw)
{
    for (const auto m : {VPotMode::pan, VPotMode::gain, VPotMode::send})
        if (rawValue(m) == raw)
            return m;
    return std::nullopt;
}

XTouchSurface::XTouchSurface(QObject* host) : host_(host) {}

// Null when no host is set, when the QObject has been destroyed (the QPointer clears itself) or
// when it does not implement SurfaceHost. Callers must check on each use.
SurfaceHost* XTouchSurface::host() const { return dynamic_cast<SurfaceHost*>(host_.data()); }

// ---- slots ------------------------------------------------------------------

XTouchSurface::Slots XTouchSurface::slotList(const MixerProfile& p)
{
    Slots out;
    appendGroup(out, numbered(&Strip::ch, p.channels));
    if (p.isX32()) {
        appendGroup(out, numbered(&Strip::auxin, p.auxInputs));
        appendGroup(out, numbered(&Strip::fxrtn, p.fxReturns));
    } else {
        std::vector<Strip> rest;
        // Outside the X32 family, the inputs that are not channels share one group, in the
        // profile's order, instead of each kind starting its own bank.
        for (const auto& s : p.inputs())
            if (!s.is(Strip::Kind::ch))
                rest.push_back(s);
        appendGroup(out, rest);
    }
    appendGroup(out, numbered(&Strip::bus, p.buses));
    appendGroup(out, numbered(&Strip::fxsend, p.fxSends));
    appendGroup(out, numbered(&Strip::mtx, p.matrices));
    appendGroup(out, p.dcaStrips());
    return out;
}

XTouchSurface::Slots XTouchSurface::slotList() const
{
    const SurfaceHost* h = host();
    if (!h)
        return {};
    // The host's own list takes precedence and is not cached, so its changes show on the next
    // call.
    if (auto own = h->surfaceStrips())
        return std::move(*own);
    const MixerProfile p = h->profile();
    // The built list is kept until the profile changes, because this runs on each lookup of
    // visible strips.
    if (slotProfile_ != p) {
        profileSlots_ = slotList(p);
        slotProfile_ = p;
    }
    return profileSlots_;
}

XTouchSurface::Visible XTouchSurface::visible() const
{
    const Slots all = slotList();
    Visible out;
    for (int k = 0; k < bankSize; ++k) {
        const size_t i = size_t(start_) + size_t(k);
        // Slots past the end of a short list stay empty, just like padding.
        if (i < all.size())
            out[size_t(k)] = all[i];
    }
    return out;
}

std::optional<Strip> XTouchSurface::master() const
{
    const SurfaceHost* h = host();
    if (!h)
        return std::nullopt;
    return h->surfaceMaster();
}

std::optional<SendTarget> XTouchSurface::sendTarget() const
{
    const SurfaceHost* h = host();
    if (!h)
        return std::nullopt;
    const auto targets = h->profile().sendTargets();
    if (targets.empty())
        return std::nullopt;
    // The stored index may exceed the list after a change of profile, until clampToProfile runs,
    // so it is limited here to the last target.
    return targets[size_t(std::min(sendIndex_, int(targets.size()) - 1))];
}

QString XTouchSurface::bankText() const
{
    const SurfaceHost* h = host();
    if (!h)
        return {};
    std::vector<Strip> present;
    for (const auto& s : visible())
        if (s)
            present.push_back(*s);
    // A bank of nothing but empty slots shows a dash.
    if (present.empty())
        return QString(QChar(0x2014));
    const MixerProfile p = h->profile();
    // One strip alone gets a single label instead of a range from itself to itself.
    if (present.front() == present.back())
        return p.label(present.front());
    return p.label(present.front()) + QChar(0x2013) + p.label(present.back());
}

// ---- shared operations --------------------------------------------------------

bool XTouchSurface::anyTouched() const
{
    return std::any_of(touched_.begin(), touched_.end(), [](bool t) { return t; });
}

int XTouchSurface::maxStart() const
{
    const auto n = slotList().size();
    // The furthest start still shows eight slots: 20 slots give 12, and 8 or fewer give 0.
    return n > size_t(bankSize) ? int(std::min<size_t>(n - bankSize, size_t(INT_MAX))) : 0;
}

// The host is told of each release before the flags are cleared. Without a host the touches are
// simply forgotten.
void XTouchSurface::releaseTouches(SurfaceHost* h)
{
    for (int i = 0; i < 9; ++i)
        if (touched_[size_t(i)] && h)
            h->surfaceTouch(i, false);
    touched_.fill(false);
    touchAddresses_.clear();
}

void XTouchSurface::clampToProfile()
{
    SurfaceHost* h = host();
    if (!h)
        return;
    const MixerProfile p = h->profile();
    // This also holds on the first call, when lastProfile_ is still empty.
    if (lastProfile_ != p) {
        // Another console: the bank and touch state of the old one mean nothing.
        releaseTouches(h);
        lastProfile_ = p;
        start_ = 0;
        sendIndex_ = 0;
    }
    // Needed even with the same profile, since a list supplied by the host can become shorter.
    start_ = std::min(start_, maxStart());
    if (size_t(sendIndex_) >= p.sendTargets().size())
        sendIndex_ = 0;
}

std::optional<QString> XTouchSurface::faderAddress(int i) const
{
    // A touched fader keeps the address recorded for its touch, so a new selection or slot list
    // cannot redirect a move in progress. If none was recorded there is no address, rather than a
    // fall back to the visible strip.
    if (i >= 0 && i <= 8 && touched_[size_t(i)]) {
        const auto it = touchAddresses_.find(i);
        if (it == touchAddresses_.end())
            return std::nullopt;
        return it->second;
    }
    const SurfaceHost* h = host();
    if (!h)
        return std::nullopt;
    if (i == 8)
        return h->faderAddress(h->surfaceMaster());
    if (i < 0 || i > 7)
        return std::nullopt;
    const auto strip = visible()[size_t(i)];
    if (!strip)
        return std::nullopt;
    return h->faderAddress(*strip);
}

// Steps between multiples of eight, with 0 or less meaning left. With 20 slots, going right from 8
// stops at 12, the last full view; going left from there first returns to 8, then to 0.
void XTouchSurface::bank(int direction)
{
    if (anyTouched())
        return;
    const auto n = slotList().size();
    if (n <= size_t(bankSize)) {
        start_ = 0;
        return;
    }
    if (direction <= 0) {
        if (start_ % bankSize == 0)
            start_ = std::max(start_ - bankSize, 0);
        else
            start_ = start_ / bankSize * bankSize;
    } else {
        start_ = std::min(start_ / bankSize * bankSize + bankSize, maxStart());
    }
}

void XTouchSurface::move(int delta)
{
    if (anyTouched())
        return;
    // The sum is taken in 64 bits so that a large delta cannot overflow before it is clamped.
    const int64_t moved = int64_t(start_) + delta;
    start_ = int(std::clamp<int64_t>(moved, 0, maxStart()));
}

void XTouchSurface::toggle(const QString& address)
{
    SurfaceHost* h = host();
    if (!h)
        return;
    const auto v = h->value(address);
    const auto n = v ? v->asInt() : std::nullopt;
    // Without a known integer value there is nothing to invert, so nothing is written.
    if (!n || !h->canWrite())
        return;
    h->surfaceWrite(address, OSC::Arg::i(*n == 0 ? 1 : 0));
}

void XTouchSurface::nudge(const QString& address, double delta)
{
    SurfaceHost* h = host();
    if (!h)
        return;
    const auto v = h->value(address);
    const auto x = v ? v->asFloat() : std::nullopt;
    if (!x || !h->canWrite())
        return;
    // A step past either end stops there: 0.99 plus 0.02 writes 1.0.
    const double next = std::clamp(double(*x) + delta, 0.0, 1.0);
    h->surfaceWrite(address, OSC::Arg::f(float(next)));
}

// ---- configuration ------------------------------------------------------------

void XTouchSurface::configure(XTouchProtocol mode, const XTouchLayout& layout, int channel)
{
    if (!layout.isValid())
        return;
    // Must come before the state is replaced, so that the host sees the end of each touch begun
    // under the old settings.
    releaseTouches(host());
    protocolMode_ = mode;
    layout_ = layout;
    midiChannel_ = std::clamp(channel, 0, 15);
    // A new parser drops any half-received message and the running status. Its channel starts at
    // 0, so it has to be set again.
    standardParser_ = XTouchStandardParser{};
    standardParser_.channel = midiChannel_;
    parser_ = MCUParser{};
    holdUntil_.fill(0);
    sawMC_ = false;
    sawStandard_ = false;
    releaseFeedbackPending_ = false;
    buttonDown_.clear();
    invalidate();
}

// Besides the sent caches, this clears the encoders' previous positions, their pickup state and
// the context they were judged against.
void XTouchSurface::invalidate()
{
    resendAll();
    absolutePrevious_.clear();
    pickup_.clear();
    context_.clear();
}

void XTouchSurface::resendAll()
{
    sentFader_.fill(std::nullopt);
    sentNote_.clear();
    sentRing_.clear();
    standardSent_.clear();
}

void XTouchSurface::setLayer(int layer)
{
    if (layer != 0 && layer != 1)
        return;
    // Choosing the current layer again must not trigger a full resend.
    if (layer == layer_)
        return;
    layer_ = layer;
    buttonDown_.clear();
    invalidate();
}

void XTouchSurface::restoreWorkspace(int start, const QString& mode, int send, int layer)
{
    if (anyTouched())
        return;
    // Must run before the values are applied: on a new profile it sets start_ and sendIndex_ to 0,
    // and a later call would then wipe what was just restored.
    clampToProfile();
    start_ = std::clamp(start, 0, maxStart());
    mode_ = vpotMode(mode).value_or(VPotMode::pan);
    const SurfaceHost* h = host();
    const int targets = h ? int(h->profile().sendTargets().size()) : 0;
    // The inner max keeps the upper bound at 0 when there are no send targets, since clamp needs
    // its bounds in order.
    sendIndex_ = std::clamp(send, 0, std::max(targets - 1, 0));
    layer_ = layer > 0 ? 1 : 0;
    invalidate();
}

// ---- input and output -----------------------------------------------------------

void XTouchSurface::receive(const MIDIBytes& bytes, double now)
{
    if (protocolMode_ == XTouchProtocol::standard) {
        receiveStandard(bytes, now);
        return;
    }
    // Inputs are handled in the order they arrived. An incomplete message waits in parser_ for the
    // next chunk.
    for (const auto& input : parser_.feed(bytes))
        handle(input, now);
}

MIDIBytes XTouchSurface::output(double now)
{
    if (protocolMode_ == XTouchProtocol::standard)
        return standardOutput(now);
    return mcOutput(now);
}

MIDIBytes XTouchSurface::darkness()
{
    return protocolMode_ == XTouchProtocol::standard ? standardDarkness() : mcDarkness();
}

MIDIBytes XTouchSurface::initialization() const
{
    if (protocolMode_ == XTouchProtocol::mc)
        return hello();
    const auto ch = uint8_t(midiChannel_ & 0x0F);
    // A controller message followed by a program change that carries the layer. On channel index 2
    // with layer 1 the bytes are B2 7F 00 C2 01.
    return {uint8_t(0xB0 | ch), 0x7F, 0x00, uint8_t(0xC0 | ch), uint8_t(layer_)};
}
