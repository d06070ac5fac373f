// The workspace tab on the XR18 demo: a saved workspace comes back after
// the page and the window changed without one write reaching the console,
// and the user's own channel order reaches the strip area. With
// DORVEL_TEST_SHOTS set to a folder the settings sheet is written there, in
// Korean and in English, with workspaces and with the delete question.
#include "Dorvel/state/OfflineFixture.h"

#include "controls/ControlDefaults.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/LanguageSettings.h"
#include "strips/StripBank.h"
#include "strips/StripView.h"
#include "workspace/WorkspaceSetupTab.h"
#include "setup/SetupSheet.h"
#include "workspace/WorkspaceStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include <atomic>

namespace {

// Gives the tab its store, preferences, window and available area from the test, so nothing
// depends on the real screen or the user's settings.
class WorkspaceTabSimTest : public OfflineFixture {
protected:
    WorkspaceSetupTab::Options options(WorkspaceStore& store, ControlDefaults& prefs, QWidget* window)
    {
        WorkspaceSetupTab::Options o;
        o.store = &store;
        o.controller = nullptr;
        o.preferences = &prefs;
        // The lambda keeps the bare pointer, so the window has to outlive the tab. It may be null
        // for a test that does not touch the window.
        o.window = [window] { return window; };
        o.available = QSize(1920, 1080);
        return o;
    }
};

void keepSheetShot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name));
}

// The sheet with the question drawn over its middle, as the user sees it.
QImage withQuestion(QWidget& sheet, QWidget* question)
{
    QImage shot = sheet.grab().toImage();
    if (question) {
        // Gives the question the size its contents ask for before it is drawn, since it may not
        // have been laid out yet.
        question->adjustSize();
        const QImage box = question->grab().toImage();
        QPainter p(&shot);
        p.fillRect(shot.rect(), QColor(0, 0, 0, 90));
        // Centred across, with a third of the spare height above it: a box 300 high on a sheet 900
        // high starts at 200.
        p.drawImage(QPoint((shot.width() - box.width()) / 2, (shot.height() - box.height()) / 3), box);
    }
    return shot;
}

TEST_F(WorkspaceTabSimTest, ASavedWorkspaceComesBackWithoutAConsoleWrite)
{
    session->startDemo(*m, QStringLiteral("XR18"));
    ASSERT_TRUE(synced());
    QWidget window;
    window.setObjectName(QStringLiteral("main"));
    window.resize(1400, 900);
    window.show();
    WorkspaceStore store(settings.get());
    ControlDefaults prefs(settings.get());
    // Created after the window, store and preferences it points to, so it is destroyed before
    // them.
    WorkspaceSetupTab tab(*m, options(store, prefs, &window));

    // The page and the strip are set before the save because the workspace records the model as it
    // stands when the button is clicked.
    m->setPage(Page::eq);
    m->setSelected(Strip::ch(4));
    tab.setName(QStringLiteral("Evening"));
    tab.saveButton()->click();
    ASSERT_EQ(store.entries().size(), 1u);

    m->setPage(Page::mixer);
    m->setSelected(Strip::ch(1));
    window.resize(1600, 980);
    // Counting starts after the page, strip and window were moved away, so just the open is
    // measured. The filter returns false to let messages through: it counts them and drops none.
    std::atomic<int> writes { 0 };
    session->simulator()->setDropWhere([&writes](const QString&, const OSC::Arg&) {
        ++writes;
        return false;
    });
    tab.openButton()->click();
    EXPECT_EQ(tab.status(), QStringLiteral("작업 공간을 열었습니다."));
    EXPECT_EQ(m->page(), Page::eq);
    EXPECT_EQ(m->selected(), Strip::ch(4));
    EXPECT_EQ(window.size(), QSize(1400, 900));
    // Anything the open had sent would have arrived by now.
    watchFor(400);
    EXPECT_EQ(writes.load(), 0);
    // Complements the counter: nothing reached the console, and nothing is still waiting in the
    // model to be sent.
    EXPECT_TRUE(m->writing().isEmpty());
    // The filter refers to a counter local to this test, while the session belongs to the fixture
    // and lives longer, so it is removed before the counter goes away.
    session->simulator()->setDropWhere({});
}

