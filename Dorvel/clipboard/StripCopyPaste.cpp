/*
 * Moves one strip's settings to another strip of the same kind. copySelectedStrip() reads the
 * model's known values into the clipboard under strip-relative keys; pastePlan() maps those keys
 * onto the selected strip and keeps only real differences; paste() writes a plan in a coroutine.
 * openPaste() sits between them and decides whether the paste sheet may open at all. Headamp
 * values live outside the strip's addresses, so they travel under two pseudo keys and are mapped
 * to the target's own headamp.
 */
#include "clipboard/StripCopyPaste.h"

#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "state/AppDialogs.h"
#include "state/StateLoadPlan.h"
#include "xair/XR18Choices.h"

namespace {

const QString gainKey = QStringLiteral("#headamp/gain");
const QString phantomKey = QStringLiteral("#headamp/phantom");

// A console still loading a scene counts as not connected, since its values are in flux.
bool connectedNow(const MixerModel& model)
{
    return model.status() == MixerModel::Status::connected && !model.sceneLoading();
}

// The 48 V switch of a headamp, where the console has one.
std::optional<QString> phantomOf(int headamp, const MixerProfile& profile)
{
    // Headamps count from 1. On an X Air console with 16 preamps, 16 has a switch and 17 gives
    // none.
    if (headamp < 1 || headamp > (profile.isX32() ? 128 : profile.micPreamps))
        return std::nullopt;
    return XR18::phantom(headamp);
}

// The gain range a headamp's control covers: line inputs of an X Air
// console span 20 dB, every other input 60 dB.
int gainSpan(int headamp, const MixerProfile& profile)
{
    // On an X Air console headamp 16 gives 60 and 17 gives 20, so pastePlan() does not carry gain
    // between them. On an X32 the result is 60 throughout.
    return !profile.isX32() && headamp >= 17 ? 20 : 60;
}

// The model and items are taken by value because the coroutine outlives the call that starts it.
// The dialogs are a plain pointer and must live until the task ends.
GuiTask<void> pasteTask(QPointer<MixerModel> model, MixerModel::TransferItems items,
                        MixerModel::TransferContext context, AppDialogs* dialogs)
{
    if (!model)
        co_return;
    const bool complete = co_await model->pacedWrite(std::move(items), context);
    // The model may have been destroyed during the wait, so the QPointer is tested again. Without
    // a model there is no alert.
    if (!complete && model)
        dialogs->alert(StateDialogs::Style::warning, L10n::text(QStringLiteral("붙여넣기를 중단했습니다")),
                       L10n::text(QStringLiteral(
                           "연결·동기화 또는 값의 상태가 바뀌었습니다. 일부만 적용됐을 수 있으니 현재 값을 확인하세요.")));
}

} // namespace

StripCopyPaste::StripCopyPaste(MixerModel& model, AppDialogs& dialogs, StripClipboard& clipboard)
    : model_(&model), dialogs_(dialogs), clipboard_(clipboard)
{
}

// Keys named here never enter the clip, so the paste side needs no filter of its own to leave the
// target's name, look and source alone.
bool StripCopyPaste::excluded(const QString& key)
{
    return key == QLatin1String("/config/name") || key == QLatin1String("/config/color")
        || key == QLatin1String("/config/icon") || key == QLatin1String("/config/insrc")
        || key == QLatin1String("/config/rtnsrc");
}

void StripCopyPaste::copySelectedStrip(const std::optional<CopySections>& sections)
{
    MixerModel* m = model_.data();
    if (!m)
        return;
    const Strip strip = m->selected();
    const QString base = strip.base();
    // The slash keeps a base that is merely the start of another from matching. With base
    // "/ch/01", "/ch/01/mix/fader" matches and the key becomes "/mix/fader", its slash kept so
    // that pastePlan() can append it directly to the target's base.
    const QString prefix = base + QLatin1Char('/');
    const auto wanted = [&](const QString& key) {
        return !sections || sections->count(CopySectionText::forKey(key)) > 0;
    };

    StripClipboard::Values values;
    for (const QString& address : m->allAddresses()) {
        if (!address.startsWith(prefix))
            continue;
        const QString key = address.mid(base.size());
        if (excluded(key) || !wanted(key))
            continue;
        // An address with no value yet is left out of the clip.
        if (const ParamBox::Value& v = m->box(address).peek())
            values.insert(key, *v);
    }
    const std::optional<int> headamp = m->headamp(strip);
    if (headamp && (!sections || sections->count(CopySection::input))) {
        if (const ParamBox::Value& gain = m->box(XR18::headampGain(*headamp)).peek())
            values.insert(gainKey, *gain);
        if (const std::optional<QString> phantom = m->phantomAddress(strip)) {
            if (const ParamBox::Value& v = m->box(*phantom).peek())
                values.insert(phantomKey, *v);
        }
    }

    // Returning here keeps the previous clip intact.
    if (values.isEmpty()) {
        dialogs_.alert(StateDialogs::Style::informational, L10n::text(QStringLiteral("복사할 값이 없습니다")),
                       L10n::text(QStringLiteral("{0} 값을 아직 믹서에서 받지 못했습니다."), strip.longLabel()));
        return;
    }
    // A copy made without a section list is recorded as having all sections, which the paste sheet
    // then starts with.
    clipboard_.take(strip, std::move(values), sections.value_or(CopySectionText::allSet()), headamp);
}

