// The page tour, one shot a page, and the chain of optional tours after it.
#include "harness/HarnessTask.h"

#include "console/SendTarget.h"
#include "console/Strip.h"

namespace {

bool x32(const HarnessTask& t)
{
    return t.model().profile().isX32();
}

bool asksForMain(const HarnessTask& t)
{
    const std::vector<Page>& pages = t.requested();
    return pages.empty() || std::find(pages.begin(), pages.end(), Page::main) != pages.end();
}

// One item of the chain: whether it runs in this run, and its tour (from
// its opening steps to its hand-back).
struct ChainItem {
    bool (*runs)(const HarnessTask&);
    GuiTask<void> (*tour)(HarnessTask&); // none: not in this build, skipped
};

// In this order, whatever the order of the variables in the environment;
// each tour hands back to the item after its own.
constexpr ChainItem chainItems[] = {
    // X Air fader layer: DCAs on the Main page ("Main-DCA"), then the
    // mixer ("Mixer-DCA").
    { [](const HarnessTask& t) { return !x32(t) && asksForMain(t); }, nullptr },
    // Every X32 bank.
    { [](const HarnessTask& t) { return x32(t) && t.env().has("DORVEL_BANKS"); }, nullptr },
    // Channel 1's low cut at DORVEL_EQLC hertz, with the spectrum.
    { [](const HarnessTask& t) { return t.env().number("DORVEL_EQLC").has_value(); }, nullptr },
    // Graphic-EQ effects with a curve.
    { [](const HarnessTask& t) { return t.env().has("DORVEL_GEQ"); }, nullptr },
    // Howls notched in the feedback panel.
    { [](const HarnessTask& t) { return t.env().has("DORVEL_FB") && t.feedback(); }, nullptr },
    // The AI panel's sign-in states and cards.
    { [](const HarnessTask& t) { return t.env().has("DORVEL_AI") && t.assistant(); }, nullptr },
    // Bus, aux-input and main pages, FX slot 7.
    { [](const HarnessTask& t) { return t.env().has("DORVEL_B_EXTRA"); }, nullptr },
    // The X32-only views.
    { [](const HarnessTask& t) { return x32(t) && t.env().has("DORVEL_C_EXTRA"); }, nullptr },
    // The sheets: always without a page selection, else when DORVEL_SHEETS is set.
    { [](const HarnessTask& t) { return t.requested().empty() || t.env().has("DORVEL_SHEETS"); }, nullptr },
    // The keyboard-shortcuts window.
    { [](const HarnessTask& t) { return t.env().has("DORVEL_SHORTCUTS"); }, nullptr },
};

} // namespace

GuiTask<void> HarnessTask::pageTour()
{
    const std::vector<Page> pages = requested_.empty() ? Pages::all() : requested_;
    for (const Page page : pages) {
        MixerModel& m = c_.model;
        m.setPage(page);
        switch (page) {
        case Page::mixer:
            m.setTarget(SendTarget::bus(1));
            break;
        case Page::channel:
        case Page::input:
        case Page::gate:
        case Page::eq:
        case Page::comp:
        case Page::sends:
            m.setSelected(Strip::ch(1));
            m.setTarget(SendTarget::main());
            break;
        case Page::main:
        case Page::fx:
        case Page::meter:
            m.setTarget(SendTarget::main());
            break;
        }
        co_await pause(0.45);
        co_await pageShot(page);
    }
}

GuiTask<void> HarnessTask::pageShot(Page page)
{
    shot(Pages::rawValue(page));
    // The FX page's tours (every type, or the slot, picker and insert
    // states) hang off its shot here.
    co_return;
}

GuiTask<int> HarnessTask::chain()
{
    for (const ChainItem& item : chainItems) {
        if (item.tour && item.runs(*this))
            co_await item.tour(*this);
    }
    co_return 0;
}
