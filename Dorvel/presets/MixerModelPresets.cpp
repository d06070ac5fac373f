// Channel presets on the model: planning a preset onto a strip, the paced
// apply with its echo count and single undo, the stereo-pair questions of the
// confirm sheet, and capturing a strip as a new preset.
#include "model/MixerModel.h"

#include "clipboard/CopySection.h"
#include "l10n/L10n.h"
#include "presets/PresetLibrary.h"
#include "state/StateFile.h"

#include "xair/XR18Choices.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace {

constexpr double presetEchoWindow = 1.5; // seconds after the last write
constexpr double presetEchoPoll = 0.06;

// Counts the items whose echo from the console equals what was written and
// that have no write of ours outstanding.
int presetConfirmedCount(MixerModel& m, const std::vector<DorPresetPlanner::Item>& items)
{
    int n = 0;
    for (const DorPresetPlanner::Item& item : items) {
        // The cell's `heard` value is compared, not its current one, so a value that was only
        // written here does not pass for an answer.
        const ParamBox& cell = m.box(item.address);
        if (!cell.wrote && cell.heard && DorPresetPlanner::same(cell.heard, item.value))
            ++n;
    }
    return n;
}

// Parameters are taken by value because the coroutine can outlive the call that started it. Model
// and library are held by QPointer and checked again after a wait, since either may be destroyed
// meanwhile. The items are written first, then watched for their echoes, and the last count goes
// into the status text.
GuiTask<void> runPresetApply(QPointer<MixerModel> model, QPointer<PresetLibrary> library,
                             std::vector<DorPresetPlanner::Item> items, MixerModel::TransferContext context,
                             QString title)
{
    // The ways out of this task pass through here; otherwise the running flag would stay set, and
    // applyPreset() and undoPreset() would refuse from then on. Without a text, the status shown
    // so far stays.
    const auto finish = [&](std::optional<QString> text) {
        if (!library)
            return;
        if (text)
            library->setStatus(std::move(text));
        library->setRunning(false);
    };
    if (!model) {
        finish(std::nullopt);
        co_return;
    }
    // A separate list is built because pacedWrite() takes it over, while `items` is still needed
    // to compare the echoes.
    MixerModel::TransferItems writes;
    writes.reserve(items.size());
    for (const DorPresetPlanner::Item& item : items)
        writes.emplace_back(item.address, item.value);
    const bool written = co_await model->pacedWrite(std::move(writes), context);
    if (!model) {
        finish(std::nullopt);
        co_return;
    }
    if (!written) {
        finish(L10n::text(QStringLiteral("적용 중단 — 연결 · 씬이 바뀜, 일부만 들어갔을 수 있음")));
        co_return;
    }
    const int planned = int(items.size());
    const double deadline = model->now() + presetEchoWindow;
    // Ends at the first of four: all items confirmed, the window over, the task cancelled or the
    // model gone. The clock starts after pacedWrite() has returned, so a long preset does not use
    // up its own window.
    while (model && presetConfirmedCount(*model, items) < planned && model->now() < deadline
           && !context.task.cancelled())
        co_await pause(context.task, presetEchoPoll);
    if (!model) {
        finish(std::nullopt);
        co_return;
    }
    // Counted again because the loop may have ended on time or by cancelling. With 38 of 40
    // echoed, the second text reports 38/40.
    const int confirmed = presetConfirmedCount(*model, items);
    if (confirmed == planned)
        finish(L10n::text(QStringLiteral("적용 확인: {0} · {1}개"), title, planned));
    else
        finish(L10n::text(QStringLiteral("적용: {0} · 확인 {1}/{2}개 (나머지는 믹서 답 기다림)"), title, confirmed,
                          planned));
}

// Sends the old values back. Unlike the apply it waits for no echoes, so the number it reports is
// of values handed to pacedWrite(), not of values confirmed.
GuiTask<void> runPresetUndo(QPointer<MixerModel> model, QPointer<PresetLibrary> library,
                            MixerModel::TransferItems writes, MixerModel::TransferContext context, QString title,
                            int changed)
{
    // Taken now, because the move into pacedWrite() gives the list away.
    const int restored = int(writes.size());
    // An empty list skips the write and still ends as a success, reporting 0 restored.
    bool ok = true;
    if (model && !writes.empty())
        ok = co_await model->pacedWrite(std::move(writes), context);
    if (!library)
        co_return;
    // Cleared before the model is checked, so the library does not stay busy when the model has
    // gone.
    library->setRunning(false);
    if (!model)
        co_return;
    if (!ok) {
        library->setStatus(L10n::text(QStringLiteral("되돌리기 중단 — 연결 · 씬이 바뀜")));
        co_return;
    }
    QString text = L10n::text(QStringLiteral("되돌림: {0} · {1}개"), title, restored);
    if (changed > 0)
        text += L10n::text(QStringLiteral(" (그 뒤 바뀐 {0}개는 그대로)"), changed);
    library->setStatus(text);
}

} // namespace

