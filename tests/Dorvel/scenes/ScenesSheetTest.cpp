// The scenes sheet and the library sheet over a recording model: current
// slot, name following and cut, questions and their commands, the recall
// scope and safes edits, and the library commands with their re-read.
#include "Dorvel/model/RecordingModel.h"

#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "scenes/LibrarySheet.h"
#include "scenes/ScenePanels.h"
#include "scenes/SceneDialogs.h"
#include "scenes/SceneSlots.h"
#include "scenes/ScenesSheet.h"

#include "x32/X32Scenes.h"
#include "x32/X32Tools.h"
#include "xair/XR18Choices.h"
#include "xair/XR18Prefs.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Answers every question with `answer`, after running `during`.
class AnsweringDialogs : public SceneDialogs {
public:
    // Tests change this and the hook below between presses; a sheet already built sees the change,
    // because it was given this same shared object.
    bool answer = true;
    // Runs while the question counts as still open, before the answer goes back, so a test can
    // change the model between asking and acting. An empty function is skipped.
    std::function<void()> during;
    QStringList titles;
    bool confirm(const QString& title, const QString&, bool) override
    {
        titles << title;
        if (during)
            during();
        return answer;
    }
};

// Each test builds its own sheets over *m. A test that calls console() does so before it builds a
// sheet, and lets the sheets over the earlier model go out of scope first. Tests that never call
// it run on the model that the base SetUp leaves.
class SceneSheets : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        // The expected texts below are Korean literals, so the language is fixed here and not left
        // to the system or to an earlier test.
        L10n::setLanguage(AppLanguage::korean);
    }
    void console(const char* model)
    {
        build(QString::fromLatin1(model));
    }
    std::shared_ptr<AnsweringDialogs> dialogs = std::make_shared<AnsweringDialogs>();
};

// The two console families count differently. On the XR18 the index is the slot itself and 0 means
// no current scene. On the X32 scenes count from 00, so index 4 is slot 5 and is shown as "04",
// and it counts only while show control is 1.
TEST_F(SceneSheets, CurrentSlotFollowsSnapIndexAndX32ShowControl)
{
    struct Case {
        const char* model;
        // Messages played to the model in this order before the sheet exists, so the sheet has to
        // read its state from the model when it is built.
        std::vector<std::pair<QString, OSC::Arg>> heard;
        // 0 is the XR18 without a current scene, -1 the X32 in a mode that has none; neither adds
        // a current scene to the subtitle.
        int current;
        const char* subtitleEnd;
    };
    const Case cases[] = {
        { "XR18", { { "/-snap/index", OSC::Arg::i(0) } }, 0, "믹서 내장 64슬롯" },
        { "XR18", { { "/-snap/index", OSC::Arg::i(3) } }, 3, " · 지금 씬 03" },
        { "X32", { { X32::sceneCurrent(), OSC::Arg::i(4) }, { X32::Prefs::showControl(), OSC::Arg::i(1) } }, 5,
          " · 지금 씬 04" },
        { "X32", { { X32::sceneCurrent(), OSC::Arg::i(4) }, { X32::Prefs::showControl(), OSC::Arg::i(0) } }, -1,
          "믹서 내장 100슬롯" },
    };
    for (const Case& c : cases) {
        console(c.model);
        for (const auto& [a, v] : c.heard)
            hear(a, v);
        ScenesSheet sheet(*m, dialogs);
        EXPECT_EQ(sheet.currentSlot(), c.current) << c.model;
        EXPECT_TRUE(sheet.subtitle().endsWith(QString::fromUtf8(c.subtitleEnd))) << sheet.subtitle().toStdString();
        // The cast gives null for the XR18 cases, which have another panel, so the checks inside
        // run for the X32 cases alone.
        if (auto* panel = qobject_cast<X32ScenePanel*>(sheet.panel())) {
            if (c.current < 0) {
                EXPECT_EQ(panel->selection(), QStringLiteral("대기"));
                EXPECT_EQ(panel->modeNote(), QStringLiteral("콘솔이 CUES 모드"));
            } else {
                EXPECT_TRUE(panel->selection().startsWith(QStringLiteral("04  ")));
                // No note at all is expected here, which is different from a note with other
                // words.
                EXPECT_FALSE(panel->modeNote());
            }
        }
    }
}

