// Proposal intake: what an AI tool's propose_changes call becomes. A request
// the assistant cannot take is refused as a whole; otherwise it opens a new
// batch, a scene save becomes the batch's first proposal, every change item
// goes through the change rules (FX type changes first, so that parameters
// of a slot know its new type) and the answer is one result per item.
#include "assistant/AIAssistant.h"

#include "assistant/DecimalText.h"
#include "console/SceneNumber.h"
#include "console/ConsoleName.h"
#include "console/Human.h"
#include "l10n/L10n.h"
#include "l10n/NameChangeText.h"
#include "model/MixerModel.h"
#include "x32/X32Address.h"
#include "xair/XR18Choices.h"

namespace {

const QString statusKey = QStringLiteral("status");
const QString whyKey = QStringLiteral("why");
const QString rejected = QStringLiteral("rejected");

QJsonObject refusal(const QString& why)
{
    return QJsonObject { { statusKey, rejected }, { whyKey, why } };
}

} // namespace

QJsonArray AIAssistant::propose(const QJsonArray& changes, const QString& reason,
                                const std::optional<QJsonObject>& scene)
{
    MixerModel* m = model();
    if (!m)
        return { refusal(L10n::text(QStringLiteral("앱 준비 안 됨"))) };
    if (muted_)
        return { refusal(L10n::text(QStringLiteral("사용자가 새 대화를 열어 이 요청은 멈춤 — 제안하지 마세요"))) };
    if (m->sceneLoading()) {
        return { refusal(
            L10n::text(QStringLiteral("씬 · 프리셋을 불러와 믹서를 다시 읽는 중 — 다 읽은 뒤 다시 읽고 제안하세요"))) };
    }

    if (reason.size() > maximumReasonChars) {
        return { refusal(L10n::text(QStringLiteral("reason 이 너무 김 ({0}자) — {1}자 안으로 줄여 다시 제안하세요"),
                                    reason.size(), maximumReasonChars)) };
    }
    if (changes.size() > maximumChanges) {
        return { refusal(L10n::text(QStringLiteral("changes 목록이 한 번에 받는 크기를 넘음 ({0} > {1}) — 나눠서 제안하세요"),
                                    changes.size(), maximumChanges)) };
    }

    // Used up even when nothing is proposed.
    const int batch = ++batchSeq_;
    int made = 0;
    replacedBatches_.clear();

    std::optional<QJsonObject> sceneResult;
    if (scene) {
        auto [result, saving] = sceneProposal(*scene, *m, reason);
        if (saving) {
            saving->batch = batch;
            if (autoApply() && m->status() == MixerModel::Status::connected && !m->sceneLoading()
                && perform(*m, *saving)) {
                markApplied(*saving, *m);
                saving->undoBlock = sceneNoUndo();
                result.insert(statusKey, QStringLiteral("applied"));
                result.insert(QStringLiteral("verification"), QStringLiteral("waiting_for_mixer_reply"));
            }
            replaceAndAppend(std::move(*saving));
            ++made;
        }
        sceneResult = std::move(result);
    }

    // FX type changes first, each group in the AI's order.
    std::vector<qsizetype> order;
    for (int typeFirst = 1; typeFirst >= 0; --typeFirst) {
        for (qsizetype i = 0; i < changes.size(); ++i) {
            const QJsonValue path = changes.at(i).toObject().value(QStringLiteral("path"));
            if ((path.isString() && isFXType(path.toString())) == bool(typeFirst))
                order.push_back(i);
        }
    }

    const Human::FXTypeLookup fxType = slotTypeLookup(*m);
    QHash<int, int64_t> newTypes;
    QSet<int> badTypeSlots;
    std::vector<std::optional<QJsonObject>> results(size_t(changes.size()));
    for (const qsizetype i : order) {
        const QJsonValue entry = changes.at(i);
        const QJsonObject item = entry.toObject();
        const QJsonValue pathValue = item.value(QStringLiteral("path"));
        if (!entry.isObject() || !pathValue.isString() || !item.contains(QStringLiteral("value"))) {
            results[size_t(i)] = refusal(L10n::text(QStringLiteral("path · value 필요")));
            continue;
        }
        QString path = pathValue.toString();
        // An X32 address in the console's own form, for a value the model
        // keeps in the application's form.
        if (m->profile().isX32() && !valued(*m, path) && !path.startsWith(QLatin1String("/headamp/"))) {
            const QString app = X32::app(path);
            if (app != path && X32::wire(app) == path && valued(*m, app))
                path = app;
        }
        const Decision decision = change(path, item.value(QStringLiteral("value")), item, *m, batch, reason, fxType,
                                         newTypes, badTypeSlots);
        if (isFXType(path) && decision.result.value(statusKey).toString() == rejected) {
            if (const std::optional<int> slot = fxSlot(path))
                badTypeSlots.insert(*slot);
        }
        results[size_t(i)] = decision.result;
        if (decision.made)
            ++made;
    }

    if (made > 0) {
        batchReason_.edit([&](QHash<int, QString>& reasons) { reasons.insert(batch, reason); });
        appendMessage(QStringLiteral("proposal"), QString::number(batch));
        noteReplacedCards(batch);
        if (autoApply()) {
            for (const Proposal& p : pending_.peek()) {
                if (p.batch == batch && p.waitType && !p.applied) {
                    scheduleDeferred(1);
                    break;
                }
            }
            scheduleVerify(batch, 1);
        }
    }

    QJsonArray out;
    if (sceneResult)
        out.append(*sceneResult);
    for (const std::optional<QJsonObject>& result : results)
        out.append(result ? *result : QJsonObject { { statusKey, rejected } });
    noteRefusals(batch, made > 0, out);
    return out;
}

