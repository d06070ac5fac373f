#pragma once

#include "console/Strip.h"
#include "osc/OSC.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

// The plain records the AI assistant keeps: transcript lines, waiting
// requests and proposed console changes with the bookkeeping of their apply,
// verification and undo. `AIAssistant` names them as its nested types
// (`AIAssistant::Proposal` …); they live here so that the session memory can
// read them without the assistant's header.

// One line of the chat transcript.
struct AIMessage {
    QUuid id = QUuid::createUuid();
    // "user", "assistant", "tool" (an application notice or tool activity),
    // "proposal" (a batch card; `text` holds the batch number in decimal),
    // "failure" (the error of a failed request that another request
    // followed; `AIAssistant::parkedRequests` keeps the request).
    QString role;
    QString text;
    // An answer a failing turn cut short: its row marks it so, in the
    // language of the moment (`AIAssistant::shownText`).
    bool unfinished = false;
    friend bool operator==(const AIMessage&, const AIMessage&) = default;
};

// A user request waiting for its turn. Everything the turn needs is taken
// when the user sends it; session and syncGen are absent without a model.
struct AIQueuedRequest {
    QUuid id = QUuid::createUuid();
    QString text;
    std::optional<QString> context;
    std::optional<QString> venueContext;
    std::optional<int64_t> session;
    std::optional<int64_t> syncGen;
    friend bool operator==(const AIQueuedRequest&, const AIQueuedRequest&) = default;
};

// The change items of one proposal that the change rules refused: how
// many, and each reason given (translated text) with how many items it
// refused, in the order the reasons first came.
struct AIRefusal {
    struct Reason {
        QString why;
        int count = 0;
        friend bool operator==(const Reason&, const Reason&) = default;
    };
    int count = 0;
    std::vector<Reason> reasons;
    // Counts one more refused item for its reason.
    void add(const QString& why)
    {
        ++count;
        for (Reason& reason : reasons) {
            if (reason.why == why) {
                ++reason.count;
                return;
            }
        }
        reasons.push_back({ why, 1 });
    }
    // The reason of the first refused item; empty without one.
    QString firstWhy() const { return reasons.empty() ? QString() : reasons.front().why; }
    friend bool operator==(const AIRefusal&, const AIRefusal&) = default;
};

// Verification state of an applied proposal.
enum class AICheck : uint8_t {
    waiting,     // applied, outcome not yet known
    ok,          // the console holds the written value
    unconfirmed, // no confirming reply, or the connection/sync/scene state changed first
    lost,        // the console still reports the value it had before
    changed,     // written again since, or the console reports another value
};

// Undo progress of an applied proposal.
enum class AIUndoState : uint8_t {
    none,        // not undone
    sending,     // the restore was written and awaits its verification
    done,        // the console reports the old value again
    unconfirmed, // no confirming reply, or the state changed before the check
    failed,      // written again since, or the console reports another value
};

// One proposed change of one console address (application address form).
struct AIProposal {
    QUuid id = QUuid::createUuid();
    QString path;
    OSC::Arg arg;
    QString before;  // human text of the value before the change
    // `before` is the program's own words ("빈 슬롯"), kept in the source
    // language so that the card follows a language switch; a value or a
    // name the console holds is shown as it is.
    bool beforeWords = false;
    QString after;   // human text of the proposed value; the name for a scene save
    QString reason;  // the AI's reason for the batch
    int64_t session = 0;
    bool applied = false;
    std::optional<OSC::Arg> beforeArg;
    std::optional<QDateTime> appliedAt;
    int batch = 0;
    bool included = true;
    AICheck check = AICheck::waiting;
    std::vector<Strip> haUsers;     // preamp addresses: the strips it fed when proposed
    std::optional<int64_t> haGen;   // preamp addresses: the headamp-map generation then
    int64_t syncGen = 0;            // the model's syncGen at the last write
    double wroteAt = 0;             // clock seconds of the last write
    double touchMark = 0;           // the cell's `touched` right after that write
    int heardMark = 0;              // the cell's `heardChanges` at that write
    bool resent = false;
    std::optional<OSC::Arg> confirmed;
    AIUndoState undo = AIUndoState::none;
    std::optional<QString> undoBlock;
    std::optional<int> scene;       // slot of a scene save (1-based)
    bool sceneOverwrite = false;
    bool userAsked = false;
    std::optional<int64_t> waitType;
    std::optional<QString> label;
    // A name the name rule changed: the name as the AI gave it, so that the
    // card says what was taken out of it, and why, applied or not.
    std::optional<QString> givenName;
    friend bool operator==(const AIProposal&, const AIProposal&) = default;
    // `before` as the card shows it, in the language of the moment.
    QString shownBefore() const;
};