// The offline notice belongs to an offline document or the demo (see
// SceneSheetsOfflineTest); the console's own status never shows it, and a
// read after a recall is said in the header.
TEST_F(SceneSheets, NoOfflineNoticeWhateverTheConsolesStatus)
{
    // Looked up in the test body, after SetUp has chosen the language, so it is the same text the
    // sheet would show.
    const QString libraryNotice = L10n::text(QStringLiteral("오프라인 — 프리셋은 믹서 안에 있어 실물에 연결해야 사용 가능"));
    // The slot count stays in the subtitle in all four states, even with the console lost or off;
    // syncing alone adds words to it.
    const struct {
        MixerModel::Status status;
        const char* subtitle;
    } cases[] = {
        { MixerModel::Status::connected, "믹서 내장 100슬롯" },
        { MixerModel::Status::syncing, "믹서 내장 100슬롯 · 읽는 중…" },
        { MixerModel::Status::lost, "믹서 내장 100슬롯" },
        { MixerModel::Status::off, "믹서 내장 100슬롯" },
    };
    console("X32");
    ScenesSheet scenes(*m, dialogs);
    LibrarySheet library(*m, dialogs);
    for (const auto& c : cases) {
        // The model's own info is handed back to it, so the status is what changes from case to
        // case.
        m->handleStatus(c.status, m->info());
        scenes.refresh();
        library.refresh();
        EXPECT_EQ(scenes.subtitleLabel()->text(), QString::fromUtf8(c.subtitle)) << int(c.status);
        EXPECT_FALSE(library.hintLabel()->text().contains(libraryNotice)) << int(c.status);
    }
}

// The list opens on the console's current scene and follows it until the
// user picks a row; the harness's capture pick wins.
TEST_F(SceneSheets, PickStartsOnAndFollowsTheCurrentSceneUntilTheUserPicks)
{
    // The test does not call refresh() after a message, so the sheet has to follow by itself.
    // Several rounds are run because handling one posted event can post another.
    const auto turn = [] {
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
    };
    console("X32");
    hear(X32::Prefs::showControl(), OSC::Arg::i(1));
    hear(X32::sceneCurrent(), OSC::Arg::i(40));
    {
        ScenesSheet sheet(*m, dialogs);
        // Index 40 is slot 41, and it is picked by the constructor already, before the event loop
        // has run.
        EXPECT_EQ(sheet.pick(), 41);
        EXPECT_EQ(sheet.currentSlot(), 41);
        hear(X32::sceneCurrent(), OSC::Arg::i(7));
        turn();
        EXPECT_EQ(sheet.pick(), 8);
        // setPick() stands for the user's choice and ends the following: index 9 would be slot 10,
        // but the pick stays at 3.
        sheet.setPick(3);
        hear(X32::sceneCurrent(), OSC::Arg::i(9));
        turn();
        EXPECT_EQ(sheet.pick(), 3);
    }
    // The console is still on slot 10 here, so a pick of 2 can come only from this override.
    ScenesSheet::capturePick = 2;
    {
        ScenesSheet sheet(*m, dialogs);
        EXPECT_EQ(sheet.pick(), 2);
    }
    // The override is static and would decide the pick of every sheet built later in this process,
    // including the next one in this test.
    ScenesSheet::capturePick.reset();

    console("XR18");
    hear(QStringLiteral("/-snap/index"), OSC::Arg::i(0));
    // Index 0 names no scene, so the list starts on slot 1. That start is not a user's pick: index
    // 12 still moves it, to slot 12 without the offset of one that the X32 needs.
    ScenesSheet none(*m, dialogs);
    EXPECT_EQ(none.pick(), 1);
    hear(QStringLiteral("/-snap/index"), OSC::Arg::i(12));
    turn();
    EXPECT_EQ(none.pick(), 12);
}

