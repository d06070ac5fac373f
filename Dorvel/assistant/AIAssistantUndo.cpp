// Undo of applied proposals: write back the value each proposal replaced,
// but only where the console still holds what the AI wrote. Anything moved
// since by the user, another controller or the console is left alone and
// reported; the restore is checked against the console like an apply.
#include "assistant/AIAssistant.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <cmath>

namespace {

// Restoring takes two stages joined by each proposal's undo state. undo() picks the eligible
// proposals, writes beforeArg back and marks them sending; after a delay undoCheckPass() compares
// what the console reported and settles them as done, failed or unconfirmed. Failed and
// unconfirmed ones may be restored again, while an undoBlock reason set along the way makes later
// calls refuse the proposal. The confirmed value and heardMark that decide eligibility come from
// the verification of the apply.
constexpr float tolerance = 0.003f;
constexpr double nearby = 0.01;

double distance(const OSC::Arg& a, const OSC::Arg& b)
{
    return std::fabs(double(a.floatValue()) - double(b.floatValue()));
}

// The value an applied proposal left at its address, as far as it knows.
const OSC::Arg& appliedValue(const AIProposal& p)
{
    // The console's own echo wins over the proposed value because verification accepts near
    // misses: a proposal of 0.500 may be confirmed as 0.506, and comparing the cell with 0.500
    // would then look like a later edit. The reference points into p, so p must outlive it.
    return p.confirmed ? *p.confirmed : p.arg;
}

} // namespace

// Gives the reason a restore is refused, or none when it may go ahead. The first matching reason
// wins, and beforeArg is only looked at within the session and sync the proposal belongs to.
std::optional<QString> AIAssistant::undoBlocked(const Proposal& p) const
{
    const MixerModel* m = model();
    if (!m)
        return L10n::text(QStringLiteral("앱 준비 안 됨"));
    if (!p.applied)
        return L10n::text(QStringLiteral("적용 안 함"));
    if (p.undo == UndoState::sending)
        return L10n::text(QStringLiteral("복원 중"));
    if (p.undo == UndoState::done)
        return L10n::text(QStringLiteral("복원 확인"));
    if (p.undoBlock)
        return p.undoBlock;
    if (p.session == m->session() && p.syncGen == m->syncGen()) {
        if (!p.beforeArg)
            return L10n::text(QStringLiteral("제안 전 값을 모름"));
        return std::nullopt;
    }
    return L10n::text(QStringLiteral("믹서 재동기화(재연결 · 씬 · Synchronize)로 복원 불가"));
}

void AIAssistant::undoBatch(int batch)
{
    QSet<QUuid> ids;
    for (const Proposal& p : pending_.peek()) {
        if (p.batch == batch && !undoBlocked(p))
            ids.insert(p.id);
    }
    if (!ids.isEmpty())
        undo(ids);
}

void AIAssistant::undo(const std::optional<QSet<QUuid>>& ids)
{
    MixerModel* m = model();
    if (!m || m->status() != MixerModel::Status::connected || m->sceneLoading()) {
        setLastError(L10n::text(QStringLiteral("믹서 연결 · 동기화 완료 후 복원할 수 있습니다")));
        return;
    }

    int excluded = 0;
    QSet<QUuid> restoring;
    QStringList reask;
    const size_t count = pending_.peek().size();
    // Each proposal is copied, changed and handed to update(), so no reference into the list is
    // held across calls; the size is read again each round in case the list shrinks.
    for (size_t i = 0; i < count && i < pending_.peek().size(); ++i) {
        Proposal p = pending_.peek()[i];
        // These are passed over without counting as excluded; only a proposal that could have been
        // restored but is blocked adds to the reported number.
        if (!p.applied || (ids && !ids->contains(p.id)) || p.undo == UndoState::sending || p.undo == UndoState::done)
            continue;
        if (undoBlocked(p)) {
            ++excluded;
            continue;
        }
        const ParamBox& cell = m->box(p.path);
        const std::optional<OSC::Arg>& now = cell.peek();
        const bool asApplied = now && same(now, appliedValue(p), tolerance);
        // After an earlier attempt ended failed or unconfirmed, the cell may already hold the old
        // value. With 0.80 applied over 0.50 and the cell now at 0.50, nothing needs writing; the
        // address is only asked again so the check can settle it.
        const bool alreadyBack = (p.undo == UndoState::unconfirmed || p.undo == UndoState::failed) && now
            && same(now, p.beforeArg, tolerance);

        if (writtenSince(cell, p.touchMark) || cell.heardChanges != p.heardMark || !(asApplied || alreadyBack)) {
            p.undoBlock = L10n::text(QStringLiteral("적용 후 값 변경 — 복원 제외"));
            update(p);
            ++excluded;
            continue;
        }
        if (headampStale(p, *m)) {
            p.undoBlock = L10n::text(QStringLiteral("입력 매핑 변경 — 복원 제외"));
            update(p);
            ++excluded;
            continue;
        }
        if (alreadyBack) {
            reask << p.path;
        } else if (!write(*m, p.path, *p.beforeArg)) {
            ++excluded;
            continue;
        }
        markWritten(p, *m);
        // verifyPass() skips proposals whose undo state is not none, so a check left waiting here
        // would never get a verdict.
        if (p.check == Check::waiting)
            p.check = Check::unconfirmed;
        p.undo = UndoState::sending;
        update(p);
        restoring.insert(p.id);
    }

    if (!reask.isEmpty() && m->link())
        m->link()->ask(reask);
    if (!restoring.isEmpty())
        scheduleUndoVerify(restoring, 1);
    if (excluded > 0) {
        refuse(L10n::text(TranslationText { QStringLiteral("적용 후 값 변경 · 연결 · 씬 변경으로 복원 제외 {0}개"),
                                            { QString::number(excluded) } }));
    }
}

