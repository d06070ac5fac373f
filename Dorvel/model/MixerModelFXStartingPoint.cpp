// A built-in FX starting point put onto one slot: admission, the type change
// with the levels carried over, the wait for the new type and its values,
// the paced writes and the wait for the console's echoes, ending in one line
// that says what happened.
#include "model/MixerModel.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "presets/DorFXPreset.h"
#include "presets/DorPresetPlanner.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr double startingPointTypeWait = 5.0;
constexpr double startingPointPoll = 0.040;
constexpr double startingPointWritePause = 0.012;
constexpr double startingPointEchoWait = 2.0;

// Lets the slot take another starting point once this one has ended, however
// it ends (the model may be gone by then).
class StartingPointSlotHold {
public:
    StartingPointSlotHold(QPointer<MixerModel> model, QSet<int>& running, int slot)
        : model_(std::move(model)), running_(running), slot_(slot)
    {
        running_.insert(slot_);
    }
    ~StartingPointSlotHold()
    {
        if (model_)
            running_.remove(slot_);
    }
    StartingPointSlotHold(const StartingPointSlotHold&) = delete;
    StartingPointSlotHold& operator=(const StartingPointSlotHold&) = delete;

private:
    QPointer<MixerModel> model_;
    QSet<int>& running_;
    int slot_;
};

} // namespace

QString MixerModel::fxStartingPointAdmissionText()
{
    return QStringLiteral("상태가 바뀌었거나 FX 값을 아직 받지 못했습니다. 다시 확인하세요.");
}

GuiTask<QString> MixerModel::applyFXStartingPoint(DorFXPreset preset, int slot, double bpm, TransferContext context,
                                                  int revision)
{
    const QString refused = fxStartingPointAdmissionText();
    // The model may go away during a pause: every step after one goes
    // through `self` and re-checks it.
    const QPointer<MixerModel> self(this);
    const TaskToken token = context.task;
    const QString typeAddress = FXTable::typeAddress(slot);

    const auto identity = [&] { return self && self->transferContext() == context; };
    const auto connection = [&] {
        return identity() && self->status() == Status::connected && !self->sceneLoading();
    };
    const auto typeValue = [&]() -> int64_t {
        const ParamBox::Value& v = self->box(typeAddress).peek();
        return v ? v->asInt().value_or(0) : 0;
    };

    // ---- admission: nothing is written before every test has passed -------
    // One starting point per slot at a time, else two would interleave writes.
    if (fxStartingPoints_.contains(slot))
        co_return refused;
    if (!connection() || fxRevision(slot) != revision)
        co_return refused;
    const std::optional<DorFXPreset::Resolved> resolved = preset.resolve(profile(), slot, bpm);
    if (!resolved)
        co_return refused;
    const std::optional<FXType> current = fxType(slot);
    if (!current)
        co_return refused;
    const std::optional<FXType> target = profile().fxType(slot, resolved->type);
    if (!target)
        co_return refused;
    if (!fxReadyForStateLoad(slot, typeValue()))
        co_return refused;
    const auto valueOf = [&](int64_t n) -> std::optional<OSC::Arg> {
        return self->box(FXTable::par(slot, int(n))).peek();
    };
    const std::optional<std::vector<DorFXPreset::Parameter>> carried
        = DorFXPreset::preservedLevels(*current, *target, valueOf);
    if (!carried)
        co_return refused;
    const StartingPointSlotHold hold(self, fxStartingPoints_, slot);

    // ---- type decision -------------------------------------------------------
    const bool typeChanges = typeValue() != resolved->type;
    if (typeChanges)
        setFXType(slot, resolved->type);
    // Deadlines run on the model's monotonic clock: a step of the wall clock
    // must neither cut the waits short nor stretch them.
    const double typeDeadline = now() + startingPointTypeWait;
    std::vector<DorFXPreset::Parameter> writes = resolved->parameters;
    if (typeChanges)
        writes.insert(writes.end(), carried->begin(), carried->end());

    const auto typeReady = [&] { return self->fxReadyForStateLoad(slot, resolved->type); };
    const auto valuesPresent = [&] {
        return std::all_of(writes.begin(), writes.end(), [&](const DorFXPreset::Parameter& p) {
            return self->known(FXTable::par(slot, int(p.index)));
        });
    };

    // ---- wait for the type and its values -------------------------------------
    while (connection() && self->now() < typeDeadline) {
        if (typeReady() && (writes.empty() || valuesPresent()))
            break;
        if (!co_await pause(token, startingPointPoll))
            co_return QStringLiteral("적용 취소");
    }
    if (!connection() || !typeReady() || (!writes.empty() && !valuesPresent()))
        co_return QStringLiteral("FX 종류/값 확인 실패. 설정을 확인하세요.");
    const int settled = self->fxRevision(slot);

    // Stops the re-sends of what this call wrote and reads those values
    // back, unless the connection or the slot's type moved on meanwhile.
    std::vector<int64_t> written;
    const auto undoPending = [&] {
        if (!identity() || self->fxRevision(slot) != settled)
            return;
        for (const DorFXPreset::Parameter& p : writes) {
            if (std::find(written.begin(), written.end(), p.index) != written.end())
                self->cancelOwnedFXPresetWrite(FXTable::par(slot, int(p.index)), p.value);
        }
    };

    // ---- paced writes ---------------------------------------------------------
    for (const DorFXPreset::Parameter& p : writes) {
        if (!connection() || self->fxRevision(slot) != settled || !typeReady() || token.cancelled()) {
            undoPending();
            co_return QStringLiteral("적용 중단: 연결 또는 FX 종류가 바뀌었습니다.");
        }
        self->programmaticWrite(FXTable::par(slot, int(p.index)), p.value);
        written.push_back(p.index);
        if (!co_await pause(token, startingPointWritePause)) {
            undoPending();
            co_return QStringLiteral("적용 중단");
        }
    }

    // ---- wait for the echoes --------------------------------------------------
    // Confirmed: the console's last word equals the value and no own write
    // of the address is outstanding.
    const auto confirmed = [&] {
        int n = 0;
        for (const DorFXPreset::Parameter& p : writes) {
            const ParamBox& cell = self->box(FXTable::par(slot, int(p.index)));
            if (!cell.wrote && cell.heard && DorPresetPlanner::same(cell.heard, p.value))
                ++n;
        }
        return n;
    };
    const int total = int(writes.size());
    const double echoDeadline = self->now() + startingPointEchoWait;
    while (connection() && self->fxRevision(slot) == settled && confirmed() < total && self->now() < echoDeadline) {
        if (!co_await pause(token, startingPointPoll)) {
            undoPending();
            co_return QStringLiteral("확인 중단");
        }
    }

    // ---- result ---------------------------------------------------------------
    if (connection() && self->fxRevision(slot) == settled) {
        const int count = confirmed();
        if (count == total)
            co_return L10n::render(QStringLiteral("FX {0} 적용 확인 · {1}개"),
                                   { QString::number(slot), QString::number(count) });
        const QString partial = L10n::render(QStringLiteral("FX {0} 확인 {1}/{2}개 · 믹서 응답 확인 필요"),
                                             { QString::number(slot), QString::number(count), QString::number(total) });
        undoPending();
        co_return partial;
    }
    undoPending();
    co_return QStringLiteral("연결 또는 FX가 바뀌어 확인을 중단했습니다.");
}
