// The workspace tab: what its buttons allow and do with the store, the
// delete question, the user's own channel order, and a held X-Touch fader.
#include "Dorvel/surface/ControllerFixture.h"
#include "WorkspaceSupport.h"

#include "controls/ControlDefaults.h"
#include "controls/shared/DorTypedSelect.h"
#include "workspace/WorkspaceSetupTab.h"
#include "workspace/WorkspaceStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Holds what the tab needs: preferences, a store and the tab itself. The tab borrows the others by
// pointer, so a test first prepares the store and then calls tab().
class WorkspaceSetupTabTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        console(QStringLiteral("XR18"));
    }

    // A fresh model of this console, with empty user defaults.
    void console(const QString& name)
    {
        // Torn down from the user to the used: the tab holds pointers to the store and the
        // preferences and a reference to the model that build() replaces.
        view.reset();
        store.reset();
        prefs.reset();
        build(name);
        prefs = std::make_unique<ControlDefaults>(settings.get());
        // Must come before the store is made, since a store reads the settings when constructed.
        // Removed later, old entries would still be in its memory.
        settings->remove(WorkspaceStore::key());
        store = std::make_unique<WorkspaceStore>(settings.get());
    }

    WorkspaceSetupTab& tab(XTouchController* controller = nullptr)
    {
        // The old tab goes before a new one is made, so there are never two tabs at work on one
        // store.
        view.reset();
        WorkspaceSetupTab::Options o;
        o.store = store.get();
        o.controller = controller;
        o.preferences = prefs.get();
        // There is no main window in these tests, so a capture made by the tab uses the size meant
        // for that case.
        o.window = [] { return nullptr; };
        view = std::make_unique<WorkspaceSetupTab>(*m, std::move(o));
        view->resize(1100, 560);
        return *view;
    }

    // The workspace rows the list shows now, in order.
    std::vector<QAbstractButton*> rows()
    {
        QApplication::processEvents(); // rows replaced by a refresh go at the next turn
        std::vector<QAbstractButton*> out;
        for (QAbstractButton* b : view->findChildren<QAbstractButton*>(QStringLiteral("workspace-row"))) {
            // The tab is never shown, so isVisible() would be false for each row. isHidden() tells
            // whether a widget was hidden explicitly, which works here.
            if (!b->isHidden()) // replaced rows are hidden until they go
                out.push_back(b);
        }
        return out;
    }
    bool emptyNoteShown()
    {
        // A pending refresh may still change the note, so events are handled before it is looked
        // up.
        QApplication::processEvents();
        auto* note = view->findChild<QLabel*>(QStringLiteral("workspace-empty"));
        return note && !note->isHidden() && note->text() == QStringLiteral("현재 배치를 이름 붙여 저장해 보세요.");
    }

    DorWorkspace stored(int k) const
    {
        DorWorkspace w = validWorkspace();
        // validWorkspace() gives the same id each time. Entries are told apart by id, so each
        // needs one of its own.
        w.id = QUuid::createUuid();
        w.name = QStringLiteral("W") + QString::number(k);
        return w;
    }

    // Members are destroyed in reverse order: the tab first, then the store and the preferences it
    // points to, and the base fixture's model and settings last. Keep this order when adding
    // members.
    std::unique_ptr<ControlDefaults> prefs;
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<WorkspaceSetupTab> view;
};