// The question is the program's own warning sheet over the scenes sheet:
// the question as its message, not as a window title.
TEST_F(SceneSheets, QuestionIsAWindowModalSheetWithTheQuestionAsItsMessage)
{
    QWidget owner;
    const QString question = QStringLiteral("씬 04 을 리콜할까요? 리콜 대상 설정이 즉시 바뀝니다.");
    for (const bool destructive : { false, true }) {
        // The test owns the returned box and frees it in each round, before owner goes, so it
        // cannot be deleted a second time through a parent.
        std::unique_ptr<QMessageBox> box(WidgetSceneDialogs::box(&owner, question, QStringLiteral("리콜"), destructive));
        EXPECT_TRUE(box->windowTitle().isEmpty());
        EXPECT_EQ(box->text(), question);
        // Plain text keeps Qt from guessing at the format and reading a character such as < in the
        // question as markup.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        ASSERT_EQ(box->buttons().size(), 2);
        // Pressing Enter takes the default button. It may carry out a harmless action, but for a
        // destructive one it has to land on the other button.
        EXPECT_EQ(box->defaultButton()->text() == QStringLiteral("리콜"), !destructive);
    }
}

// A name field that still equals the console's name counts as untouched and takes over the next
// name heard. Once it differs, it is the user's text and a later name from the console must not
// overwrite it.
TEST_F(SceneSheets, NameFollowsTheConsoleUntilTypedAndIsCutAt31Graphemes)
{
    // Slot 1 is used because the sheet picks it when the console reports no current scene.
    hear(XR18::snapName(1), OSC::Arg::s(QStringLiteral("Old")));
    ScenesSheet sheet(*m, dialogs);
    sheet.setName(QStringLiteral("Old"));
    hear(XR18::snapName(1), OSC::Arg::s(QStringLiteral("New")));
    sheet.refresh();
    EXPECT_EQ(sheet.name(), QStringLiteral("New"));
    sheet.setName(QStringLiteral("Mine"));
    hear(XR18::snapName(1), OSC::Arg::s(QStringLiteral("Newer")));
    sheet.refresh();
    EXPECT_EQ(sheet.name(), QStringLiteral("Mine"));

    // Of 40 letters 31 are kept; the cut happens in setName(), not first at saving.
    sheet.setName(QString(40, QLatin1Char('x')));
    EXPECT_EQ(sheet.name(), QString(31, QLatin1Char('x')));
    QString accents;
    for (int i = 0; i < 40; ++i)
        accents += QStringLiteral("e\u0301");
    // Each letter here is an e and a combining accent, two QChars but one grapheme, so 31
    // graphemes are 62 QChars. A cut at 31 QChars would keep 15 whole letters and part the 16th
    // from its accent.
    sheet.setName(accents);
    EXPECT_EQ(sheet.name().size(), 62);
}

// press() asks first and sends afterwards, and the model can change in between. A yes counts only
// if the transfer epoch is still the one from before the question.
TEST_F(SceneSheets, QuestionsSendTheirCommandOnlyOnYesAndOnTheSameEpoch)
{
    // Slot 5 has a name and so counts as filled; slot 6 is known to be empty. That decides whether
    // the save question warns about overwriting.
    hear(XR18::snapName(5), OSC::Arg::s(QStringLiteral("Band")));
    hear(XR18::snapName(6), OSC::Arg::s(QString()));
    ScenesSheet sheet(*m, dialogs);
    sheet.setPick(5);
    EXPECT_EQ(sheet.askTitle(QStringLiteral("load")), QStringLiteral("씬 05을(를) 리콜할까요? 리콜 대상 설정이 즉시 바뀝니다."));
    EXPECT_EQ(sheet.askTitle(QStringLiteral("save")),
              QStringLiteral("현재 믹서 설정을 씬 05 에 저장할까요? 기존 씬을 덮어씁니다."));
    EXPECT_EQ(sheet.askTitle(QStringLiteral("delete")), QStringLiteral("씬 05을(를) 삭제할까요?"));
    sheet.setPick(6);
    EXPECT_EQ(sheet.askTitle(QStringLiteral("save")), QStringLiteral("현재 믹서 설정을 씬 06 에 저장할까요?"));
    EXPECT_FALSE(sheet.recallButton()->isEnabled()); // empty slot
    sheet.refresh();
    EXPECT_FALSE(sheet.saveButton()->isEnabled()); // no name
    sheet.setName(QStringLiteral("Sound check"));
    // Typing a name is enough to open saving; no refresh() is needed in between.
    EXPECT_TRUE(sheet.saveButton()->isEnabled());

    struct Case {
        const char* what;
        bool answer;
        // Raises the epoch while the question is open, so a yes comes too late.
        bool stale;
        bool sent;
    };
    const Case cases[] = { { "no", false, false, false }, { "yes", true, false, true }, { "stale", true, true, false } };
    for (const Case& c : cases) {
        // Dropping the record first keeps a save sent in the "yes" round from being counted in the
        // "stale" round.
        rec = {};
        dialogs->answer = c.answer;
        // The hook refers to c of this round, so each round must set its own before pressing.
        dialogs->during = [&] {
            if (c.stale)
                m->raiseTransferEpoch();
        };
        sheet.press(QStringLiteral("save"));
        // Other values may be sent along with the save, so the record is searched for the one
        // command that matters, with slot 6 as its argument.
        const bool sent = std::any_of(rec.sets.begin(), rec.sets.end(), [](const auto& s) {
            return s.first == QLatin1String("/-snap/save") && s.second.asInt() == 6;
        });
        EXPECT_EQ(sent, c.sent) << c.what;
    }
}

