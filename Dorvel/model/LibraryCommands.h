#pragma once

#include "x32/X32Scenes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class MixerModel;
class TaskTimer;

// The commands of the X32 family's preset libraries kept in the console:
// recall, save and delete of an entry through the model, the entry read
// again half a second later, and what the console answered to a save or a
// delete. Each command carries the transfer epoch of the moment the user
// asked for it; one asked for another connection or console state sends
// nothing.
class LibraryCommands : public QObject {
    Q_OBJECT
public:
    // What a channel or effects entry is recalled onto or saved from.
    struct Target {
        std::optional<int64_t> select; // the strip's select index; none: no strip
        int scopeMask = 0;             // the channel recall's parts, bit 0 first
        int fxSlot = 1;                // from 1
    };
    // The console's answer to a save or delete.
    struct Outcome {
        int entry = 0;
        bool save = false; // else a delete
        bool done = false; // else refused
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    explicit LibraryCommands(MixerModel& model, QObject* parent = nullptr);

    // Where the re-read is timed (the event loop unless a test sets one).
    void setTaskTimer(TaskTimer* timer) { timer_ = timer; }

    // The typed name as the console stores it.
    static QString storedName(const QString& typed);
    // Why the console cannot store the typed name (untranslated); none when it can.
    std::optional<QString> nameRefusal(const QString& typed) const;

    // Asks the console for every entry of `lib`.
    void read(X32::Lib lib) const;
    // Each sends its command and reads the entry again 0.5 s later, unless
    // the transfer epoch moved since `epoch` (or, for a save, the console
    // cannot store the name); false: nothing was sent or scheduled.
    bool load(X32::Lib lib, int entry, const Target& target, int64_t epoch);
    bool save(X32::Lib lib, int entry, const QString& typed, const Target& target, int64_t epoch);
    bool remove(X32::Lib lib, int entry, int64_t epoch);

signals:
    // The console answered the last save or delete of this epoch.
    void answered(const LibraryCommands::Outcome& outcome);

private:
    void readAgain(X32::Lib lib, int entry);
    void heard(const QString& address, const OSC::Args& args);

    MixerModel& model_;
    TaskTimer* timer_ = nullptr;
    // A save or delete sent and not yet answered.
    struct Sent {
        X32::Lib lib;
        int entry = 0;
        QString name;
        bool save = false;
        int64_t epoch = 0;
    };
    std::optional<Sent> sent_;
};