// Saving depends on the name, opening and deleting on a picked row, and updating on both.
TEST_F(WorkspaceSetupTabTest, WhatTheButtonsAllow)
{
    struct Case {
        const char* what;
        int stored;
        bool pick;
        QString name;
        bool save, update, open, remove;
    };
    // Save needs a name that is more than spaces. Update needs a picked row and a field that is
    // not empty, and there spaces do count: "   " leaves it enabled, and the store refuses the
    // name after the click. Open and delete ignore the name.
    const Case cases[] = {
        { "empty store", 0, false, QString(), false, false, false, false },
        { "empty store, a name", 0, false, QStringLiteral("Gig"), true, false, false, false },
        { "spaces only, nothing picked", 1, false, QStringLiteral("   "), false, false, false, false },
        { "spaces only, one picked", 1, true, QStringLiteral("   "), false, true, true, true },
        { "picked, name emptied", 1, true, QString(), false, false, true, true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        console(QStringLiteral("XR18"));
        for (int n = 0; n < k.stored; ++n)
            ASSERT_TRUE(store->save(stored(n)));
        WorkspaceSetupTab& t = tab();
        EXPECT_EQ(emptyNoteShown(), k.stored == 0);
        // Picking comes before the name is set, because a click on a row puts that workspace's
        // name into the field and would overwrite the one under test.
        if (k.pick)
            rows().front()->click();
        t.setName(k.name);
        EXPECT_EQ(t.saveButton()->isEnabled(), k.save);
        EXPECT_EQ(t.updateButton()->isEnabled(), k.update);
        EXPECT_EQ(t.openButton()->isEnabled(), k.open);
        EXPECT_EQ(t.deleteButton()->isEnabled(), k.remove);
    }
}

// Follows one tab through saving, a refused update, a full store and an update in the full store.
// The status text tells the user each time which way it went.
TEST_F(WorkspaceSetupTabTest, SavingUpdatingAndTheLimits)
{
    WorkspaceSetupTab& t = tab();
    // A pasted 50-character name keeps its first 40 characters.
    const QString fifty = QString(50, QLatin1Char('a'));
    t.nameField()->setText(fifty);
    EXPECT_EQ(t.name(), fifty.left(40));

    t.setName(QStringLiteral("  Rehearsal  "));
    t.saveButton()->click();
    EXPECT_EQ(t.status(), QStringLiteral("현재 배치를 저장했습니다."));
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_EQ(store->entries().front().name, QStringLiteral("Rehearsal"));
    // The entry just saved becomes the picked one, so the update below acts on it without a click
    // on its row.
    EXPECT_EQ(t.picked(), store->entries().front().id);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_TRUE(rows().front()->isEnabled());

    // A name of spaces is refused by the store when updating.
    t.setName(QStringLiteral("   "));
    t.updateButton()->click();
    EXPECT_EQ(t.status(), QStringLiteral("이름과 저장 자료를 확인해 주세요."));
    EXPECT_EQ(store->entries().front().name, QStringLiteral("Rehearsal"));

    // With 100 kept a new one is refused, an update still works in place.
    for (int n = 1; n < WorkspaceStore::maximumEntries; ++n)
        ASSERT_TRUE(store->save(stored(n)));
    // Rehearsal and W1 to W99 make 100 entries, the most the store keeps.
    t.setName(QStringLiteral("One more"));
    t.saveButton()->click();
    EXPECT_EQ(t.status(), QStringLiteral("이름과 저장 자료를 확인해 주세요."));
    EXPECT_EQ(store->entries().size(), 100u);
    // Entries stay in the order they were saved, so row 0 is Rehearsal and row 1 is W1. Picking a
    // row also clears the status left by the refusal.
    rows()[1]->click();
    EXPECT_EQ(t.name(), QStringLiteral("W1"));
    EXPECT_EQ(t.status(), QString());
    t.setName(QStringLiteral("W1 renamed"));
    t.updateButton()->click();
    EXPECT_EQ(t.status(), QStringLiteral("현재 배치를 저장했습니다."));
    // The renamed entry keeps its place, and the count stays at 100: an update replaces an entry
    // and needs no free one.
    EXPECT_EQ(store->entries()[1].name, QStringLiteral("W1 renamed"));
    EXPECT_EQ(store->entries().size(), 100u);
}

TEST_F(WorkspaceSetupTabTest, DeleteAsksFirst)
{
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(store->save(stored(n)));
    // Copied now, because the last case removes this entry from the store.
    const QUuid first = store->entries().front().id;
    struct Case { const char* what; const char* answer; size_t left; };
    // The case that deletes comes last, since the two before it rely on both entries being there.
    // A null answer stands for closing the question without a button.
    const Case cases[] = { { "cancel", "cancel", 2 }, { "escape", nullptr, 2 }, { "delete", "delete", 1 } };
    WorkspaceSetupTab& t = tab();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rows().front()->click();
        t.deleteButton()->click();
        // The click returns while the question is still open. If the tab waited inside a blocking
        // exec(), the test would never get here to answer it.
        QMessageBox* question = t.deleteQuestion();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), QStringLiteral("선택한 작업 공간을 삭제할까요?"));
        if (k.answer)
            question->findChild<QPushButton*>(QString::fromLatin1(k.answer))->click();
        else
            question->reject();
        QApplication::processEvents();
        EXPECT_EQ(store->entries().size(), k.left);
        EXPECT_EQ(rows().size(), k.left);
        // Turning the question down keeps the row picked. After a deletion nothing is picked, so a
        // second click cannot hit the entry that moved up.
        if (k.left == 2)
            EXPECT_EQ(t.picked(), first);
        else
            EXPECT_FALSE(t.picked());
    }
    EXPECT_NE(store->entries().front().id, first);
}