// The scope is a text of 59 characters, + for on and - for off. The panel edits a copy of it that
// the sheet holds, and sends that copy whole on save().
TEST_F(SceneSheets, RecallScopeEditsParseToggleAndWriteFiftyNineSwitches)
{
    // A text that is too short leaves the remaining 29 switches off, and the next check shows that
    // one of 70 characters is cut to 59.
    EXPECT_EQ(SceneScopePanel::parseScope(QString(30, QLatin1Char('+'))),
              [] { std::vector<bool> b(59, false); std::fill(b.begin(), b.begin() + 30, true); return b; }());
    EXPECT_EQ(SceneScopePanel::parseScope(QString(70, QLatin1Char('+'))), std::vector<bool>(59, true));

    hear(XR18::snapName(1), OSC::Arg::s(QStringLiteral("Show")));
    hear(XR18Prefs::snapScope(1), OSC::Arg::s(QString(59, QLatin1Char('-'))));
    ScenesSheet sheet(*m, dialogs);
    auto* panel = qobject_cast<SceneScopePanel*>(sheet.panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->editable());
    // Toggling the same switch twice brings back the console's value. unsaved() compares the two,
    // so it is false again, although scope() still holds the edit.
    panel->toggle(3);
    EXPECT_TRUE(panel->unsaved());
    panel->toggle(3);
    panel->refresh();
    EXPECT_FALSE(panel->unsaved());
    EXPECT_TRUE(sheet.scope().has_value());
    EXPECT_EQ(panel->status(), QStringLiteral("켠 항목만 리콜"));
    // With nothing to write or undo both buttons are off, even while an edit is held.
    EXPECT_FALSE(panel->saveButton()->isEnabled());
    EXPECT_FALSE(panel->revertButton()->isEnabled());

    // The second round first lets the console report all switches on, so that the edit differs
    // from the console's value in both rounds.
    for (const bool on : { true, false }) {
        rec = {};
        if (!on)
            hear(XR18Prefs::snapScope(1), OSC::Arg::s(QString(59, QLatin1Char('+'))));
        panel->setAll(on);
        panel->save();
        // All switches travel in one text and one message. After the save the edit is dropped, and
        // the panel goes back to showing what the console says.
        ASSERT_EQ(rec.sets.size(), 1u);
        EXPECT_EQ(rec.sets[0].first, XR18Prefs::snapScope(1));
        EXPECT_EQ(rec.sets[0].second.asString(), QString(59, on ? QLatin1Char('+') : QLatin1Char('-')));
        EXPECT_FALSE(sheet.scope());
    }

    panel->toggle(0);
    sheet.setPick(2); // another row drops the edit
    EXPECT_FALSE(sheet.scope());
}