// Lets the planner work out the items from the values the model holds now, then moves those this
// mixer cannot use from the items to the skipped list. With ten items and two refused, eight stay
// in their order and two join the planner's own skips. The peeks register no observation, so a
// caller is not told when the plan goes stale.
DorPresetPlanner::Plan MixerModel::presetPlan(const DorPreset& preset, const QSet<QString>& sections,
                                              const Strip& strip, bool includePhantom)
{
    const std::optional<int> ha = headamp(strip);
    const MixerProfile current = profile_.peek();
    DorPresetPlanner::Plan plan = DorPresetPlanner::plan(
        preset, sections, strip.base(), ha ? std::optional<int64_t>(*ha) : std::nullopt, current, includePhantom,
        [this](const QString& address) -> std::optional<OSC::Arg> { return box(address).peek(); });
    std::vector<DorPresetPlanner::Item> kept;
    std::vector<DorPresetPlanner::Skip> refused;
    for (DorPresetPlanner::Item& item : plan.items) {
        if (StateFile::unusable(item.address, item.value, current))
            refused.push_back({ item.suffix, L10n::text(QStringLiteral("이 믹서에 없는 입력 · 소스")) });
        else
            kept.push_back(std::move(item));
    }
    plan.items = std::move(kept);
    plan.skipped.insert(plan.skipped.end(), refused.begin(), refused.end());
    return plan;
}

// Pairs an odd channel with the next and an even one with the one before: 5 gives 6, and 6 gives
// 5. Other kinds of strip, and a partner the profile does not have, give none.
std::optional<Strip> MixerModel::presetPartner(const Strip& strip) const
{
    if (!strip.is(Strip::Kind::ch))
        return std::nullopt;
    const int64_t n = strip.number();
    const Strip partner = Strip::ch(n % 2 == 1 ? n + 1 : n - 1);
    if (!profile_.peek().has(partner))
        return std::nullopt;
    return partner;
}

// Both channels of a pair ask the same address: 5 and 6 both read /config/chlink/5-6. The value is
// read with v(), so an observing caller follows it; until it has been received the pair counts as
// not linked.
bool MixerModel::presetLinked(const Strip& strip)
{
    if (!strip.is(Strip::Kind::ch))
        return false;
    const int64_t first = strip.number() % 2 == 1 ? strip.number() : strip.number() - 1;
    const QString address = QStringLiteral("/config/chlink/") + QString::number(first) + QLatin1Char('-')
        + QString::number(first + 1);
    const std::optional<OSC::Arg>& v = box(address).v();
    if (!v)
        return false;
    const std::optional<int64_t> n = v->asInt();
    return n && *n != 0;
}

// Joins the plans into one list, so that several strips, such as a stereo pair, share one run, one
// status and one undo. It returns without a message when not connected, while a scene loads, with
// nothing to write or while another run is going.
void MixerModel::applyPreset(const QString& title, const std::vector<DorPresetPlanner::Plan>& plans)
{
    std::vector<DorPresetPlanner::Item> items;
    for (const DorPresetPlanner::Plan& plan : plans)
        items.insert(items.end(), plan.items.begin(), plan.items.end());
    PresetLibrary& library = PresetLibrary::shared();
    if (status_.peek() != Status::connected || sceneLoading_.peek() || items.empty() || library.running())
        return;
    PresetApply record;
    record.title = title;
    for (const DorPresetPlanner::Item& item : items) {
        // An item with no known old value is still written, but undo has nothing to restore for it
        // and leaves it out.
        if (item.old)
            record.items.push_back({ item.address, *item.old, item.value });
    }
    // The record keeps the same context as the task, for presetUndoBlocked() to compare with the
    // model's state later.
    MixerModel::TransferContext context = transferContext(TaskToken(library.taskTimer()));
    record.context = context;
    record.at = QDateTime::currentDateTime();
    library.setLastApply(std::move(record));
    library.setStatus(L10n::text(QStringLiteral("적용 중: {0} · {1}개"), title, int(items.size())));
    // Set before the task starts, because the task is what clears it; the other order could leave
    // the flag set after a run that ended at once.
    library.setRunning(true);
    startTask(runPresetApply(QPointer<MixerModel>(this), QPointer<PresetLibrary>(&library), std::move(items),
                             std::move(context), title));
}

// Gives the reason an undo is refused, or none when it may go ahead.
std::optional<QString> MixerModel::presetUndoBlocked(const PresetApply& apply) const
{
    if (PresetLibrary::shared().running())
        return L10n::text(QStringLiteral("프리셋 적용 · 되돌리기가 진행 중"));
    const TransferContext& c = apply.context;
    // Session, sync generation, epoch and host must all be those of the apply. If one differs, the
    // recorded old values may no longer belong to what the console now holds.
    if (c.session != session_ || c.sync != syncGen_.peek() || c.epoch != transferEpoch_ || c.host != host_.peek())
        return L10n::text(QStringLiteral("연결 · 씬 · 동기화가 바뀌어 되돌릴 수 없음"));
    if (status_.peek() != Status::connected || sceneLoading_.peek())
        return L10n::text(QStringLiteral("믹서에 연결되어 있지 않음"));
    return std::nullopt;
}

