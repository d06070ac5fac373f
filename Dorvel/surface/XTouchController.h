#pragma once

#include "model/GuiTask.h"
#include "observation/Observation.h"
#include "surface/MidiBackend.h"
#include "surface/XTouchDeviceChoice.h"
#include "surface/XTouchLibrary.h"
#include "surface/XTouchSurface.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

class Clock;
class MixerModel;
class MixerSurfaceHost;
class QSettings;
class QTimer;

// The bridge between the system's MIDI and the X-Touch driver: it finds the
// device among the MIDI ports and connects to it, keeps the X-Touch settings
// in the user defaults, pumps incoming MIDI into the driver, sends the
// driver's feedback 30 times a second, keeps the user's layout library,
// takes part in applying a workspace, and publishes what the views show:
// the ports, the connected device, the bank and knob-mode texts, the strips
// on the surface and a short highlight after each change of them.
//
// One per process (`shared`), created on first use. The application calls
// `attach(model)` once when the main window is first shown. GUI thread
// only; MIDI input arrives on the backend's thread and is posted here.
//
// Observed properties register the open observation scope when read and
// signal when they really change; the settings store every assignment, even
// of the value already held, and run their follow-up every time.
class XTouchController : public QObject {
    Q_OBJECT
public:
    // What the connected device has been heard to speak.
    enum class MCState { unknown, mc, standard };

    static constexpr double highlightSeconds = 1.6;
    static constexpr int feedbackMilliseconds = 33; // 30 Hz
    static constexpr int setupPollMilliseconds = 1000;
    // Every so often the whole surface state goes out again, so a message
    // the device missed is put right without waiting for its value to change.
    static constexpr double fullFrameSeconds = 5.0;

    struct Options {
        QSettings* settings = nullptr;        // user defaults; none reads and writes nothing
        std::unique_ptr<MidiBackend> backend; // an RtMidiBackend when none
        const Clock* clock = nullptr;         // the system clock when none
        TaskTimer* highlightTimer = nullptr;  // the event loop when none
        std::optional<bool> testRun;          // MixerModel::testMode() when none
        // False: no timer is started; tests call checkSetup and tick themselves
        // (feedbackTimerActive still tells whether the feedback timer would run).
        bool timers = true;
    };

    explicit XTouchController(Options options, QObject* parent = nullptr);
    ~XTouchController() override;
    XTouchController(const XTouchController&) = delete;
    XTouchController& operator=(const XTouchController&) = delete;

    // The process-wide controller on the user defaults and the system's MIDI.
    // A test program gets a private, throw-away store instead.
    static XTouchController& shared();

    // Makes the model the surface's host and re-applies the configuration;
    // the first call also opens the MIDI client and scans for the device.
    void attach(MixerModel& model);

    // Scans the ports, chooses the device and connects to it.
    void rescan();
    // The set-up poll: rescans when the lists of ports changed since the last
    // look, and connects both sides again when the system dropped a
    // connection (a quick replug, a restarted MIDI server).
    void checkSetup();
    // The feedback timer's body: sends the surface's due output.
    void tick();
    // Puts every key light and ring of the device out and sends nothing more:
    // the program is quitting. Runs when the application is about to quit
    // and at the latest when the controller goes.
    void putDark();

    // ---- settings ------------------------------------------------------------
    bool enabled() const { return enabled_.get(); }
    void setEnabled(bool on);
    // The chosen device as the device list shows it now ("name (2)" for the
    // second of a name); empty chooses automatically. Set from that list: what
    // is stored is the device's own name and its place among its namesakes.
    QString preferred() const;
    void setPreferred(const QString& listed);
    const XTouchDeviceChoice& preferredChoice() const { return preferred_.get(); }
    XTouchProtocol protocolMode() const { return protocolMode_.get(); }
    void setProtocolMode(XTouchProtocol mode);
    // Standard mode's MIDI channel from 0; stored as given, clamped when used.
    int channel() const { return channel_.get(); }
    void setChannel(int channel);
    const XTouchLibrary& library() const { return library_.get(); }
    // A library the store would not accept (empty, duplicate ids, an invalid
    // layout, a selection that names none) is ignored.
    void setLibrary(const XTouchLibrary& library);

    // ---- layouts and layers ----------------------------------------------------
    void updateLayout(const XTouchLayout& layout);
    void duplicateLayout();
    void deleteLayout();
    void activateLayer(int layer);

    // ---- workspaces (the layout first) ------------------------------------------
    void useWorkspaceLayout(const XTouchLayout& layout);
    void restoreWorkspace(int start, const QString& mode, int send, int layer);