// Safes are one number used as a bit mask: 6 is binary 110, bits 1 and 2, which lights the keys
// "safe:1" and "safe:2".
TEST_F(SceneSheets, X32SafesLightEditAndWriteAndSceneZeroHasNone)
{
    console("X32");
    hear(XR18::snapName(2), OSC::Arg::s(QStringLiteral("Verse")));
    hear(X32::sceneSafes(2), OSC::Arg::i(6));
    ScenesSheet sheet(*m, dialogs);
    sheet.setPick(2);
    auto* panel = qobject_cast<X32ScenePanel*>(sheet.panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->shownSafes(), 6);
    QCoreApplication::processEvents();
    QStringList lit;
    for (LitKey* key : panel->keys()) {
        if (key->isLit())
            lit << key->objectName();
    }
    EXPECT_EQ(lit, (QStringList { "safe:1", "safe:2" }));

    panel->setAll(true);
    // Bits 1 to 8 add up to 2 + 4 + ... + 256 = 510; bit 0 belongs to no key and stays clear.
    // Toggling bit 1 takes 2 away and leaves 508.
    EXPECT_EQ(sheet.safes(), 510);
    panel->toggle(1);
    EXPECT_EQ(sheet.safes(), 508);
    rec = {};
    panel->save();
    ASSERT_EQ(rec.sets.size(), 1u);
    EXPECT_EQ(rec.sets[0].first, X32::sceneSafes(2));
    EXPECT_EQ(rec.sets[0].second.asInt(), 508);

    // Slot 1 is scene 00. It gets a name and a safes value like any other, so the refusal below
    // comes from the slot itself and not from data still unread.
    hear(XR18::snapName(1), OSC::Arg::s(QStringLiteral("Start")));
    hear(X32::sceneSafes(1), OSC::Arg::i(6));
    sheet.setPick(1);
    panel->refresh();
    EXPECT_FALSE(panel->editable());
    EXPECT_EQ(panel->status(), QStringLiteral("씬 00 은 Safes 가 없습니다"));
    // While the panel is not editable, setAll() must leave no edit behind that a later save could
    // send.
    panel->setAll(true);
    EXPECT_FALSE(sheet.safes());
}

// Each command starts with the library's name and the slot counted from 0. A save adds the name
// next. Then a channel recall adds the target and the scope mask, and effects add their slot, also
// from 0; routing and delete add nothing more.
TEST_F(SceneSheets, LibraryCommandsCarryTheirArgumentsAndMasks)
{
    // Time moves when the test advances it, so the half second costs no waiting. Clock and timer
    // are declared outside the loop and outlive each sheet that is given the timer.
    ManualClock clock2 { 0 };
    ManualTaskTimer timer(clock2);
    using Args = OSC::Args;
    struct Case {
        const char* what;
        X32::Lib lib;
        int slot;
        Strip target;
        // Bits to switch off, starting from all six on, which is 63. Turning off 0, 1, 2, 3 and 5
        // takes away 1 + 2 + 4 + 8 + 32 = 47 and leaves 16, bit 4, the EQ.
        std::vector<int> scopeOff;
        // Counted from 1 as the user sees it and sent one lower: 3 goes out as 2. The cases for
        // other libraries do not send it.
        int fx;
        const char* action;
        QString address;
        Args args;
    };
    const QString name = QStringLiteral("Vocal Female");
    // Slot 7 is sent as 6 and channel 3 as 2. Main and mono have the fixed targets 70 and 71.
    const Case cases[] = {
        { "ch recall, all scope", X32::Lib::ch, 7, Strip::ch(3), {}, 1, "load", "/load",
          { OSC::Arg::s("libchan"), OSC::Arg::i(6), OSC::Arg::i(2), OSC::Arg::i(63) } },
        { "ch recall, EQ only", X32::Lib::ch, 7, Strip::ch(3), { 0, 1, 2, 3, 5 }, 1, "load", "/load",
          { OSC::Arg::s("libchan"), OSC::Arg::i(6), OSC::Arg::i(2), OSC::Arg::i(16) } },
        { "ch recall onto main", X32::Lib::ch, 7, Strip::lr(), {}, 1, "load", "/load",
          { OSC::Arg::s("libchan"), OSC::Arg::i(6), OSC::Arg::i(70), OSC::Arg::i(63) } },
        { "ch recall onto mono", X32::Lib::ch, 7, Strip::mono(), {}, 1, "load", "/load",
          { OSC::Arg::s("libchan"), OSC::Arg::i(6), OSC::Arg::i(71), OSC::Arg::i(63) } },
        { "fx recall", X32::Lib::fx, 5, Strip::ch(1), {}, 3, "load", "/load",
          { OSC::Arg::s("libfx"), OSC::Arg::i(4), OSC::Arg::i(2) } },
        { "fx save", X32::Lib::fx, 5, Strip::ch(1), {}, 3, "save", "/save",
          { OSC::Arg::s("libfx"), OSC::Arg::i(4), OSC::Arg::s(name), OSC::Arg::i(2) } },
        { "routing save", X32::Lib::r, 1, Strip::ch(1), {}, 1, "save", "/save",
          { OSC::Arg::s("librout"), OSC::Arg::i(0), OSC::Arg::s(name) } },
        { "aes50 delete", X32::Lib::mon, 12, Strip::ch(1), {}, 1, "delete", "/delete",
          { OSC::Arg::s("libmon"), OSC::Arg::i(11) } },
    };
    for (const Case& c : cases) {
        // A new model for each case, so that no selection or slot data carries over from the one
        // before.
        build(QStringLiteral("X32"));
        // Fills each slot that the cases use, in all the libraries, so no recall or delete meets
        // an empty slot.
        for (int slot : { 5, 7, 12, 1 }) {
            for (const X32::Lib lib : X32::Lib::allCases()) {
                hear(lib.name(slot), OSC::Arg::s(name));
                hear(lib.hasData(slot), OSC::Arg::i(1));
            }
        }
        LibrarySheet s(*m, dialogs);
        s.setTaskTimer(&timer);
        // A channel recall has no target of its own in the sheet; it goes to the strip selected in
        // the model.
        m->setSelected(c.target);
        s.setKind(c.lib);
        // Picking a filled slot also fills the name field. The save cases rely on this: they type
        // no name and still send the slot's own.
        s.setPick(c.slot);
        s.setFxSlot(c.fx);
        for (const int bit : c.scopeOff)
            s.flipScope(bit);
        // Cleared after the setup, so the single command expected below is the one from the press.
        rec = {};
        dialogs->answer = true;
        dialogs->during = {};
        s.press(QString::fromLatin1(c.action));
        ASSERT_EQ(rec.commands.size(), 1u) << c.what;
        EXPECT_EQ(rec.commands[0].first, c.address) << c.what;
        EXPECT_EQ(rec.commands[0].second, c.args) << c.what;
        // 0.5 s later the acted slot is read again.
        const size_t asked = rec.asks.size();
        timer.advance(0.5);
        ASSERT_EQ(rec.asks.size(), asked + 1) << c.what;
        EXPECT_TRUE(rec.asks.back().contains(c.lib.hasData(c.slot))) << c.what;
    }
}

