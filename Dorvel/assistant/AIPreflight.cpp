// The gate before an AI proposal: a fresh read of every value the proposal
// relies on, answered "reading" until the console has replied, then either
// go-ahead or a refusal with the current values.
#include "assistant/AISessionMemory.h"

#include "assistant/AIAssistant.h"
#include "assistant/DecimalText.h"
#include "console/Human.h"
#include "model/MixerModel.h"
#include "x32/X32Address.h"
#include "xair/XR18Choices.h"

#include <QJsonDocument>
#include <QSet>

#include <cmath>

namespace {

QJsonObject failure(const QString& error)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), error } };
}

// Sorted keys (QJsonObject keeps them sorted) and no white space: identical
// requests give identical keys. Numbers that JSON cannot carry fail it.
std::optional<QByteArray> requestKey(const QJsonArray& changes, const std::optional<QJsonObject>& scene)
{
    // The scene is added only when there is one, so a request without a scene and one with an
    // empty scene object get different keys.
    QJsonObject key { { QStringLiteral("changes"), changes } };
    if (scene)
        key.insert(QStringLiteral("scene"), *scene);
    QByteArray bytes = QJsonDocument(key).toJson(QJsonDocument::Compact);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// A cell that exists but holds no value is treated like a missing one, so callers may dereference
// `peek()` on a non-null result.
const ParamBox* valued(MixerModel& model, const QString& address)
{
    const ParamBox* cell = model.existingBox(address);
    return cell && cell->peek() ? cell : nullptr;
}

// The address a request names, in the form the model keeps it under.
QString normalised(MixerModel& model, const QString& requested)
{
    if (valued(model, requested) || !model.profile().isX32())
        return requested;
    // The application form is used only when it converts back to exactly the requested text; an
    // address that fails the round trip stays as it was asked.
    const QString app = X32::app(requested);
    return X32::wire(app) == requested ? app : requested;
}

bool changedSince(const AISessionMemory::ReadGate& read, const QString& address, const OSC::Arg& expected,
                  const ParamBox* cell)
{
    if (!cell)
        return true;
    // The value last heard and the value the model holds must both equal the expected one; a match
    // in only one of them counts as a change.
    if (cell->heard != std::optional<OSC::Arg>(expected) || cell->peek() != std::optional<OSC::Arg>(expected))
        return true;
    // An unequal `touched` mark counts as a change even when the value is the same again, as after
    // a move away and back during the read.
    const auto touched = read.touched.constFind(address);
    return touched == read.touched.constEnd() || *touched != cell->touched;
}

} // namespace

