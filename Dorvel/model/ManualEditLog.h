#pragma once

#include "console/MixerProfile.h"
#include "observation/Observation.h"
#include "osc/OSC.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

class QTimer;

// What the manual-edit log needs to see of the mixer model. The model is
// adapted to it (MixerEditHost); tests use a fake.
class ManualEditHost {
public:
    // The parts of one parameter cell the log compares with.
    struct Cell {
        std::optional<OSC::Arg> v;     // the value shown
        std::optional<OSC::Arg> wrote; // the write still outstanding
        std::optional<OSC::Arg> heard; // the value last heard from the console
    };

    virtual ~ManualEditHost() = default;

    virtual int64_t session() const = 0;
    virtual int64_t syncGen() const = 0;
    virtual int64_t headampMapGen() const = 0;
    virtual int64_t transferEpoch() const = 0;
    // 0 where the slot has no revision yet.
    virtual int64_t fxRevision(int slot) const = 0;
    virtual const MixerProfile& profile() const = 0;
    // The link reports connected.
    virtual bool connected() const = 0;
    virtual bool sceneLoading() const = 0;
    // Reading a cell may create it (with no value) and registers observation.
    virtual Cell cell(const QString& address) = 0;
    // The write of the address was given up unconfirmed.
    virtual bool unconfirmed(const QString& address) const = 0;
    // The write gate.
    virtual void put(const QString& address, const OSC::Arg& value) = 0;
    // A modal sheet of the model is open.
    virtual bool sheetOpen() const = 0;
    // Wall-clock seconds.
    virtual double now() const = 0;
    // The current input event is a drag with the left mouse button.
    virtual bool leftMouseDragging() const;
    // The value of an address as the controls show it.
    virtual QString valueText(const QString& address, double value) const;
    // Translation of a Korean source text into the user's language.
    virtual QString translate(const QString& text) const { return text; }
};

// One step of undo for values the user just changed by hand on a continuous
// control. Only float values are undoable; a new action replaces the previous
// entry; there is no redo. The log refuses rather than guesses: while the
// user is still adjusting, until the console confirmed the edit, after anyone
// else changed a value since, or after the connection, the sync, the headamp
// map, a long transfer or an FX slot's revision changed.
//
// The model calls the hooks at fixed points of its write and receive paths:
//   - `programmaticWrite` right before every write that is not a hand edit
//     (it drops an undo entry or pending restore that holds the address);
//   - `willWrite` / `didWrite` around the gate write of a hand edit, the only
//     writes that are recorded;
//   - `received` for every incoming value the model stores into a cell;
//   - `clear` when the connection changes or the console loads a whole state.
// Until a host is attached the hooks record nothing.
class ManualEditLog : public QObject {
    Q_OBJECT
public:
    struct Change {
        OSC::Arg before; // value before the first edit of the action, snapped
        OSC::Arg after;  // latest value written by the action, snapped
        friend bool operator==(const Change&, const Change&) = default;
    };

    struct Entry {
        int64_t session = 0;
        int64_t sync = 0;
        int64_t mapping = 0;
        int64_t epoch = 0;
        std::map<int, int64_t> fx;
        std::map<QString, Change> changes; // ordered by address
        double last = 0;
        bool invalid = false;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    enum class State { empty, editing, awaitingMixer, changedSince, stale, ready, verifyingUndo, undone, undoUnconfirmed };

    // How long a single edit stays open for the next one of the same address,
    // and for one of another address.
    static constexpr double sameAddressWindow = 0.55;
    static constexpr double otherAddressWindow = 0.025;
    static constexpr int settleMilliseconds = 550;

    explicit ManualEditLog(QObject* parent = nullptr);
    ~ManualEditLog() override;

    // The model the hooks and the host-less overloads work on; none detaches.
    void attach(ManualEditHost* host) { host_ = host; }
    ManualEditHost* host() const { return host_; }

    // ---- hooks of the model's write and receive paths ----------------------
    virtual void programmaticWrite(const QString& address);
    virtual void willWrite(const QString& address, const OSC::Arg& value);
    virtual void didWrite(const QString& address, const OSC::Arg& value, bool accepted);
    virtual void received(const QString& address, const OSC::Arg& value);
    virtual void clear(bool keepingGestures);

    // ---- observed state (reads register observation) -----------------------
    const std::optional<Entry>& entry() const;
    const std::optional<Entry>& restoring() const;
    int64_t revision() const;
    // Notifies only when the value differs.
    void setRevision(int64_t value);
    Observable& observable() const { return observable_; }

    // Open gestures; their owners add and remove names (see `begin`, `finish`).
    QSet<QString> gestures;
    bool collecting() const { return collecting_; }
    bool settlePending() const;

    void record(const QString& address, const OSC::Arg& before, const OSC::Arg& after, ManualEditHost& model, double now);
    void begin(const QString& name);
    void finish();
    void endMouseGestures();

    State state(ManualEditHost& model) const;
    QString help(ManualEditHost& model) const;
    bool undo(ManualEditHost& model);
    // The same on the attached host; empty / the empty help / false without one.
    State state() const;
    QString help() const;
    bool undo();

    // A hand edit written through `model.put` between the two hooks.
    void manualWrite(ManualEditHost& model, const QString& address, const OSC::Arg& value);

    // Whether an entry's stamps still match the model.
    static bool valid(const Entry& entry, const ManualEditHost& model);
    static QString stateHelp(State state);

    // Runs the pending settle action at once, as if its timer had fired.
    void runSettle();

signals:
    void entryChanged();
    void restoringChanged();
    void revisionChanged(qint64 revision);

private:
    struct Pending {
        QString address;
        OSC::Arg before;
        OSC::Arg after;
    };

    void beginWrite(ManualEditHost& model, const QString& address, const OSC::Arg& value);
    void endWrite(ManualEditHost& model, const QString& address, const OSC::Arg& value);
    void bump();
    void cancelSettle();
    void startSettle();
    void settled();
    void setEntry(std::optional<Entry> entry);
    void setRestoring(std::optional<Entry> entry);

    ManualEditHost* host_ = nullptr;
    std::optional<Entry> entry_;
    std::optional<Entry> restoring_;
    int64_t revision_ = 0;
    bool collecting_ = false;
    std::optional<Pending> pending_;
    QTimer* settle_ = nullptr;
    mutable Observable observable_;
};