// The user's own order is built from strips on offer: adding one takes it off the offer, and the
// button that shows the order works while the order is not empty.
TEST_F(WorkspaceSetupTabTest, OwnChannelOrder)
{
    console(QStringLiteral("X32"));
    WorkspaceSetupTab& t = tab();
    EXPECT_FALSE(t.orderButton()->isEnabled());
    EXPECT_EQ(t.orderButton()->text(), QStringLiteral("내 채널 보기"));

    const std::vector<Strip> offered = t.addable();
    for (const Strip& never : { Strip::lr(), Strip::mono() })
        EXPECT_EQ(std::count(offered.begin(), offered.end(), never), 0);
    // Everything the console has except lr and mono, hence minus 2. The channel order does not
    // take main strips when a workspace is applied either.
    EXPECT_EQ(offered.size(), m->profile().allStrips().size() - 2);
    EXPECT_EQ(t.addSelect()->selectedTitle(), QStringLiteral("추가할 채널 선택"));

    t.addChannel(Strip::ch(3));
    t.addChannel(Strip::ch(1));
    t.addChannel(Strip::bus(2));
    const std::vector<Strip> after = t.addable();
    EXPECT_EQ(std::count(after.begin(), after.end(), Strip::ch(3)), 0);
    EXPECT_EQ(after.size(), offered.size() - 3);
    // One more label than there are strips, because the prompt to choose a channel takes a row of
    // its own.
    EXPECT_EQ(t.addSelect()->labels().size(), int(after.size()) + 1);

    // The order is ch 3, ch 1, bus 2. Moving ch 1 by -1 swaps it with its neighbour and gives ch
    // 1, ch 3, bus 2.
    t.moveChannel(Strip::ch(1), -1);
    t.moveChannel(Strip::bus(2), 1); // already last: nothing
    EXPECT_EQ(m->workspaceChannels(), (std::vector<Strip> { Strip::ch(1), Strip::ch(3), Strip::bus(2) }));

    ASSERT_TRUE(t.orderButton()->isEnabled());
    t.orderButton()->click();
    EXPECT_TRUE(m->workspaceBank());
    EXPECT_EQ(t.orderButton()->text(), QStringLiteral("전체 채널 보기"));

    t.removeChannel(Strip::ch(3));
    t.removeChannel(Strip::ch(1));
    // One strip is left, so the own order stays in use. It goes off with the next removal, when
    // there would be nothing to show.
    EXPECT_TRUE(m->workspaceBank());
    t.removeChannel(Strip::bus(2));
    EXPECT_FALSE(m->workspaceBank()) << "the last strip removed turns the own order off";
    EXPECT_FALSE(t.orderButton()->isEnabled());
}

// While a fader is touched, applying a workspace is refused, so the tab disables its controls for
// that time and enables them again on release.
TEST_F(WorkspaceSetupTabTest, AHeldFaderDisablesBothHalves)
{
    plug(xtouch());
    make();
    ASSERT_TRUE(store->save(stored(0)));
    WorkspaceSetupTab& t = tab(c.get());
    // A row is picked so that the open button is enabled at first. Otherwise finding it disabled
    // later would prove nothing about the fader.
    rows().front()->click();
    EXPECT_TRUE(t.leftColumn()->isEnabled());
    EXPECT_TRUE(t.openButton()->isEnabled());
    play({ 0x90, MCU::faderTouch, 0x7F });
    // The tab may take up the change of touch in a later turn of the event loop, so pending events
    // are handled before looking.
    QApplication::processEvents();
    EXPECT_FALSE(t.leftColumn()->isEnabled());
    EXPECT_FALSE(t.rightColumn()->isEnabled());
    EXPECT_FALSE(t.openButton()->isEnabled());
    play({ 0x90, MCU::faderTouch, 0x00 });
    QApplication::processEvents();
    EXPECT_TRUE(t.leftColumn()->isEnabled());
    EXPECT_TRUE(t.rightColumn()->isEnabled());
}

TEST_F(WorkspaceSetupTabTest, ADamagedStoreSaysSoAndRefuses)
{
    settings->setValue(WorkspaceStore::key(), QByteArray("{\"version\":2,\"entries\":[]}"));
    // Made again because the store reads its data on construction. This must precede tab(), which
    // takes the pointer to the store.
    store = std::make_unique<WorkspaceStore>(settings.get());
    ASSERT_TRUE(store->damaged());
    WorkspaceSetupTab& t = tab();
    // With a good store this name would enable saving, as the table of buttons shows, so the
    // damage is what keeps the button off.
    t.setName(QStringLiteral("Gig"));
    EXPECT_FALSE(t.saveButton()->isEnabled());
    EXPECT_EQ(t.status(), QStringLiteral("저장 자료를 읽지 못했습니다. 기존 자료는 보존했습니다."));
}

} // namespace
