#pragma once

#include "assistant/AIRecords.h"
#include "console/MixerProfile.h"
#include "osc/OSC.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class MixerModel;
class ParamBox;

// What the AI did and saw during this run of the application, as short
// English records addressed to the AI: its proposals and their fate, scene
// loads and values changed by other hands. The summary goes in front of
// every turn and into the control server's status reply. The memory also
// keeps the values the AI last saw, so that a proposal built on a stale
// read is stopped (`preflight`). Never saved; GUI thread only.
class AISessionMemory {
public:
    struct Entry {
        // A proposal's id (upper-case UUID text), "external:" + address, or
        // a fresh UUID text for scene changes and preflight notices.
        QString key;
        QString text;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // A fresh read the preflight waits for.
    struct ReadGate {
        double at = 0;       // clock seconds when the read was asked
        int64_t session = 0; // the model's session then
        int64_t sync = 0;    // the model's syncGen then
        QHash<QString, OSC::Arg> expected; // the values the proposal relies on
        QHash<QString, double> touched;    // each address's `touched` then
    };

    static constexpr int capacity = 64;
    static constexpr int textLimit = 320;
    static constexpr int summaryEntries = 24;
    static constexpr int summaryLimit = 10000;
    static constexpr int readLimit = 8;
    static constexpr double readTimeout = 10.0;

    AISessionMemory();

    const QUuid& id() const { return id_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::optional<QUuid>& turn() const { return turn_; }
    // The turn as the "requestID" the tools send back; empty without a turn.
    QString turnText() const;
    // The values the memory last took from the console, by address.
    QHash<QString, OSC::Arg> baseline() const;
    const QHash<QString, OSC::Arg>& observed() const { return observed_; }
    bool omitted() const { return omitted_; }
    const std::map<QByteArray, ReadGate>& reads() const { return reads_; }

    // Adds a record, replacing one with the same key; the oldest go beyond 64.
    void note(const QString& text, const QString& key);
    // Records every change between two states of the assistant's proposals.
    void observe(const std::vector<AIProposal>& before, const std::vector<AIProposal>& after);
    // A scene or preset was loaded in bulk: what the AI knew is void.
    void sceneChanged(const QString& text);
    void reset();
    // Starts an AI turn: the note for its prompt, none without a model.
    std::optional<QString> beginTurn(MixerModel* model, const std::vector<AIProposal>& proposals);
    // The control server reported these addresses' values to the AI.
    void rememberRead(const QStringList& paths, MixerModel& model);
    // Takes the console's current values as the new baseline, recording the
    // changes no applied proposal explains.
    void reconcile(MixerModel& model, const std::vector<AIProposal>& proposals);
    QString summary() const;

    // The gate before a proposal reaches the assistant: none to go ahead,
    // else the reply to send back (a fresh read under way, the values that
    // changed, or why nothing was sent). `changes` is the request's list of
    // change objects, `scene` its "scene_save" object; `now` is clock seconds.
    std::optional<QJsonObject> preflight(const QJsonArray& changes, const std::optional<QJsonObject>& scene,
                                         MixerModel& model, double now);

    // A proposal's record text.
    static QString describe(const AIProposal& proposal);

private:
    QUuid id_;
    std::vector<Entry> entries_;
    std::optional<QUuid> turn_;
    // What the last whole reconcile looked at, so the next can look only at
    // the changes since: the model, its profile, its journal's revision then,
    // its address list (which follows the effect types) and the addresses
    // the baseline follows, each once in that list's order, with the
    // model's cell of each once it has one.
    struct Reconciled {
        QPointer<const MixerModel> model; // null once that model is gone
        MixerProfile profile;
        int64_t revision = 0;
        QStringList list;
        QStringList addresses;
        QHash<QString, qsizetype> positions;
        std::vector<const ParamBox*> cells;
    };
    std::optional<Reconciled> reconciled_;
    // The values the memory last took from the console, placed like
    // `reconciled_->addresses`: a whole look after a recall then walks two
    // arrays side by side instead of looking every address up.
    std::vector<std::optional<OSC::Arg>> baseline_;
    // The values a reconcile finds changed that no applied proposal
    // explains: only the last `capacity` are kept (all the memory can hold),
    // in a ring, the rest counted, so that a scene recall costs what the
    // memory keeps.
    class Outside {
    public:
        explicit Outside(const std::vector<AIProposal>& proposals);
        // The value at `position` of the address list changed.
        void found(qsizetype position, const QString& address, const ParamBox& cell, const OSC::Arg& before,
                   const OSC::Arg& current);

        struct Change {
            qsizetype position = 0;
            OSC::Arg before;
            OSC::Arg current;
        };
        // The last `n` kept, oldest first.
        std::vector<Change> last(size_t n) const;
        size_t count = 0;

    private:
        QHash<QString, std::vector<const AIProposal*>> applied_;
        std::vector<Change> ring_;
        size_t next_ = 0;
    };
    // Follows the model's address list, carrying the baseline over when the
    // list changed; true when the baseline is placed like the list.
    void follow(MixerModel& model);
    void reconcileAll(MixerModel& model, Outside& outside);
    void compare(qsizetype position, MixerModel& model, Outside& outside);
    void noteOutside(Outside& outside, MixerModel& model);
    QHash<QString, OSC::Arg> observed_;
    bool omitted_ = false;
    std::map<QByteArray, ReadGate> reads_;
};