// Meant to be called again with the same request: the first call opens a gate and asks the mixer,
// later calls find that gate by its key and judge the replies. No value means go ahead, which is
// also the answer outside a turn; an object means the proposal must not proceed yet or at all.
std::optional<QJsonObject> AISessionMemory::preflight(const QJsonArray& changes, const std::optional<QJsonObject>& scene,
                                                      MixerModel& model, double now)
{
    if (!turn_)
        return std::nullopt;
    const std::optional<QByteArray> key = requestKey(changes, scene);
    if (!key)
        return failure(QStringLiteral("Invalid proposal"));
    const QJsonObject reading { { QStringLiteral("ok"), true }, { QStringLiteral("reading"), true },
                                { QStringLiteral("requestID"), turnText() } };
    const bool ready = model.status() == MixerModel::Status::connected && !model.sceneLoading();

    const auto pending = reads_.find(*key);
    if (pending != reads_.end()) {
        const ReadGate& read = pending->second;
        // A gate holds only for the connection session and sync generation it was opened in. It is
        // dropped here, so the same request sent again starts a new read.
        if (read.session != model.session() || read.sync != model.syncGen() || !ready) {
            reads_.erase(pending);
            return failure(QStringLiteral("Mixer connection/state changed. No changes were sent. Read again."));
        }
        bool waiting = false;
        for (auto it = read.expected.constBegin(); it != read.expected.constEnd(); ++it) {
            const ParamBox* cell = model.existingBox(it.key());
            // Strictly later than the request: a value heard at the very moment of asking does not
            // count as the reply. One unanswered address keeps the whole gate waiting.
            if (!cell || cell->heardAt <= read.at) {
                waiting = true;
                break;
            }
        }
        if (!waiting) {
            QJsonObject current;
            for (auto it = read.expected.constBegin(); it != read.expected.constEnd(); ++it) {
                const ParamBox* cell = model.existingBox(it.key());
                if (changedSince(read, it.key(), it.value(), cell)) {
                    current.insert(it.key(), Human::describe(it.key(), cell ? cell->heard : std::nullopt,
                                                             AIAssistant::slotTypeLookup(model), model.profile()));
                }
            }
            // A gate serves one verdict, so an identical request after this one reads afresh.
            // `read` refers into the erased entry and must not be used below.
            reads_.erase(pending);
            if (current.isEmpty())
                return std::nullopt;
            // `note` replaces a record with the same key, so a new id keeps each blocked proposal
            // as its own record.
            note(QStringLiteral("PROPOSAL BLOCKED: current mixer values changed since the AI read them. Re-read and "
                                "reconsider."),
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            const QJsonObject rejected {
                { QStringLiteral("status"), QStringLiteral("rejected") },
                { QStringLiteral("why"), QStringLiteral("Mixer values changed. Nothing was applied. Call strip_detail / "
                                                        "fx_detail again and reconsider the proposal using these "
                                                        "current values.") },
            };
            return QJsonObject { { QStringLiteral("ok"), true },
                                 { QStringLiteral("refreshRequired"), true },
                                 { QStringLiteral("currentValues"), current },
                                 { QStringLiteral("result"), QJsonArray { rejected } } };
        }
        // Tested after the replies, so a full set that came late still gets its verdict. No timer
        // runs here; the timeout is noticed when the request is repeated.
        if (now - read.at >= readTimeout) {
            reads_.erase(pending);
            note(QStringLiteral("FRESH READ FAILED: no current mixer reply. No proposal from this request was applied."),
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            return failure(QStringLiteral("Fresh mixer read timed out. No changes were sent."));
        }
        return reading;
    }

    if (!ready)
        return failure(QStringLiteral("Mixer is not ready. No changes were sent."));
    // Gates whose request is never repeated stay counted until a new turn, a scene change or a
    // reset clears them.
    if (int(reads_.size()) >= readLimit)
        return failure(QStringLiteral("Too many pending reads. Retry after earlier reads finish."));

    // A new FX type resets its slot's parameters: reading them proves nothing.
    QSet<int> retyped;
    QStringList paths;
    for (const QJsonValue& change : changes) {
        const QJsonValue path = change.toObject().value(QStringLiteral("path"));
        if (!path.isString())
            continue;
        paths << path.toString();
        if (AIAssistant::isFXType(path.toString())) {
            if (const std::optional<int> slot = AIAssistant::fxSlot(path.toString()))
                retyped.insert(*slot);
        }
    }

    QStringList addresses;
    // A second pass, so that the slots in `retyped` are complete: a parameter of slot 2 is skipped
    // even when it is listed before the change that gives slot 2 a new type.
    for (const QString& requested : std::as_const(paths)) {
        const QString address = normalised(model, requested);
        if (const auto par = AIAssistant::fxPar(address); par && retyped.contains(par->first))
            continue;
        if (!valued(model, address) || AIAssistant::isSceneCommand(address))
            continue;
        addresses << address;
    }
    if (scene) {
        const std::optional<int64_t> slot = wholeNumber(scene->value(QStringLiteral("slot")));
        const int64_t last = model.profile().isX32() ? 100 : 64;
        // For a scene save, the name now in the target slot is what gets checked. Slot 80 is in
        // range on an X32 and left out on other profiles.
        if (slot && *slot >= 1 && *slot <= last && valued(model, XR18::snapName(*slot)))
            addresses << XR18::snapName(*slot);
    }

    ReadGate read;
    read.at = now;
    read.session = model.session();
    read.sync = model.syncGen();
    QStringList asked;
    for (const QString& address : std::as_const(addresses)) {
        // Two spellings can normalise to one address, which is then expected and asked for once.
        if (read.expected.contains(address))
            continue;
        const ParamBox* cell = valued(model, address);
        const auto seen = observed_.constFind(address);
        // What the AI saw this turn wins over the model's present value. If it read 0.5 and the
        // model has since moved to 0.75, 0.5 is expected, so a reply of 0.75 blocks the proposal.
        if (seen != observed_.constEnd())
            read.expected.insert(address, *seen);
        else if (cell)
            read.expected.insert(address, *cell->peek());
        else
            continue;
        read.touched.insert(address, cell ? cell->touched : 0.0);
        asked << address;
    }
    // With nothing to compare, no gate is opened and the proposal goes ahead at once.
    if (read.expected.isEmpty())
        return std::nullopt;
    reads_.emplace(*key, std::move(read));
    // `read` has been moved into the map, so the addresses come from `asked`. Without a link
    // nothing is asked, and the gate is left to run into its timeout unless the values are heard
    // some other way.
    if (MixerLinkPort* link = model.link())
        link->ask(asked);
    return reading;
}
