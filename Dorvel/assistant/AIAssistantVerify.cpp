// Verification of applied batches: a little after the writes, compare what
// the console last reported for each address with what was proposed;
// re-ask addresses that did not answer, re-send once a write the console
// seems to have dropped, and give every proposal its verdict.
#include "assistant/AIAssistant.h"

#include "console/MixerGrid.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <cmath>

namespace {

// Each applied batch goes through a chain of delayed passes: scheduleVerify() counts what still
// waits and sets the timer, verifyPass() judges those proposals and, if some were asked or sent
// again, schedules the next pass. The batch stays in verifyingBatches_ for the whole chain, which
// keeps a second chain from starting. Once nothing is left to retry, the batch's problems are
// reported together, the batch is released and a queued request gets its turn.
constexpr float tolerance = 0.003f;
// A nearby echo still counts when it lies this close and nearer the proposal
// than the old value (the console's own resolution).
constexpr double nearby = 0.01;
// Passes before this one may ask or send again; a resend in pass 2 still leaves this pass to hear
// its result.
constexpr int lastPass = 3;

double distance(const OSC::Arg& a, const OSC::Arg& b)
{
    return std::fabs(double(a.floatValue()) - double(b.floatValue()));
}

// Addresses with steps must report exactly the snapped proposal. Other floats may miss by up to
// 0.01 if they lie strictly nearer the proposal than the old value: going from 0.500 to 0.510,
// hearing 0.506 matches (0.004 against 0.006) but 0.504 does not. Without an old float to compare
// with, closeness alone decides.
bool matches(const OSC::Arg& heard, const AIProposal& p, const MixerProfile& profile)
{
    if (MixerGrid::steps(p.path, profile))
        return heard == MixerGrid::snap(p.arg, p.path, profile);
    if (AIAssistant::same(heard, p.arg, tolerance))
        return true;
    if (!heard.isFloat() || !p.arg.isFloat() || distance(heard, p.arg) > nearby)
        return false;
    return !p.beforeArg || !p.beforeArg->isFloat() || distance(heard, p.arg) < distance(heard, *p.beforeArg);
}

} // namespace

void AIAssistant::scheduleVerify(int batch, int pass)
{
    if (pass == 1 && deferring_.peek().contains(batch))
        return; // the deferral asks again when its values are in
    int waiting = 0;
    for (const Proposal& p : pending_.peek())
        waiting += p.batch == batch && p.applied && p.check == Check::waiting;
    // With nothing to check, the batch must still be released and the queued request given its
    // chance, just as at the end of a pass.
    if (waiting == 0) {
        if (verifyingBatches_.peek().contains(batch)) {
            QSet<int> rest = verifyingBatches_.peek();
            rest.remove(batch);
            setVerifyingBatches(std::move(rest));
        }
        scheduleQueuedRequest();
        return;
    }
    // Only the first pass claims the batch; later passes find it already in the set and must not
    // be turned away by the check.
    if (pass == 1) {
        if (verifyingBatches_.peek().contains(batch))
            return; // already under way
        setVerifyingBatches(verifyingBatches_.peek() | QSet<int> { batch });
    }
    const double delay = 1.5 + double(waiting) / 40.0 * 0.3;
    followUps_.after(delay, [this, batch, pass] { verifyPass(batch, pass); });
}

void AIAssistant::verifyPass(int batch, int pass)
{
    // Every exit that ends the chain goes through here. The retry path does not, so the batch
    // counts as under verification between passes.
    const auto finish = [this, batch] {
        QSet<int> rest = verifyingBatches_.peek();
        rest.remove(batch);
        setVerifyingBatches(std::move(rest));
        scheduleQueuedRequest();
    };
    MixerModel* m = model();
    if (!m) {
        finish();
        return;
    }
    const MixerProfile& profile = m->profile();
    const bool writable = m->status() == MixerModel::Status::connected && !m->sceneLoading();

    bool again = false;
    QStringList reask;
    const size_t count = pending_.peek().size();
    for (size_t i = 0; i < count && i < pending_.peek().size(); ++i) {
        Proposal p = pending_.peek()[i];
        // A proposal whose restore has begun is left to the undo check, since its cell is now
        // expected to hold the old value.
        if (p.batch != batch || !p.applied || p.check != Check::waiting || p.undo != UndoState::none)
            continue;
        const ParamBox* cell = m->existingBox(p.path);
        if (p.session != m->session() || p.syncGen != m->syncGen() || m->sceneLoading() || !cell) {
            p.check = Check::unconfirmed;
        } else if (writtenSince(*cell, p.touchMark)) {
            p.check = Check::changed; // written again since: the later edit wins
        } else if (cell->heardAt <= p.wroteAt || !cell->heard) {
            if (pass >= lastPass) {
                p.check = Check::unconfirmed;
            } else {
                reask << p.path;
                again = true;
                // Skipping update() leaves the check at waiting, so the next pass looks at this
                // proposal again.
                continue;
            }
        } else if (matches(*cell->heard, p, profile)) {
            p.check = Check::ok;
            // Keeps the console's echo and its change count as the baseline; undo() refuses a
            // restore if the cell has since left this value or the count has moved.
            p.confirmed = cell->heard;
            p.heardMark = cell->heardChanges;
        } else if (MixerLinkPort::allowsAutomaticRetry(p.path, p.arg) && same(cell->heard, p.beforeArg, tolerance)
                   && !p.resent && !p.scene && pass <= 2 && writable && !headampStale(p, *m)) {
            // The console still shows the old value: one more try.
            if (write(*m, p.path, p.arg)) {
                // Limits the proposal to a single resend. Its check stays waiting, so the next
                // pass judges the new write, and a value still unchanged then becomes lost.
                p.resent = true;
                markWritten(p, *m);
                again = true;
            } else {
                p.check = Check::lost;
            }
        } else {
            // Still at the old value means the write never took hold; a third value means
            // something else set it, and it is not overwritten.
            p.check = same(cell->heard, p.beforeArg, tolerance) ? Check::lost : Check::changed;
        }
        update(p);
    }

    if (!reask.isEmpty() && m->link())
        m->link()->ask(reask);
    if (again) {
        scheduleVerify(batch, pass + 1);
        return;
    }

    int lost = 0;
    int unconfirmed = 0;
    int changed = 0;
    // Counts the whole batch and not just this pass, so verdicts reached in earlier passes are
    // part of the one report.
    for (const Proposal& p : pending_.peek()) {
        if (p.batch != batch || !p.applied)
            continue;
        lost += p.check == Check::lost;
        unconfirmed += p.check == Check::unconfirmed;
        changed += p.check == Check::changed;
    }
    QStringList parts;
    if (lost > 0)
        parts << L10n::text(TranslationText { QStringLiteral("안 들어간 값 {0}개"), { QString::number(lost) } });
    if (unconfirmed > 0) {
        parts << L10n::text(
            TranslationText { QStringLiteral("믹서 답이 없어 확인 못 한 값 {0}개"), { QString::number(unconfirmed) } });
    }
    if (changed > 0) {
        parts << L10n::text(TranslationText { QStringLiteral("그 뒤 다른 값으로 바뀐 것 {0}개(덮어쓰지 않음)"),
                                              { QString::number(changed) } });
    }
    if (!parts.isEmpty())
        refuse(L10n::text(QStringLiteral("적용 확인: ")) + parts.join(QStringLiteral(" · ")));
    finish();
}
