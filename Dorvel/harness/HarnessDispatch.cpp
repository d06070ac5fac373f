// The harness's switchboard: after the console wait the run goes to
// exactly one branch, the first row below whose variable is set.
#include "harness/HarnessTask.h"

#include "harness/audits/ChannelDisplayAudit.h"
#include "harness/audits/LanguageMenuAudit.h"
#include "harness/audits/MixerInteractionAudit.h"

namespace {

// An audit's verdict as the exit code.
int verdict(bool passed)
{
    return passed ? 0 : 5;
}

GuiTask<int> channelDisplay(HarnessTask& t)
{
    const bool passed = co_await ChannelDisplayAudit::run(t.model(), t.main(), t.folder(), t.token());
    co_return verdict(passed);
}

GuiTask<int> languageMenu(HarnessTask& t)
{
    const bool passed = co_await LanguageMenuAudit::run(t.model(), t.main(), t.folder(), t.token());
    co_return verdict(passed);
}

GuiTask<int> mixerInteraction(HarnessTask& t)
{
    const bool passed = co_await MixerInteractionAudit::run(t.model(), t.main(), t.folder(), t.token());
    co_return verdict(passed);
}

// A branch takes the rest of the run; its result is the exit code (an
// audit's true gives 0, false 5).
using Branch = GuiTask<int> (*)(HarnessTask&);

struct Row {
    const char* variable;
    bool needsAssistant; // without an assistant the next row is tried
    Branch branch;       // none: not in this build, the next row is tried
};

// The order decides when several variables are set.
const Row rows[] = {
    { "DORVEL_ONSITE_AUDIT", true, nullptr },           // staged venue card, presets, support window
    { "DORVEL_AI_QUEUE_AUDIT", true, nullptr },         // staged AI request queue, "queue-ui.json"
    { "DORVEL_CHANNEL_DISPLAY_AUDIT", false, channelDisplay },
    { "DORVEL_LANGUAGE_MENU_AUDIT", false, languageMenu },
    { "DORVEL_MIXER_INTERACTION_AUDIT", false, mixerInteraction },
    { "DORVEL_WORKFLOW_AUDIT", false, nullptr },        // WorkflowAudit
    { "DORVEL_X32_LAYOUT_AUDIT", false, nullptr },      // X32LayoutAudit
    { "DORVEL_UI_SMOKE", false, nullptr },              // UISmoke
    { "DORVEL_PRESETS", false, nullptr },               // PresetCapture, exit 0
};

} // namespace

GuiTask<int> HarnessTask::dispatch()
{
    for (const Row& row : rows) {
        if (!row.branch || !c_.env.has(row.variable) || (row.needsAssistant && !c_.assistant))
            continue;
        const int code = co_await row.branch(*this);
        co_return code;
    }
    co_await pageTour();
    const int code = co_await chain();
    co_return code;
}
