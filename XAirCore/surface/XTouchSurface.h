#pragma once

#include "console/MixerProfile.h"
#include "console/SendTarget.h"
#include "console/Strip.h"
#include "surface/MCU.h"
#include "surface/MCUParser.h"
#include "surface/SurfaceHost.h"
#include "surface/XTouchLayout.h"
#include "surface/XTouchStandardParser.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The driver of one X-Touch: it turns received MIDI bytes into console writes
// through its host and the console's state into motor-fader, LED and ring
// output, in Mackie Control or standard mode. It knows nothing of MIDI ports
// or OSC transport. Not thread-safe: every call runs on the GUI thread.
class XTouchSurface {
public:
    // What the eight encoders adjust in Mackie Control mode.
    enum class VPotMode : uint8_t { pan, gain, send };
    static QString rawValue(VPotMode mode);
    static std::optional<VPotMode> vpotMode(const QString& raw);

    using Slots = std::vector<std::optional<Strip>>;
    using Visible = std::array<std::optional<Strip>, 8>;

    static constexpr double releaseHold = 0.25; // s the motor rests after a move
    static constexpr int motorDeadband = 24;    // 14-bit steps
    static constexpr double panStep = 0.02;
    static constexpr double sendStep = 0.01;
    static constexpr double gainStepDB = 0.5;

    // The host is a QObject implementing SurfaceHost; anything else counts as none.
    explicit XTouchSurface(QObject* host = nullptr);
    XTouchSurface(const XTouchSurface&) = delete;
    XTouchSurface& operator=(const XTouchSurface&) = delete;

    QObject* hostObject() const { return host_.data(); }
    void setHost(QObject* host) { host_ = host; }
    SurfaceHost* host() const;

    // ---- readable state ---------------------------------------------------
    VPotMode mode() const { return mode_; }
    int sendIndex() const { return sendIndex_; }
    int start() const { return start_; }
    const std::array<bool, 9>& touched() const { return touched_; }
    bool releaseFeedbackPending() const { return releaseFeedbackPending_; }
    bool sawMC() const { return sawMC_; }
    bool sawStandard() const { return sawStandard_; }
    const QStringList& unknown() const { return unknown_; }
    XTouchProtocol protocolMode() const { return protocolMode_; }
    int layer() const { return layer_; }
    const XTouchLayout& layout() const { return layout_; }
    int midiChannel() const { return midiChannel_; }

    // ---- configuration ----------------------------------------------------
    // Applies the bridge's settings; a layout of the wrong shape changes nothing.
    void configure(XTouchProtocol mode, const XTouchLayout& layout, int channel);
    // Forgets what was sent, so the next output sends the full state.
    void invalidate();
    // Only forgets what the device was sent, so the next output repeats the
    // whole state; touches, encoder pickup and the parsers stay as they are.
    void resendAll();
    // Switches the standard-mode layer; values other than 0 and 1 are ignored.
    void setLayer(int layer);
    // Applies the surface part of a workspace; refused while a fader is touched.
    void restoreWorkspace(int start, const QString& mode, int send, int layer);

    // ---- input and output -------------------------------------------------
    // `now` is seconds on the caller's monotonic clock.
    void receive(const MIDIBytes& bytes, double now);
    MIDIBytes output(double now);
    // The greeting sent after configuring.
    MIDIBytes initialization() const;
    // Every key light and ring the surface drives, off, whatever it was last
    // told: the surface left dark when the program quits. Motor faders stay
    // where they are.
    MIDIBytes darkness();

    // ---- derived views ----------------------------------------------------
    // The full slot list in use (the host's own list, or the profile's).
    Slots slotList() const;
    // The slot list of a profile: groups cut into banks of 8, each group padded.
    static Slots slotList(const MixerProfile& profile);
    Visible visible() const;
    std::optional<Strip> master() const;
    std::optional<SendTarget> sendTarget() const;
    // The visible range of strips, for the context badge.
    QString bankText() const;

    // ---- shared operations of both protocols --------------------------------
    void clampToProfile();
    std::optional<QString> faderAddress(int index) const;
    void bank(int direction);
    void move(int delta);
    void toggle(const QString& address);
    void nudge(const QString& address, double delta);

    // ---- Mackie Control ----------------------------------------------------
    void handle(const MCUInput& input, double now);
    void turn(int index, int delta);
    void press(uint8_t note);
    void note(const QString& text);
    static const MIDIBytes& hello();

    // ---- standard mode ------------------------------------------------------
    void receiveStandard(const MIDIBytes& bytes, double now);
    MIDIBytes standardOutput(double now);
    // Carries out a binding by a signed step count (a press is +1).
    void perform(const XTouchBinding& binding, int delta);
    // The strip a binding's target names now, and the address its action moves there.
    std::optional<Strip> bindingStrip(const XTouchBinding& binding) const;
    std::optional<QString> bindingAddress(const XTouchBinding& binding) const;
    // Absolute encoders pick their parameter up afresh whenever the console,
    // selection, bank, layer or fader assignment changes.
    void refreshStandardContext();

private:
    bool anyTouched() const;
    int maxStart() const;
    void releaseTouches(SurfaceHost* host);
    void touch(int index, bool down, double now);
    MIDIBytes mcOutput(double now);
    MIDIBytes mcDarkness();
    MIDIBytes standardDarkness();
    void led(MIDIBytes& out, uint8_t note, uint8_t value);
    uint8_t muteLED(const Strip& strip) const;
    uint8_t ring(const Strip& strip) const;
    void standardEvent(const XTouchStandardParser::Event& event, double now);
    void standardTouch(int index, int value, double now);
    void standardFader(int index, int value, double now);
    void standardEncoder(int knob, int value);
    void standardNote(int number, bool down);
    const XTouchLayer* currentLayer() const;
    void emitStandard(MIDIBytes& out, int key, int value);

    QPointer<QObject> host_;
    VPotMode mode_ = VPotMode::pan;
    int sendIndex_ = 0;
    int start_ = 0;
    std::array<bool, 9> touched_{};
    bool releaseFeedbackPending_ = false;
    bool sawMC_ = false;
    bool sawStandard_ = false;
    QStringList unknown_;
    std::array<double, 9> holdUntil_{};
    std::array<std::optional<int>, 9> sentFader_{};
    std::map<uint8_t, uint8_t> sentNote_;
    std::map<uint8_t, uint8_t> sentRing_;
    MCUParser parser_;
    std::optional<MixerProfile> lastProfile_;
    XTouchProtocol protocolMode_ = XTouchProtocol::mc;
    int layer_ = 0;
    XTouchLayout layout_{XTouchLayout::defaultName()};
    int midiChannel_ = 0;
    XTouchStandardParser standardParser_;
    std::map<int, QString> touchAddresses_;
    std::map<int, int> absolutePrevious_;
    std::set<int> pickup_;
    QString context_;
    std::map<int, int> standardSent_;
    std::set<int> buttonDown_;
    mutable std::optional<MixerProfile> slotProfile_;
    mutable Slots profileSlots_;
};
