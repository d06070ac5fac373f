// The harness's switchboard: after the console wait the run goes to
// exactly one branch, the first row below whose variable is set.
#include "harness/HarnessTask.h"

namespace {

// A branch takes the rest of the run; its result is the exit code (an
// audit's true gives 0, false 5).
using Branch = GuiTask<int> (*)(HarnessTask&);

struct Row {
    const char* variable;
    bool needsAssistant; // without an assistant the next row is tried
    Branch branch;       // none: not in this build, the next row is tried
};

// The order decides when several variables are set.
constexpr Row rows[] = {
    { "DORVEL_ONSITE_AUDIT", true, nullptr },           // staged venue card, presets, support window
    { "DORVEL_AI_QUEUE_AUDIT", true, nullptr },         // staged AI request queue, "queue-ui.json"
    { "DORVEL_CHANNEL_DISPLAY_AUDIT", false, nullptr }, // ChannelDisplayAudit
    { "DORVEL_LANGUAGE_MENU_AUDIT", false, nullptr },   // LanguageMenuAudit
    { "DORVEL_MIXER_INTERACTION_AUDIT", false, nullptr }, // MixerInteractionAudit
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