void MixerModel::undoPreset()
{
    PresetLibrary& library = PresetLibrary::shared();
    // While an apply or undo runs the record stays for later: undoing now
    // would leave the console half old, half new with nothing to undo.
    if (library.running())
        return;
    const std::optional<PresetApply> record = library.lastApply();
    if (!record)
        return;
    // A refused undo also drops the record, so the same attempt is not offered again. A run in
    // progress does not get this far, so it cannot cost the record.
    if (const std::optional<QString> why = presetUndoBlocked(*record)) {
        library.setStatus(L10n::text(QStringLiteral("되돌리기 안 됨 — ")) + *why);
        library.setLastApply(std::nullopt);
        return;
    }
    TransferItems writes;
    int changed = 0;
    for (const PresetApply::Item& item : record->items) {
        // Only addresses that still hold what the apply wrote are put back. If 3 of 12 were
        // changed since, 9 are written and the 3 later edits stay and are reported.
        if (DorPresetPlanner::same(box(item.address).peek(), item.after))
            writes.emplace_back(item.address, item.before);
        else
            ++changed;
    }
    // The local copy carries on from here; clearing the library's record first makes this undo a
    // single one, even if it is interrupted.
    library.setLastApply(std::nullopt);
    library.setRunning(true);
    startTask(runPresetUndo(QPointer<MixerModel>(this), QPointer<PresetLibrary>(&library), std::move(writes),
                            transferContext(TaskToken(library.taskTimer())), record->title, changed));
}

// Suffixes that presetFromChannel() leaves out whichever sections are chosen. They are compared
// whole, with their leading slash.
const QSet<QString>& MixerModel::presetExcluded()
{
    static const QSet<QString> keys { QStringLiteral("/config/name"), QStringLiteral("/config/color"),
                                      QStringLiteral("/config/icon"), QStringLiteral("/config/insrc"),
                                      QStringLiteral("/config/rtnsrc") };
    return keys;
}

// Builds a preset from the values the model holds for the strip, filtered by section and turned
// into the planner's human form. Values not yet received, or with no such form, are left out
// without notice, so capturing before the sync is done gives a smaller preset.
std::optional<DorPreset> MixerModel::presetFromChannel(const Strip& strip, const QString& name,
                                                       const QString& category, const QString& summary,
                                                       const std::set<CopySection>& sections, bool gain,
                                                       const QString& id)
{
    const QString base = strip.base();
    // The closing slash keeps a base such as /bus/1 from also matching /bus/10. The suffix is cut
    // at the base's length instead and so keeps its slash: /ch/01/config/name becomes
    // /config/name.
    const QString prefix = base + QLatin1Char('/');
    const MixerProfile current = profile_.peek();
    DorPresetValues values;
    for (const QString& address : allAddresses()) {
        if (!address.startsWith(prefix))
            continue;
        const QString suffix = address.mid(base.size());
        if (presetExcluded().contains(suffix))
            continue;
        if (!sections.count(CopySectionText::forKey(suffix)))
            continue;
        const std::optional<OSC::Arg> v = box(address).peek();
        if (!v)
            continue;
        if (std::optional<DorPresetValue> human = DorPresetPlanner::human(address, *v, current))
            values[suffix] = std::move(*human);
    }
    // Headamp values are looked up through the strip's headamp and stored under the planner's own
    // keys, so the preset does not name a particular input. Phantom comes with the input section,
    // while gain also needs the `gain` flag.
    if (sections.count(CopySection::input)) {
        if (const std::optional<int> ha = headamp(strip)) {
            if (const std::optional<QString> phantom = phantomAddress(strip)) {
                if (const std::optional<OSC::Arg> v = box(*phantom).peek()) {
                    if (auto human = DorPresetPlanner::human(*phantom, *v, current))
                        values[DorPresetPlanner::headampPhantom] = std::move(*human);
                }
            }
            if (gain) {
                const QString address = XR18::headampGain(*ha);
                if (const std::optional<OSC::Arg> v = box(address).peek()) {
                    if (auto human = DorPresetPlanner::human(address, *v, current))
                        values[DorPresetPlanner::headampGain] = std::move(*human);
                }
            }
        }
    }
    // No preset is made when nothing was captured, for instance with no section chosen.
    if (values.empty())
        return std::nullopt;
    QStringList sectionNames;
    // Listed in the order of all(), and only where at least one captured value belongs to the
    // section, so a chosen section that gave nothing is not named.
    for (CopySection section : CopySectionText::all()) {
        if (!sections.count(section))
            continue;
        const bool owns = std::any_of(values.begin(), values.end(),
                                      [&](const auto& kv) { return CopySectionText::forKey(kv.first) == section; });
        if (owns)
            sectionNames << CopySectionText::raw(section);
    }
    DorPreset preset;
    preset.id = id;
    preset.name = name;
    preset.category = category;
    preset.summary = summary;
    preset.why = L10n::text(QStringLiteral("{0} 에서 저장 · {1} · "), strip.longLabel(), current.model)
        + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    preset.sections = sectionNames;
    // Moved last, as the section check above still reads the values.
    preset.values = std::move(values);
    return preset;
}