// The console's answer to a save or delete shows in the list at once,
// whether or not the re-read that follows brings the slot back.
TEST_F(SceneSheets, ALibrarySaveOrDeleteShowsWhatTheConsoleAnswered)
{
    const X32::Lib fx = X32::Lib::fx;
    const struct {
        const char* what;
        const char* action;
        // The library's name, then 1 for done or 0 for refused.
        OSC::Args answer;
        bool epochMoves;
        bool filled;         // slot 7 afterwards
        const char* said;      // nullptr: no word about it
    } cases[] = {
        { "save done", "save", { OSC::Arg::s("libfx"), OSC::Arg::i(1) }, false, true, "07 슬롯에 저장했습니다." },
        { "save refused", "save", { OSC::Arg::s("libfx"), OSC::Arg::i(0) }, false, false,
          "믹서가 07 슬롯 저장을 거절했습니다." },
        { "another library's answer", "save", { OSC::Arg::s("libchan"), OSC::Arg::i(1) }, false, false,
          "07 슬롯에 저장하는 중…" },
        { "an answer after a reconnect", "save", { OSC::Arg::s("libfx"), OSC::Arg::i(1) }, true, false,
          "07 슬롯에 저장하는 중…" },
        { "delete done", "delete", { OSC::Arg::s("libfx"), OSC::Arg::i(1) }, false, false, "07 슬롯을 지웠습니다." },
    };
    for (const auto& c : cases) {
        console("X32");
        // A save starts from an empty slot and a delete from a filled one, so the expected end
        // state differs from the start whenever the answer counts.
        const bool deleting = QLatin1String(c.action) == QLatin1String("delete");
        hear(fx.name(7), OSC::Arg::s(deleting ? QStringLiteral("Old Plate") : QString()));
        hear(fx.hasData(7), OSC::Arg::i(deleting ? 1 : 0));
        ManualClock clock2 { 0 };
        // This timer is never advanced, so the re-read does not happen and what the list shows
        // comes from the answer alone.
        ManualTaskTimer timer(clock2);
        LibrarySheet sheet(*m, dialogs);
        sheet.setTaskTimer(&timer);
        sheet.setKind(fx);
        sheet.setPick(7);
        // Typed after setPick(), because picking a slot sets the name field too.
        sheet.setName(QStringLiteral("Hall Verb"));
        dialogs->answer = true;
        dialogs->during = {};
        sheet.press(QString::fromLatin1(c.action));
        if (c.epochMoves)
            m->raiseTransferEpoch();
        // Stands in for the console's reply. Saving and deleting use the same addresses for scenes
        // and libraries, so the sheet has to tell them apart by the first argument.
        emit m->commandAnswered(deleting ? X32::sceneDelete() : X32::sceneSave(), c.answer);
        EXPECT_EQ(sheet.has(7), c.filled) << c.what;
        if (c.filled) {
            // The answer carries no name; the list shows the one typed for the save.
            EXPECT_EQ(sheet.slotName(7), QStringLiteral("Hall Verb")) << c.what;
        }
        if (c.said) {
            EXPECT_EQ(sheet.answerLabel()->text(), QString::fromUtf8(c.said)) << c.what;
        } else {
            EXPECT_FALSE(sheet.answerLabel()->text().contains(QStringLiteral("07 슬롯"))) << c.what;
        }
    }
}