bool StripCopyPaste::canPaste() const
{
    const MixerModel* m = model_.data();
    const std::optional<Strip> source = clipboard_.source();
    if (!m || !source || !connectedNow(*m))
        return false;
    const Strip target = m->selected();
    return source->kindKey() == target.kindKey() && !(*source == target);
}

// The connection is tested last, so a missing clip, a different kind or the same strip is reported
// even while offline.
void StripCopyPaste::openPaste()
{
    MixerModel* m = model_.data();
    if (!m)
        return;
    const std::optional<Strip> source = clipboard_.source();
    if (!source) {
        dialogs_.beep();
        return;
    }
    const Strip target = m->selected();
    if (source->kindKey() != target.kindKey()) {
        dialogs_.alert(StateDialogs::Style::informational,
                       L10n::text(QStringLiteral("같은 종류에만 붙여넣을 수 있습니다")),
                       L10n::text(QStringLiteral("복사한 것: {0} · 지금 고른 것: {1}"), source->longLabel(),
                                  target.longLabel()));
        return;
    }
    if (*source == target) {
        dialogs_.beep();
        return;
    }
    if (connectedNow(*m)) {
        m->setSheet(MixerModel::Sheet::paste);
        return;
    }
    dialogs_.alert(StateDialogs::Style::informational, L10n::text(QStringLiteral("믹서에 연결되어 있지 않습니다")),
                   QString());
}

std::optional<PastePlan> StripCopyPaste::pastePlan(const CopySections& sections) const
{
    MixerModel* m = model_.data();
    const std::optional<Strip> source = clipboard_.source();
    if (!m || !source)
        return std::nullopt;
    const Strip target = m->selected();
    if (source->kindKey() != target.kindKey())
        return std::nullopt;

    const MixerProfile& profile = m->profile();
    const std::optional<int> targetHeadamp = m->headamp(target);
    const std::optional<int> sourceHeadamp = clipboard_.headamp();
    PastePlan plan;
    const StripClipboard::Values& values = clipboard_.values();
    // The map is ordered and '#' sorts before '/', so headamp gain and phantom come ahead of the
    // strip's own values in the plan.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString& key = it.key();
        if (!sections.count(CopySectionText::forKey(key)))
            continue;
        QString address;
        if (key == phantomKey) {
            const std::optional<QString> phantom = targetHeadamp ? phantomOf(*targetHeadamp, profile) : std::nullopt;
            if (!phantom) {
                ++plan.skippedHead;
                continue;
            }
            address = *phantom;
        } else if (key == gainKey) {
            // The gain value is copied unchanged, so both headamps must cover the same span:
            // halfway is 10 dB on a 20 dB control but 30 dB on a 60 dB one. A missing headamp on
            // either side also counts as skipped.
            if (!targetHeadamp || !sourceHeadamp
                || gainSpan(*sourceHeadamp, profile) != gainSpan(*targetHeadamp, profile)) {
                ++plan.skippedHead;
                continue;
            }
            address = XR18::headampGain(*targetHeadamp);
        } else {
            address = target.base() + key;
        }
        const ParamBox::Value& current = m->box(address).peek();
        // Without a current value there is nothing to compare with, so the address is counted and
        // not written.
        if (!current) {
            ++plan.unknown;
            continue;
        }
        // Equal values are dropped, which makes the number of items the number of changes the
        // sheet announces.
        if (StateLoad::sameValue(*current, it.value()))
            continue;
        // Set only after the comparison, so the sheet warns about 48 V only when the paste would
        // really switch it.
        if (key == phantomKey)
            plan.phantom = true;
        plan.items.emplace_back(address, it.value());
    }
    return plan;
}

void StripCopyPaste::paste(const PastePlan& plan)
{
    MixerModel* m = model_.data();
    // The connection may have changed since the plan was made, so it is tested again before
    // writing.
    if (!m || !connectedNow(*m) || plan.items.empty())
        return;
    const MixerModel::TransferContext context = m->transferContext(timer_ ? TaskToken(*timer_) : TaskToken());
    // The items are copied into the task, so the plan may go away with the sheet.
    startTask(pasteTask(QPointer<MixerModel>(m), plan.items, context, &dialogs_));
}