std::pair<QJsonObject, std::optional<AIAssistant::Proposal>>
AIAssistant::sceneProposal(const QJsonObject& scene, MixerModel& model, const QString& reason)
{
    // The number is the console's own, as the Scenes sheet and the desk
    // show it (from 0 on the X32); the model keeps its slot.
    const bool x32 = model.profile().isX32();
    const QJsonValue slotValue = scene.value(QStringLiteral("slot"));
    const std::optional<int64_t> number = wholeNumber(slotValue);
    const std::optional<int> slot = number ? SceneNumber::slotOf(x32, *number) : std::nullopt;
    const QString sceneKey = QStringLiteral("scene_save");
    if (!slot) {
        QJsonObject result = refusal(L10n::text(TranslationText {
            QStringLiteral("씬 번호는 {0}~{1}"),
            { QString::number(SceneNumber::lowest(x32)), QString::number(SceneNumber::highest(x32)) } }));
        result.insert(sceneKey, scene.contains(QStringLiteral("slot")) ? slotValue : QJsonValue(QStringLiteral("?")));
        return { result, std::nullopt };
    }
    const QString slotText = QString::number(*number);

    // Both families keep scene names under the X Air form of the address.
    const QString address = XR18::snapName(*slot);
    const ParamBox* cell = valued(model, address);
    if (!cell) {
        model.refreshSnapshots();
        QJsonObject result = refusal(L10n::text(TranslationText {
            QStringLiteral("씬 {0}번 이름을 아직 못 읽음 — scene_list 로 빈 칸을 확인하고 다시"), { slotText } }));
        result.insert(sceneKey, int(*number));
        return { result, std::nullopt };
    }

    const QString existing = cell->peek()->isString() ? cell->peek()->text() : QString();
    const QJsonValue overwriteValue = scene.value(QStringLiteral("overwrite"));
    const bool overwrite = overwriteValue.isBool() && overwriteValue.toBool();
    if (!existing.isEmpty() && !overwrite) {
        QJsonObject result = refusal(L10n::text(TranslationText {
            QStringLiteral("씬 {0}번에 '{1}' 이 있음 — 빈 칸(scene_list firstEmpty)에 저장. 덮어쓰기는 사용자가 그 번호를 "
                           "말했을 때만 overwrite: true"),
            { slotText, existing } }));
        result.insert(sceneKey, int(*number));
        return { result, std::nullopt };
    }

    const QJsonValue nameValue = scene.value(QStringLiteral("name"));
    // The name as every road writes one: no control, direction or
    // line-break characters. One the console cannot store as it is (too
    // long, or outside its characters) is refused with the table's reason,
    // never cut or changed behind the tool's back.
    const QString given = nameValue.isString() ? nameValue.toString() : QString();
    QString name = ConsoleName::asWritten(given);
    if (name.isEmpty())
        name = QStringLiteral("BEFORE AI");
    if (const std::optional<QString> why = ConsoleName::refusal(ConsoleName::Kind::scene, name, model.profile())) {
        QJsonObject result = refusal(L10n::displayStored(*why));
        result.insert(sceneKey, int(*number));
        return { result, std::nullopt };
    }

    Proposal p;
    p.path = address;
    p.arg = OSC::Arg::s(name);
    p.before = existing.isEmpty() ? QStringLiteral("빈 슬롯") : existing;
    p.beforeWords = existing.isEmpty();
    p.after = name;
    p.reason = reason;
    p.session = model.session();
    p.beforeArg = *cell->peek();
    p.scene = int(*slot);
    p.sceneOverwrite = overwrite;
    // Kept in the source language: the card shows it in the language of the
    // moment, and a language switch changes it at once.
    p.label = L10n::render(QStringLiteral("씬 저장 · {0}번"), { slotText });

    QJsonObject result {
        { sceneKey, int(*number) },
        { QStringLiteral("name"), name },
        { QStringLiteral("before"), p.shownBefore() },
        { statusKey, L10n::text(QStringLiteral("pending (사용자 적용 대기 — 다른 값보다 먼저 저장)")) },
    };
    // White space and line breaks at the ends go as any scene name's do;
    // what the name rule changed inside is said, to the AI and on the card.
    if (const std::optional<QString> renamed = NameChangeText::forTool(given.trimmed(), name)) {
        result.insert(whyKey, *renamed);
        p.givenName = given.trimmed();
    }
    return { result, std::move(p) };
}

QString AIProposal::shownBefore() const
{
    return beforeWords ? L10n::displayStored(before) : before;
}

void AIAssistant::noteReplacedCards(int batch)
{
    // A card whose every waiting change a newer proposal took over would
    // show nothing: its place in the conversation says so.
    QSet<int> emptied;
    for (const int replaced : std::exchange(replacedBatches_, {})) {
        if (replaced != batch && batchProposals(replaced).empty())
            emptied.insert(replaced);
    }
    if (emptied.isEmpty())
        return;
    // Their cards, found from the newest line back: a proposal mostly takes
    // over from a recent one, and the lines before it are not walked.
    std::vector<QUuid> cards;
    const std::vector<Message>& lines = messages_.peek();
    for (auto line = lines.rbegin(); line != lines.rend() && !emptied.isEmpty(); ++line) {
        if (line->role != QLatin1String("proposal"))
            continue;
        const std::optional<int> shown = decimalInt(line->text);
        if (shown && emptied.remove(*shown))
            cards.push_back(line->id);
    }
    const QString note = L10n::text(QStringLiteral("대기하던 제안이 같은 주소의 새 제안으로 바뀜"));
    for (const QUuid& card : cards) {
        editMessage(card, [&](Message& line) {
            line.role = QStringLiteral("tool");
            line.text = note;
        });
    }
}
