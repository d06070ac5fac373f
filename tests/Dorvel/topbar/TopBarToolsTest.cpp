/*
 * Checks the plain description of the tools that TopBarTools::tools() derives from an Inputs
 * value, with no widget or model made. Each test fills in the inputs, asks for the list and looks
 * at order, titles, marks, light, dot and enabled state. The list is built anew on each call, so a
 * changed input shows only after another call.
 */
#include "topbar/TopBarTools.h"

#include "l10n/L10n.h"
#include "look/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TopBarTools::Id;
using TopBarTools::Inputs;
using TopBarTools::Tool;

// Keeps the order of the list and drops the tools that are not shown, so one comparison covers
// both order and presence.
std::vector<Id> shownIds(const Inputs& in)
{
    std::vector<Id> ids;
    for (const Tool& t : TopBarTools::tools(in))
        if (t.shown)
            ids.push_back(t.id);
    return ids;
}

// The id must be in the list, as the result of the search is used directly. The reference points
// into `tools`: with a temporary list it lasts only to the end of the statement.
const Tool& find(const std::vector<Tool>& tools, Id id)
{
    return *std::find_if(tools.begin(), tools.end(), [id](const Tool& t) { return t.id == id; });
}

} // namespace

TEST(TopBarTools, OrderWithTheFamilyAndTheDemo)
{
    Inputs xair;
    EXPECT_EQ(shownIds(xair), (std::vector<Id> { Id::undo, Id::save, Id::load, Id::copy, Id::paste, Id::separator,
                                                 Id::scenes, Id::presets, Id::utility, Id::feedback, Id::ai }));
    // Library stands between Presets and Utility on X32 consoles only.
    Inputs x32;
    x32.x32 = true;
    EXPECT_EQ(shownIds(x32), (std::vector<Id> { Id::undo, Id::save, Id::load, Id::copy, Id::paste, Id::separator,
                                                Id::scenes, Id::presets, Id::library, Id::utility, Id::feedback,
                                                Id::ai }));
    // A demo has no Save and Load, and so no file-action marks.
    Inputs demo;
    demo.demo = true;
    EXPECT_EQ(shownIds(demo), (std::vector<Id> { Id::undo, Id::copy, Id::paste, Id::separator, Id::scenes,
                                                 Id::presets, Id::utility, Id::feedback, Id::ai }));
    // Taken from the inputs without a demo, where Save and Load are shown.
    const std::vector<Tool> all = TopBarTools::tools(xair);
    EXPECT_EQ(find(all, Id::save).marks, (QStringList { "tool square.and.arrow.down", "file-action-save" }));
    EXPECT_EQ(find(all, Id::load).marks, (QStringList { "tool folder", "file-action-load" }));
    EXPECT_EQ(find(all, Id::ai).marks, (QStringList { "tool sparkles" }));
}

TEST(TopBarTools, UndoFollowsTheLogState)
{
    using State = ManualEditLog::State;
    // `dot` says only whether there is a dot; its colour is checked apart.
    struct Case {
        State state;
        const char* title;
        bool enabled;
        bool dot;
    };
    // Only `ready` enables the tool and only `undone` has a dot. The title changes for
    // `verifyingUndo` and `undone`; the other states keep the usual one.
    const Case cases[] = {
        { State::ready, "되돌리기", true, false },
        { State::verifyingUndo, "확인 중", false, false },
        { State::undone, "되돌림", false, true },
        { State::empty, "되돌리기", false, false },
        { State::editing, "되돌리기", false, false },
        { State::awaitingMixer, "되돌리기", false, false },
        { State::changedSince, "되돌리기", false, false },
        { State::stale, "되돌리기", false, false },
        { State::undoUnconfirmed, "되돌리기", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Inputs in;
        in.undo = c.state;
        // Copied into a value, because the list it is found in is gone after this statement.
        const Tool undo = find(TopBarTools::tools(in), Id::undo);
        EXPECT_EQ(undo.title, L10n::readable(QString::fromUtf8(c.title)));
        EXPECT_EQ(undo.enabled, c.enabled);
        EXPECT_EQ(undo.dot.has_value(), c.dot);
        if (c.dot) {
            EXPECT_EQ(*undo.dot, Theme::on);
        }
        EXPECT_FALSE(undo.lit);
    }
}

TEST(TopBarTools, SheetsPanelsAndPasteLightAndEnable)
{
    using Sheet = MixerModel::Sheet;
    Inputs in;
    // Puts Library in the list too, so the loop below also checks that it stays unlit while Scenes
    // is open.
    in.x32 = true;
    in.sheet = Sheet::scenes;
    std::vector<Tool> tools = TopBarTools::tools(in);
    for (const Tool& t : tools)
        EXPECT_EQ(t.lit, t.id == Id::scenes) << t.title.toStdString();
    EXPECT_FALSE(find(tools, Id::paste).enabled);
    EXPECT_FALSE(find(tools, Id::feedback).dot);

    // Copy and Save are never lit, whatever sheet is open.
    in.sheet = Sheet::copy;
    tools = TopBarTools::tools(in);
    EXPECT_FALSE(find(tools, Id::copy).lit);
    in.sheet = Sheet::library;
    EXPECT_TRUE(find(TopBarTools::tools(in), Id::library).lit);

    // With no sheet open, the lights below can come only from the panels' own flags.
    in.sheet.reset();
    in.canPaste = true;
    in.feedbackVisible = true;
    in.feedbackEnabled = true;
    in.aiVisible = true;
    tools = TopBarTools::tools(in);
    EXPECT_TRUE(find(tools, Id::paste).enabled);
    EXPECT_TRUE(find(tools, Id::feedback).lit);
    // Compares an optional with a colour, so a missing dot fails as well as a wrong one.
    EXPECT_EQ(find(tools, Id::feedback).dot, Theme::on);
    EXPECT_TRUE(find(tools, Id::ai).lit);
    // Titles other than undo's are fixed English words in both languages.
    EXPECT_EQ(find(tools, Id::presets).title, QStringLiteral("Presets"));
}
