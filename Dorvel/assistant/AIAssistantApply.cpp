// Writing approved proposals to the console: the last checks against the
// live console, the writes themselves (always outside the user's undo), and
// the FX-type deferral that holds parameters of a new effect until the
// console runs it.
#include "console/SceneNumber.h"
#include "assistant/AIAssistant.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

namespace {

// Delay between deferral passes, and the last pass: a parameter of a new
// effect is given about six seconds to appear.
constexpr double deferSpacing = 0.4;
constexpr int deferLastPass = 15;

} // namespace

bool AIAssistant::holdsAlready(const MixerModel& model, const Proposal& p)
{
    const ParamBox* cell = valued(model, p.path);
    return !p.scene && cell && *cell->peek() == p.arg;
}

void AIAssistant::settleUnsent(const std::vector<Proposal>& unsent)
{
    // The model sends no value the console already holds, so these can
    // never count as applied; they leave their batch without an error.
    QSet<QUuid> ids;
    for (const Proposal& p : unsent)
        ids.insert(p.id);
    removeProposals(ids);
    for (const Proposal& p : unsent)
        toolLine(L10n::text(TranslationText { QStringLiteral("이미 그 값이라 보내지 않음: {0}"), { p.path } }));
}

void AIAssistant::applyBatch(int batch)
{
    // Nothing can be written now: the batch stays as the user left it,
    // excluded changes included, rather than losing them for no write.
    MixerModel* model = model_.data();
    if (!model || model->status() != MixerModel::Status::connected || model->sceneLoading()) {
        setLastError(L10n::text(QStringLiteral("믹서 연결 · 동기화 완료 후 적용할 수 있습니다")));
        return;
    }
    std::vector<Proposal> kept = pending_.peek();
    const size_t count = kept.size();
    std::erase_if(kept, [batch](const Proposal& p) { return p.batch == batch && !p.applied && !p.included; });
    if (kept.size() != count)
        setPending(std::move(kept));

    std::vector<QUuid> ids;
    for (const Proposal& p : pending_.peek()) {
        if (p.batch == batch && !p.applied)
            ids.push_back(p.id);
    }
    // One apply per proposal, but the verification is asked for once all
    // are written, so that its first pass allows for the whole batch.
    batchApplying_ = true;
    for (const QUuid& id : ids)
        apply(id);
    batchApplying_ = false;
    scheduleVerifyOfApplied();
    scheduleVerify(batch, 1);
}

void AIAssistant::scheduleVerifyOfApplied()
{
    QSet<int> batches;
    for (const Proposal& p : pending_.peek()) {
        if (p.applied && p.check == Check::waiting)
            batches.insert(p.batch);
    }
    for (const int batch : batches)
        scheduleVerify(batch, 1);
}

void AIAssistant::apply(const std::optional<QUuid>& id)
{
    MixerModel* m = model();
    if (!m || m->status() != MixerModel::Status::connected || m->sceneLoading()) {
        setLastError(L10n::text(QStringLiteral("믹서 연결 · 동기화 완료 후 적용할 수 있습니다")));
        return;
    }

    // Proposals of an older connection describe another console state.
    QSet<QUuid> stale;
    for (const Proposal& p : pending_.peek()) {
        if (!p.applied && p.session != m->session())
            stale.insert(p.id);
    }
    if (!stale.isEmpty()) {
        removeProposals(stale);
        setLastError(L10n::text(QStringLiteral("믹서 연결 변경으로 이전 제안을 폐기했습니다")));
    }

    const auto matches = [&id](const Proposal& p) { return !p.applied && (!id || p.id == *id); };

    QSet<QUuid> refused;
    for (const Proposal& p : pending_.peek()) {
        if (!matches(p))
            continue;
        if (const std::optional<QString> why = headampStale(p, *m)) {
            refused.insert(p.id);
            refuse(*why);
        }
    }
    for (const Proposal& p : pending_.peek()) {
        if (!matches(p) || refused.contains(p.id))
            continue;
        std::optional<QString> why;
        if (p.scene && !p.sceneOverwrite) {
            const ParamBox* cell = valued(*m, p.path);
            const QString name = cell && cell->peek()->isString() ? cell->peek()->text() : QString();
            if (!name.isEmpty()) {
                why = L10n::text(TranslationText { QStringLiteral("씬 {0}번에 그 사이 '{1}' 이 생겨 저장 안 함 (덮어쓰지 않음)"),
                                                   { QString::number(SceneNumber::shown(m->profile().isX32(), *p.scene)), name } });
            }
        } else if (isFXType(p.path) && !p.userAsked) {
            if (const std::optional<int> slot = fxSlot(p.path)) {
                if (const std::optional<QString> busy = fxSlotBusy(*slot, *m))
                    why = L10n::text(QStringLiteral("적용 안 함 — ")) + *busy;
            }
        }
        if (why) {
            refused.insert(p.id);
            refuse(*why);
        }
    }
    removeProposals(refused);

    const Human::FXTypeLookup fxType = slotTypeLookup(*m);
    int changedSince = 0;
    bool deferral = false;
    std::vector<Proposal> unsent;
    const size_t count = pending_.peek().size();
    for (size_t i = 0; i < count && i < pending_.peek().size(); ++i) {
        Proposal p = pending_.peek()[i];
        if (!matches(p))
            continue;
        if (p.waitType) {
            deferral = true;
            continue;
        }
        if (holdsAlready(*m, p)) {
            unsent.push_back(p);
            continue;
        }
        // Undo restores what stood just before the write, not what the AI saw.
        if (const ParamBox* cell = valued(*m, p.path); cell && (!p.beforeArg || *p.beforeArg != *cell->peek())) {
            p.beforeArg = *cell->peek();
            p.before = Human::describe(p.path, p.beforeArg, fxType, m->profile());
            ++changedSince;
            update(p);
        }
        if (!perform(*m, p)) {
            // A write the model refused never left the program: the proposal
            // stays unapplied, and the text says why as far as it is known.
            setLastError(valued(*m, p.path)
                             ? L10n::text(TranslationText { QStringLiteral("적용 불가: {0} — 믹서 모델이 이 쓰기를 받지 않음"),
                                                            { p.path } })
                             : L10n::text(TranslationText { QStringLiteral("적용 불가: {0} — 현재 값 미수신"), { p.path } }));
            continue;
        }
        markApplied(p, *m);
        if (isFXType(p.path))
            p.undoBlock = fxTypeNoUndo();
        if (p.scene)
            p.undoBlock = sceneNoUndo();
        update(p);
    }

    settleUnsent(unsent);
    if (changedSince > 0) {
        toolLine(L10n::text(TranslationText { QStringLiteral("제안 뒤 바뀐 값 {0}개 — 복원은 적용 직전 값으로"),
                                              { QString::number(changedSince) } }));
    }
    // Deferral first: a batch with waiting values is then already in
    // `deferring` when its verification is asked for, and waits for it.
    if (deferral)
        scheduleDeferred(1);
    if (!batchApplying_)
        scheduleVerifyOfApplied();
}