    // ---- observed state ----------------------------------------------------------
    int activeLayer() const { return activeLayer_.get(); }
    const QStringList& available() const { return available_.get(); }
    const std::optional<QString>& device() const { return device_.get(); }
    // Why the system has no MIDI to find the device in; none while it has.
    const std::optional<MidiMissing>& midiMissing() const { return midiMissing_.get(); }
    MCState mcState() const { return mcState_.get(); }
    const QString& bankText() const { return bankText_.get(); }
    const QString& modeText() const { return modeText_.get(); }
    bool highlighted() const { return highlighted_.get(); }
    bool touching() const { return touching_.get(); }
    const QSet<Strip>& onSurface() const { return onSurface_.get(); }
    const QStringList& unknown() const { return unknown_.get(); }

    // ---- bookkeeping (not observed) --------------------------------------------
    // What the user must be told about the stored layout library (one that
    // cannot be read, left as it is), once: the first call gives it, later
    // calls none.
    std::optional<QString> takeLibraryNotice() { return std::exchange(libraryNotice_, std::nullopt); }
    const XTouchSurface& surface() const { return surface_; }
    const QString& contextKey() const { return contextKey_; }
    const std::optional<MidiEndpoint>& source() const { return source_; }
    const std::optional<MidiEndpoint>& destination() const { return dest_; }
    bool started() const { return started_; }
    bool feedbackTimerActive() const { return feedbackTimer_ != nullptr; }
    // Outside a test run every port; in one only the two virtual test ports
    // that belong to no device.
    bool endpointAllowed(const MidiEndpoint& endpoint) const;

signals:
    void enabledChanged();
    void preferredChanged();
    void protocolModeChanged();
    void channelChanged();
    void libraryChanged();
    void activeLayerChanged();
    void availableChanged();
    void deviceChanged();
    void midiMissingChanged();
    void mcStateChanged();
    void bankTextChanged();
    void modeTextChanged();
    void highlightedChanged();
    void touchingChanged();
    void onSurfaceChanged();
    void unknownChanged();

private:
    // Settings (XTouchControllerSettings.cpp).
    void loadSettings();
    void store(const QString& key, const QVariant& value);
    void assignLibrary(const XTouchLibrary& library);

    void rescan(bool reconnect);
    // `device` shows the chosen source when its connection holds, else none.
    void publishDevice(bool holds);
    void publishMissing();
    void received(const MIDIBytes& bytes);
    void send(const MIDIBytes& bytes);
    void sendLayer(int layer);
    void updateFeedbackTimer();
    void sync();
    void applyConfiguration(bool initialize);
    void clearUndo();
    bool anyTouched() const;
    void post(const MIDIBytes& bytes);
    void highlight();
    static GuiTask<void> endHighlight(QPointer<XTouchController> self, TaskToken token);

    template<class T, class Signal>
    void assign(Observed<T>& property, T value, Signal changed)
    {
        if (property.set(std::move(value)))
            emit(this->*changed)();
    }

    QSettings* settings_;
    std::unique_ptr<MidiBackend> backend_;
    const Clock* clock_;
    TaskTimer* highlightTimer_;
    bool testRun_;
    bool timers_;

    Observed<bool> enabled_{true};
    Observed<XTouchDeviceChoice> preferred_;
    Observed<XTouchProtocol> protocolMode_{XTouchProtocol::mc};
    Observed<int> channel_{0};
    Observed<XTouchLibrary> library_;
    Observed<int> activeLayer_{0};
    Observed<QStringList> available_;
    // The own names of the listed sources, in the same order.
    Observed<QStringList> sourceNames_;
    Observed<std::optional<QString>> device_;
    Observed<std::optional<MidiMissing>> midiMissing_;
    Observed<MCState> mcState_{MCState::unknown};
    Observed<QString> bankText_;
    Observed<QString> modeText_;
    Observed<bool> highlighted_{false};
    Observed<bool> touching_{false};
    QString contextKey_;
    std::optional<TaskToken> highlightTask_;
    Observed<QSet<Strip>> onSurface_;
    Observed<QStringList> unknown_;
    XTouchSurface surface_;
    QPointer<MixerSurfaceHost> host_;
    std::optional<QString> libraryNotice_;
    std::optional<MidiEndpoint> source_;
    std::optional<MidiEndpoint> dest_;
    // The chosen source's listed name, and the choice it was made under:
    // another choice by the user lets the device in use go.
    std::optional<QString> sourceName_;
    XTouchDeviceChoice choiceFor_;
    std::unique_ptr<QTimer> feedbackTimer_;
    // When the next full frame is due, on the controller's clock.
    std::optional<double> nextFullFrame_;
    QTimer* setupPoll_ = nullptr;
    bool started_ = false;
    bool dark_ = false;
    // The ports at the last look, to notice set-up changes.
    std::vector<MidiEndpoint> seenSources_;
    std::vector<MidiEndpoint> seenDestinations_;
    // Raised at every change of connection; input posted under an older
    // value belongs to the previous device and is dropped.
    std::atomic<uint64_t> generation_{0};
};
