// The page tour, one shot a page, and the chain of optional tours after it.
#include "harness/HarnessTask.h"

#include "harness/FXTours.h"
#include "harness/OptionalTours.h"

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
    const char* name;
    bool (*runs)(const HarnessTask&);
    GuiTask<void> (*tour)(HarnessTask&);
};

// In this order, whatever the order of the variables in the environment;
// each tour hands back to the item after its own.
constexpr ChainItem chainItems[] = {
    // X Air fader layer: DCAs on the Main page ("Main-DCA"), then the
    // mixer ("Mixer-DCA").
    { "dca", [](const HarnessTask& t) { return !x32(t) && asksForMain(t); }, FXTours::mainDCA },
    // Every X32 bank.
    { "banks", [](const HarnessTask& t) { return x32(t) && t.env().has("DORVEL_BANKS"); }, OptionalTours::bankTour },
    // Channel 1's low cut at DORVEL_EQLC hertz, with the spectrum (a
    // negative frequency counts as no number).
    { "eqLowCut", [](const HarnessTask& t) {
         const std::optional<double> hz = t.env().number("DORVEL_EQLC");
         return hz && OptionalTours::lowCutPosition(*hz).has_value();
     },
      OptionalTours::eqLowCutTour },
    // Graphic-EQ effects with a curve.
    { "geq", [](const HarnessTask& t) { return t.env().has("DORVEL_GEQ"); }, OptionalTours::geqTour },
    // Howls notched in the feedback panel.
    { "feedback", [](const HarnessTask& t) { return t.env().has("DORVEL_FB") && t.feedback(); },
      OptionalTours::feedbackTour },
    // The AI panel's sign-in states and cards.
    { "ai", [](const HarnessTask& t) { return t.env().has("DORVEL_AI") && t.assistant(); }, OptionalTours::aiPanelTour },
    // Bus, aux-input and main pages, FX slot 7.
    { "bus", [](const HarnessTask& t) { return t.env().has("DORVEL_B_EXTRA"); }, OptionalTours::busTour },
    // The X32-only views.
    { "x32", [](const HarnessTask& t) { return x32(t) && t.env().has("DORVEL_C_EXTRA"); }, OptionalTours::x32Tour },
    // The sheets: always without a page selection, else when DORVEL_SHEETS is set.
    { "sheets", [](const HarnessTask& t) { return t.requested().empty() || t.env().has("DORVEL_SHEETS"); },
      OptionalTours::sheetTour },
    // The keyboard-shortcuts window.
    { "shortcuts", [](const HarnessTask& t) { return t.env().has("DORVEL_SHORTCUTS"); }, OptionalTours::shortcutsShot },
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
    // The FX page's tours: every type, or the slot, picker and insert states.
    if (page != Page::fx)
        co_return;
    if (c_.env.has("DORVEL_FXALL") || c_.env.has("DORVEL_FXTYPES"))
        co_await FXTours::fxTypeTour(*this);
    else
        co_await FXTours::fxDetailTour(*this);
}

QStringList HarnessTask::chainPlan() const
{
    QStringList plan;
    for (const ChainItem& item : chainItems) {
        if (item.runs(*this))
            plan << QLatin1String(item.name);
    }
    return plan;
}

GuiTask<int> HarnessTask::chain()
{
    for (const ChainItem& item : chainItems) {
        if (item.runs(*this))
            co_await item.tour(*this);
    }
    co_return 0;
}