// A slot counts as filled if it reports data or if it has a name: slot 2 has data alone, slot 3 a
// name alone, slot 1 neither.
TEST_F(SceneSheets, LibrarySlotsBadgesLabelsAndAStaleConfirmation)
{
    console("X32");
    const X32::Lib ch = X32::Lib::ch;
    hear(ch.hasData(1), OSC::Arg::i(0));
    hear(ch.hasData(2), OSC::Arg::i(1));
    hear(ch.name(3), OSC::Arg::s(QStringLiteral("Kick")));
    hear(ch.hasData(3), OSC::Arg::i(0));
    hear(ch.flags(3), OSC::Arg::i(4864));
    ManualClock clock2 { 0 };
    ManualTaskTimer timer(clock2);
    LibrarySheet sheet(*m, dialogs);
    sheet.setTaskTimer(&timer);
    EXPECT_FALSE(sheet.has(1));
    EXPECT_TRUE(sheet.has(2));
    EXPECT_TRUE(sheet.has(3));
    EXPECT_EQ(LibrarySheet::slotLabel(100), QStringLiteral("100"));
    EXPECT_EQ(ch.name(100), QStringLiteral("/-libs/ch/100/name"));
    // 4864 is 0x1300. Shifted right by 8 it is 0x13, or 19, with bits 0, 1 and 4 set; bit 4 is the
    // one that scopeTitle(4) names.
    EXPECT_EQ((m->catalog().intValue(ch.flags(3)) >> 8) & 0x3f, 0b010011); // HA, Config, EQ
    EXPECT_EQ(LibrarySheet::scopeTitle(4), QStringLiteral("EQ"));
    EXPECT_TRUE(sheet.name().isEmpty()); // not filled when shown

    // With a channel selected there is something to save from, so an empty slot allows saving
    // while recall and delete stay off. Unlike the scenes sheet, no name has to be typed first.
    m->setSelected(Strip::ch(1));
    sheet.setPick(1);
    sheet.refresh();
    EXPECT_FALSE(sheet.recallButton()->isEnabled());
    EXPECT_FALSE(sheet.deleteButton()->isEnabled());
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    // A DCA has no channel settings to store in this library, so changing the selection alone
    // closes saving.
    m->setSelected(Strip::dca(1));
    sheet.refresh();
    EXPECT_FALSE(sheet.saveButton()->isEnabled());

    m->setSelected(Strip::ch(3));
    sheet.setPick(3);
    // Slot 3 reports no data, but its name makes it count as filled, so the question must warn
    // about overwriting.
    EXPECT_TRUE(sheet.askTitle(QStringLiteral("save")).endsWith(QStringLiteral(" 기존 프리셋을 덮어씁니다.")));
    rec = {};
    dialogs->answer = true;
    // The yes arrives on a newer epoch than the question was asked on. Neither the recall nor the
    // re-read that would follow it may be started.
    dialogs->during = [&] { m->raiseTransferEpoch(); };
    sheet.press(QStringLiteral("load"));
    EXPECT_TRUE(rec.commands.empty());
    EXPECT_EQ(timer.pending(), 0u);
}

} // namespace