void AIAssistant::scheduleUndoVerify(const QSet<QUuid>& ids, int pass)
{
    // The wait grows with the number of addresses: 40 proposals give 1.5 + 0.3 = 1.8.
    const double delay = 1.5 + double(ids.size()) / 40.0 * 0.3;
    followUps_.after(delay, [this, ids, pass] { undoCheckPass(ids, pass); });
}

void AIAssistant::undoCheckPass(const QSet<QUuid>& ids, int pass)
{
    MixerModel* m = model();
    if (!m)
        return;

    QSet<QUuid> waiting;
    QStringList reask;
    const size_t count = pending_.peek().size();
    for (size_t i = 0; i < count && i < pending_.peek().size(); ++i) {
        Proposal p = pending_.peek()[i];
        if (!ids.contains(p.id) || p.undo != UndoState::sending)
            continue;
        const ParamBox* cell = m->existingBox(p.path);
        // After a reconnect, resync or scene load the cell no longer tells how this write ended,
        // so the result stays open rather than failed.
        if (p.session != m->session() || p.syncGen != m->syncGen() || m->sceneLoading() || !cell) {
            p.undo = UndoState::unconfirmed;
        } else if (writtenSince(*cell, p.touchMark)) {
            p.undo = UndoState::failed;
        } else if (cell->heardAt <= p.wroteAt || !cell->heard) {
            // Only a report newer than the write counts. The first pass asks again and leaves the
            // proposal sending; the second gives up as unconfirmed.
            if (pass == 1) {
                reask << p.path;
                waiting.insert(p.id);
                continue;
            }
            p.undo = UndoState::unconfirmed;
        } else if (same(cell->heard, p.beforeArg, tolerance)) {
            p.undo = UndoState::done;
        } else if (cell->heard->isFloat() && p.beforeArg && p.beforeArg->isFloat()) {
            // Handles a report just outside the tolerance. With 0.500 to restore and 0.512
            // applied, hearing 0.505 is 0.005 from the old value and 0.007 from the applied one,
            // so it is done; 0.507 is nearer 0.512 and fails. A tie also fails.
            const double d = distance(*cell->heard, *p.beforeArg);
            const OSC::Arg& applied = appliedValue(p);
            if (applied.isFloat() && distance(*cell->heard, applied) <= d)
                p.undo = UndoState::failed; // nearer what the AI wrote than what it replaced
            else
                p.undo = d <= nearby ? UndoState::done : UndoState::failed;
        } else {
            p.undo = UndoState::failed;
        }
        update(p);
    }

    if (!reask.isEmpty() && m->link())
        m->link()->ask(reask);
    if (!waiting.isEmpty()) {
        scheduleUndoVerify(waiting, pass + 1);
        return;
    }
    int open = 0;
    for (const Proposal& p : pending_.peek()) {
        if (ids.contains(p.id) && (p.undo == UndoState::unconfirmed || p.undo == UndoState::failed))
            ++open;
    }
    if (open > 0) {
        refuse(L10n::text(TranslationText { QStringLiteral("복원 미확인 {0}개 — 카드에서 다시 복원"), { QString::number(open) } }));
    }
}
