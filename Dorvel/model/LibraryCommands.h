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
// again half a second later, and what the console answered to each: done,
// refused, or nothing within `answerWait`. Each command carries the
// transfer epoch of the moment the user asked for it; one asked for another
// connection or console state sends nothing.
class LibraryCommands : public QObject {
    Q_OBJECT
public:
    // What a channel or effects entry is recalled onto or saved from.
    struct Target {
        std::optional<int64_t> select; // the strip's select index; none: no strip
        int scopeMask = 0;             // the channel recall's parts, bit 0 first
        int fxSlot = 1;                // from 1
    };
    enum class Command { load, save, remove };
    enum class Answer { done, refused, none }; // none: no answer within answerWait
    // The console's answer to one command: which command, to which entry.
    struct Outcome {
        X32::Lib lib = X32::Lib::ch;
        int entry = 0;
        Command command = Command::save;
        Answer answer = Answer::done;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };
    // How long a command waits for the console's answer before it is told
    // as unanswered: far beyond a console's turn on a working network.
    static constexpr double answerWait = 3.0;

    explicit LibraryCommands(MixerModel& model, QObject* parent = nullptr);

    // Where the re-read is timed (the event loop unless a test sets one).
    void setTaskTimer(TaskTimer* timer) { timer_ = timer; }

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
    // The last command sent was answered, or was not within answerWait.
    // Only the latest command is told: a newer one takes its place.
    void answered(const LibraryCommands::Outcome& outcome);

private:
    // A command sent and not yet answered.
    struct Sent {
        X32::Lib lib;
        int entry = 0;
        QString name;
        Command command = Command::save;
        int64_t epoch = 0;
        uint64_t number = 0;
    };
    void sent(Sent command);
    void readAgain(X32::Lib lib, int entry);
    void heard(const QString& address, const OSC::Args& args);
    TaskTimer& timer() const;

    MixerModel& model_;
    TaskTimer* timer_ = nullptr;
    std::optional<Sent> sent_;
    uint64_t sentCount_ = 0;
};