TEST_F(WorkspaceTabSimTest, TheOwnOrderReachesTheStripArea)
{
    session->startDemo(*m, QStringLiteral("XR18"));
    ASSERT_TRUE(synced());
    WorkspaceStore store(settings.get());
    ControlDefaults prefs(settings.get());
    WorkspaceSetupTab tab(*m, options(store, prefs, nullptr));
    // The strip area and the tab know nothing of each other here. They share just the model, so
    // the order has to travel through its workspace bank.
    StripBank bank(*m);
    bank.resize(1200, 420);
    bank.show();

    // Channel 03 is added before 01, the reverse of the console's order, so the normal layout
    // could not pass by chance.
    for (const char* label : { "03", "01" }) {
        QMenu* menu = tab.addSelect()->open();
        ASSERT_TRUE(menu);
        QAction* pick = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QString::fromLatin1(label)))
                pick = action;
        }
        ASSERT_TRUE(pick) << label;
        pick->trigger();
        menu->close();
        // The select falls back to its prompt after a pick, ready to add the next channel, instead
        // of showing the channel just added.
        EXPECT_EQ(tab.addSelect()->selectedTitle(), QStringLiteral("추가할 채널 선택"));
    }
    tab.orderButton()->click();
    ASSERT_TRUE(m->workspaceBank());
    // The strip area's input strips, left to right, once it has laid out.
    const auto shownInputs = [&] {
        // Child widgets are found in the order of the object tree, which need not be the order on
        // screen. The strips are therefore sorted by their left edge, mapped to the bank because
        // they may sit in nested containers.
        std::vector<StripView*> views;
        for (StripView* v : bank.findChildren<StripView*>()) {
            if (v->isVisibleTo(&bank) && v->strip().is(Strip::Kind::ch))
                views.push_back(v);
        }
        std::sort(views.begin(), views.end(), [&](StripView* a, StripView* b) {
            return a->mapTo(&bank, QPoint()).x() < b->mapTo(&bank, QPoint()).x();
        });
        QStringList shown;
        for (StripView* v : views)
            shown << m->profile().label(v->strip());
        return shown;
    };
    const QStringList want { QStringLiteral("03"), QStringLiteral("01") };
    // The result of the wait is not checked, so that a timeout ends in the comparison below, which
    // prints the strips actually shown.
    waitFor([&] { return shownInputs() == want; });
    EXPECT_EQ(shownInputs(), want);
}

TEST_F(WorkspaceTabSimTest, SheetPictures)
{
    session->startDemo(*m, QStringLiteral("XR18"));
    ASSERT_TRUE(synced());
    SetupSheet::Tabs tabs;
    tabs.workspace = [](MixerModel& model, QWidget* parent) -> QWidget* { return new WorkspaceSetupTab(model, parent); };
    // This is a setting shared by all sheets and is read while the sheet is constructed. It is set
    // just before and reset right after, so that a later sheet does not open on this tab.
    SetupSheet::captureTab() = SetupTab::workspace;
    SetupSheet sheet(*m, tabs);
    SetupSheet::captureTab().reset();
    WorkspaceSetupTab& tab = *qobject_cast<WorkspaceSetupTab*>(sheet.content());
    // The sheet's own store is on the model's defaults: start from none.
    for (const DorWorkspace& w : std::vector<DorWorkspace>(tab.store().entries()))
        tab.store().remove(w.id);
    for (const char* name : { "기업행사", "Concert · Saturday", "리허설 (월요일 오후, 밴드 전체)" }) {
        tab.setName(QString::fromUtf8(name));
        tab.saveButton()->click();
    }
    tab.addChannel(Strip::ch(3));
    tab.addChannel(Strip::ch(1));
    tab.addChannel(Strip::fxrtn(2));
    sheet.show();
    QApplication::processEvents();
    ASSERT_EQ(tab.store().entries().size(), 3u);
    const std::vector<DorWorkspace> saved = tab.store().entries();
    // Entries keep the order they were saved in, so index 1 is the concert workspace, between two
    // others.
    tab.pick(saved[1].id);

    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        QApplication::processEvents();
        const QString suffix = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        keepSheetShot(withQuestion(sheet, nullptr), QStringLiteral("workspace-tab-") + suffix + QStringLiteral(".png"));
        // The click returns while the question is still open, so the test can photograph it and
        // then answer it.
        tab.deleteButton()->click();
        QApplication::processEvents();
        ASSERT_TRUE(tab.deleteQuestion());
        keepSheetShot(withQuestion(sheet, tab.deleteQuestion()),
                 QStringLiteral("workspace-tab-delete-") + suffix + QStringLiteral(".png"));
        // The button is found by its object name, which works in both languages. The question must
        // be gone before the next round takes its first picture.
        tab.deleteQuestion()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        QApplication::processEvents();
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
    // Both questions were cancelled, so all three workspaces must still be there.
    EXPECT_EQ(tab.store().entries().size(), 3u);
    // Loops over the copy taken earlier, because removing changes the store's own list. It also
    // leaves the model's defaults without the test's workspaces.
    for (const DorWorkspace& w : saved)
        tab.store().remove(w.id);
}

} // namespace