void AIAssistant::discardBatch(int batch)
{
    std::vector<Proposal> kept = pending_.peek();
    const size_t count = kept.size();
    std::erase_if(kept, [batch](const Proposal& p) { return p.batch == batch && !p.applied; });
    if (kept.size() != count)
        setPending(std::move(kept));
}

void AIAssistant::setIncluded(const QList<QUuid>& ids, bool included)
{
    std::vector<Proposal> next = pending_.peek();
    bool changed = false;
    for (Proposal& p : next) {
        if (!p.applied && ids.contains(p.id) && p.included != included) {
            p.included = included;
            changed = true;
        }
    }
    if (changed)
        setPending(std::move(next));
}

void AIAssistant::scheduleDeferred(int pass, const QSet<int>& carried)
{
    QSet<int> waiting;
    for (const Proposal& p : pending_.peek()) {
        if (!p.applied && p.waitType)
            waiting.insert(p.batch);
    }
    if (waiting.isEmpty() && carried.isEmpty())
        return;
    if (!deferring_.peek().contains(waiting))
        setDeferring(deferring_.peek() | waiting);
    const QSet<int> batches = waiting | carried;
    followUps_.after(deferSpacing, [this, pass, batches] { deferredPass(pass, batches); });
}

void AIAssistant::deferredPass(int pass, const QSet<int>& batches)
{
    MixerModel* m = model();
    if (!m)
        return;

    QSet<QUuid> dropped;
    QString dropText;
    std::vector<Proposal> unsent;
    bool again = false;
    const auto drop = [&](const Proposal& p, const QString& text) {
        dropped.insert(p.id);
        dropText = text;
    };

    const size_t count = pending_.peek().size();
    for (size_t i = 0; i < count && i < pending_.peek().size(); ++i) {
        Proposal p = pending_.peek()[i];
        if (p.applied || !p.waitType)
            continue;
        const std::optional<int> slot = fxSlot(p.path);
        if (!slot)
            continue;
        const QString slotText = QString::number(*slot);
        // The slot must run the new type: normally through this batch's type
        // write; when the slot already ran it, that write never had to leave.
        const ParamBox* typeCell = valued(*m, FXTable::typeAddress(*slot));

        if (p.session != m->session() || m->sceneLoading()) {
            drop(p, L10n::text(QStringLiteral("연결 · 씬이 바뀌어 FX 파라미터를 버림")));
            continue;
        }
        if (!typeCell || typeCell->peek()->asInt().value_or(0) != *p.waitType) {
            drop(p, L10n::text(TranslationText { QStringLiteral("FX {0} 종류가 바뀌지 않아 새 종류 파라미터를 버림"),
                                                 { slotText } }));
            continue;
        }
        const ParamBox* cell = valued(*m, p.path);
        if (m->status() != MixerModel::Status::connected || !cell) {
            if (pass < deferLastPass) {
                again = true;
            } else {
                drop(p, L10n::text(TranslationText { QStringLiteral("FX {0} 새 종류 값을 못 읽어 파라미터를 못 넣음"),
                                                     { slotText } }));
            }
            continue;
        }

        if (holdsAlready(*m, p)) {
            unsent.push_back(p);
            continue;
        }
        p.beforeArg = *cell->peek();
        p.before = Human::describe(p.path, p.beforeArg, slotTypeLookup(*m), m->profile());
        update(p);
        if (!write(*m, p.path, p.arg)) {
            drop(p, L10n::text(TranslationText { QStringLiteral("못 넣은 값: {0}"), { p.path } }));
            continue;
        }
        markApplied(p, *m);
        p.undoBlock = fxNewTypeNoUndo();
        update(p);
    }

    settleUnsent(unsent);
    if (!dropped.isEmpty()) {
        removeProposals(dropped);
        setLastError(dropText);
        toolLine(dropText + L10n::text(TranslationText { QStringLiteral(" ({0}개)"), { QString::number(dropped.size()) } }));
    }
    if (again) {
        scheduleDeferred(pass + 1, batches);
        return;
    }
    for (const int batch : batches) {
        if (!deferring_.peek().contains(batch))
            continue;
        QSet<int> rest = deferring_.peek();
        rest.remove(batch);
        setDeferring(std::move(rest));
        scheduleVerify(batch, 1);
    }
}
