/*
 * Drives a real TopBar in a shown root widget and checks what its tabs, tools, pill and panels do.
 * The fixture connects an XR18 first; make() then builds the bar at a chosen width, and resize()
 * moves it to another. Tests click a face or change the model, the offline session or the clock,
 * and read the outcome from both the model and the faces. Model state is often read straight after
 * a click, while the look of the faces is read after turn() has let pending events run.
 */
#include "TopBarFixture.h"

#include "console/MixerGrid.h"
#include "l10n/L10n.h"
#include "look/KeyText.h"
#include "environment/TabKeys.h"
#include "look/Theme.h"
#include "topbar/ConnectView.h"
#include "topbar/ConnectionPill.h"
#include "look/TestMark.h"
#include "shell/UnsentEditsKey.h"
#include "shell/UnsentEditsNotice.h"
#include "topbar/ToolFace.h"
#include "topbar/TopBar.h"

#include <QApplication>

namespace {

using Id = TopBarTools::Id;

// Adds a shown bar to the connected model. Each test calls make() itself, since the width and the
// actions differ from test to test.
class TopBarTest : public TopBarFixture {
protected:
    void SetUp() override
    {
        TopBarFixture::SetUp();
        connectDesk();
    }
    void TearDown() override
    {
        // The bar was built on `*env`, so the widgets go before the base class drops the
        // environment and the model.
        root.reset();
        TopBarFixture::TearDown();
    }
    // A bar in a root view of the given width, shown.
    TopBar& make(int width = 1600, TopBarActions actions = {})
    {
        // A second make() replaces the root, which deletes the old bar with it. Pointers to faces
        // of the earlier bar are then dead, and `bar` is set anew below.
        root = std::make_unique<QWidget>();
        root->setObjectName(QStringLiteral("RootView"));
        bar = new TopBar(*env, std::move(actions), root.get());
        bar->move(12, 6);
        // The bar starts 12 from the left, and 24 extra leaves the same 12 on the right: a bar of
        // 1600 sits in a root of 1624.
        root->resize(width + 24, 200);
        bar->resize(width, 50);
        root->show();
        QApplication::processEvents();
        return *bar;
    }
    void resize(int width)
    {
        root->resize(width + 24, 200);
        bar->resize(width, 50);
        QApplication::processEvents();
    }
    // Lets posted events and layouts run. Checks on faces after a change need this first, or they
    // may read the look from before it.
    void turn() { QApplication::processEvents(); }
    QWidget* mark(const char* name) { return TestMark::find(bar, QString::fromUtf8(name)); }

    std::unique_ptr<QWidget> root;
    TopBar* bar = nullptr;
};

} // namespace

TEST_F(TopBarTest, TenTabsSwitchThePageAndKeepTheirSizeAtEveryWidth)
{
    // 1300 lies in the narrow class, below 1440, so the tabs are checked first where room is
    // tightest.
    make(1300);
    int pageChanges = 0;
    QObject::connect(m.get(), &MixerModel::pageChanged, bar, [&] { ++pageChanges; });
    int position = 0;
    for (Page page : Pages::all()) {
        const QString raw = Pages::rawValue(page);
        SCOPED_TRACE(raw.toStdString());
        ToolFace* tab = bar->tab(page);
        // The mark is "tab " and the page's raw value, and must lead to the very face that tab()
        // returns.
        EXPECT_EQ(mark(("tab " + raw.toStdString()).c_str()), tab);
        EXPECT_EQ(tab->title(), raw);
        EXPECT_EQ(tab->symbol(), Pages::symbol(page));
        EXPECT_EQ(tab->xicon(), raw.toLower());
        EXPECT_EQ(tab->toolTip(), raw + QStringLiteral("  ") + *TabKeys::key(page, m->profile()));
        // Left to right in page order.
        if (position > 0) {
            EXPECT_GT(tab->x(), bar->tab(Pages::all()[size_t(position - 1)])->x());
        }
        ++position;
    }
    // The widths cross the class limits at 1440, 1740 and 1840, where the tools change size. A tab
    // must keep the default layout through all of them.
    for (int width : { 1300, 1500, 1800, 1900 }) {
        resize(width);
        for (Page page : Pages::all())
            EXPECT_EQ(bar->tab(page)->faceLayout(), ToolFaceLayout {}) << width;
    }

    bar->tab(Page::eq)->click();
    EXPECT_EQ(m->page(), Page::eq);
    turn();
    for (Page page : Pages::all())
        EXPECT_EQ(bar->tab(page)->lit(), page == Page::eq);
    EXPECT_EQ(pageChanges, 1);
    // The page shown already: nothing changes, nothing is announced.
    bar->tab(Page::eq)->click();
    EXPECT_EQ(pageChanges, 1);
}

TEST_F(TopBarTest, WidthClassesShrinkTheToolsButHideNone)
{
    // One pixel below the 1440 limit, so the step to resize(1440) further down shows exactly where
    // the class changes.
    make(1439);
    // An inset that is ignored while narrow and used from 1440 on: the mixer tab's x is 0 here and
    // 37 there.
    bar->setLead(37);
    turn();
    EXPECT_TRUE(bar->widthClass().narrow);
    EXPECT_EQ(bar->tool(Id::save)->width(), 40);
    EXPECT_EQ(bar->tool(Id::save)->faceLayout().font, 10);
    // Feedback is 48 wide in both classes, while Save goes from 40 to 44.
    EXPECT_EQ(bar->tool(Id::feedback)->width(), 48);
    // Narrow: no leading inset, the pill without text and compact.
    EXPECT_EQ(bar->tab(Page::mixer)->x(), 0);
    EXPECT_EQ(bar->pill()->textWidth(), 0);
    EXPECT_TRUE(bar->pill()->compact());

    resize(1440);
    EXPECT_EQ(bar->tool(Id::save)->width(), 44);
    EXPECT_EQ(bar->tool(Id::save)->faceLayout().font, 10.5);
    EXPECT_EQ(bar->tool(Id::feedback)->width(), 48);
    EXPECT_EQ(bar->tab(Page::mixer)->x(), 37);
    EXPECT_FALSE(bar->pill()->compact());

    resize(1560);
    EXPECT_EQ(bar->pill()->textWidth(), 110);
    resize(1740);
    EXPECT_EQ(bar->tool(Id::save)->width(), 48);
    resize(1840);
    EXPECT_EQ(bar->pill()->textWidth(), 220);

    // At every width every tool fits, in order, without overlap, and the
    // pill ends inside the bar.
    for (int width : { 1240, 1439, 1440, 1559, 1560, 1739, 1740, 1839, 1840 }) {
        resize(width);
        SCOPED_TRACE(width);
        // QRect::right() is the last pixel inside, x + width - 1. Adding the row's x turns it into
        // bar coordinates, as tabs and tools sit in different rows.
        int right = bar->tab(Page::meter)->geometry().right() + bar->tabRow()->x();
        for (Id id : { Id::undo, Id::save, Id::load, Id::copy, Id::paste, Id::scenes, Id::presets, Id::utility,
                       Id::feedback, Id::ai }) {
            ToolFace* face = bar->tool(id);
            ASSERT_TRUE(face->isVisibleTo(bar));
            const int left = face->x() + bar->toolRow()->x();
            EXPECT_GT(left, right);
            // Again the last pixel inside: a tool at 500 that is 48 wide ends at 547, and the next
            // one must start at 548 or later.
            right = left + face->width() - 1;
        }
        // Mapped to the bar, so it can be compared with the tool edges whatever widget the pill
        // sits in.
        const QRect pill(bar->pill()->mapTo(bar, QPoint(0, 0)), bar->pill()->size());
        EXPECT_LE(pill.right(), bar->width() - 1);
        EXPECT_GT(pill.x(), right);
    }
}

// The keys stay under the pointer while the bar's news comes: the pill
// growing to say that writes went unconfirmed, and the key of the edits a
// lost link kept from the console showing in the gap, at the smallest
// window, the laptop's and the desktop's, and where the pill has its text.
TEST_F(TopBarTest, ThePillGrowingAndTheUnsentNoticeMoveNoKey)
{
    // Lists each key's place as text with its name, so a failed comparison tells which key moved
    // and by how much.
    const auto places = [this] {
        // Every layout the news asked for is done first.
        for (int k = 0; k < 4; ++k) {
            // Handling one layout request can post another for a parent widget, so a single pass
            // may stop halfway. Four rounds let such a chain run out before anything is measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            turn();
        }
        QStringList out;
        for (const Page page : Pages::all())
            out << QStringLiteral("tab %1 at %2").arg(Pages::rawValue(page)).arg(bar->tab(page)->mapTo(bar, QPoint(0, 0)).x());
        for (Id id : { Id::undo, Id::copy, Id::paste, Id::scenes, Id::presets, Id::utility, Id::feedback, Id::ai }) {
            ToolFace* face = bar->tool(id);
            out << QStringLiteral("%1 at %2").arg(face->title()).arg(face->mapTo(bar, QPoint(0, 0)).x());
        }
        return out;
    };
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    const QString name = QStringLiteral("/ch/02/config/name");
    for (const auto& [language, width] : std::vector<std::pair<AppLanguage, int>> {
             { AppLanguage::korean, 1240 }, { AppLanguage::korean, 1600 }, { AppLanguage::korean, 1920 },
             { AppLanguage::english, 1280 }, { AppLanguage::english, 1600 }, { AppLanguage::english, 1920 } }) {
        SCOPED_TRACE(width);
        // Set before make(), so the bar is built with its texts in this language. The length of
        // the texts is what differs between the rounds.
        L10n::setLanguage(language);
        connectDesk();
        make(width);
        auto* key = new UnsentEditsKey(*m);
        bar->setNotice(key);
        turn();
        // Nothing is unsent yet, so `before` records the places with the notice hidden.
        ASSERT_FALSE(key->isVisible());
        const QStringList before = places();

        // Two writes the console never confirms.
        m->apply({ { fader, OSC::Arg::f(0.5f) }, { name, OSC::Arg::s(QStringLiteral("Kick")) } });
        // The console's 0.5 and "Kick" are a second old when the writes of 0.25 and "Lead" go out.
        clock.advance(1);
        ASSERT_TRUE(m->set(fader, 0.25));
        ASSERT_TRUE(m->put(name, OSC::Arg::s(QStringLiteral("Lead"))));
        // The model's own timers are off, so its housekeeping runs by hand, with the clock moved
        // one interval before each tick. After four of them both writes count as unconfirmed.
        for (int k = 0; k < 4; ++k) {
            clock.advance(MixerModel::tickInterval);
            m->tickHousekeeping();
        }
        turn();
        ASSERT_EQ(m->unconfirmedCount(), 2);
        EXPECT_EQ(bar->pill()->statusText(), L10n::text(QStringLiteral("쓰기 미확인 {0}개"), 2));
        EXPECT_EQ(places(), before) << "once the pill grew";

        // The link is lost with them in flight; the console read again
        // holds its old values: the edits are offered again.
        report(MixerModel::Status::lost, desk());
        clock.advance(10);
        // The values are read again between syncing and connected, as on a real reconnect. The
        // console still holds 0.5 and "Kick" against the wanted 0.25 and "Lead", so two edits are
        // offered once the link is connected.
        report(MixerModel::Status::syncing, desk());
        m->apply({ { fader, OSC::Arg::f(0.5f) }, { name, OSC::Arg::s(QStringLiteral("Kick")) } });
        clock.advance(1);
        report(MixerModel::Status::connected, desk());
        turn();
        ASSERT_EQ(m->unsentEdits().offered().size(), 2u);
        ASSERT_TRUE(key->isVisible());
        EXPECT_EQ(places(), before) << "once the notice showed";
        // Whole in the gap, clear of the tabs and the tools.
        const QRect shown(key->mapTo(bar, QPoint(0, 0)), key->size());
        // At least the size hint, so the key was not squeezed to fit the gap.
        EXPECT_GE(shown.width(), key->sizeHint().width());
        // The point at the tab's own width, mapped to the bar, is the right edge of the last tab.
        EXPECT_GT(shown.left(), bar->tab(Page::meter)->mapTo(bar, QPoint(bar->tab(Page::meter)->width(), 0)).x());
        EXPECT_LT(shown.right(), bar->tool(Id::undo)->mapTo(bar, QPoint(0, 0)).x());
        // Its click opens the notice that names them; the keys stay.
        key->click();
        turn();
        ASSERT_TRUE(key->notice());
        EXPECT_EQ(key->notice()->lineTexts().size(), 2);
        EXPECT_EQ(places(), before) << "once the notice opened";
        // Keeping the console's values settles the offer, so the key and its notice both go, and
        // the next round starts with nothing offered.
        m->unsentEdits().keepConsole();
        turn();
        EXPECT_FALSE(key->isVisible());
        EXPECT_FALSE(key->notice());
        // The bar goes before the next round changes the language and connects the same model
        // again.
        root.reset();
        turn();
    }
    // The language is shared by the whole process, so the tests that follow get Korean, whatever
    // the last round used.
    L10n::setLanguage(AppLanguage::korean);
}

TEST_F(TopBarTest, DemoDropsSaveAndLoadAndX32AddsLibrary)
{
    make(1600);
    // Save and Load each carry two marks, one for the action and one for the symbol. Both kinds
    // are looked up here and again in the demo.
    EXPECT_TRUE(mark("file-action-save"));
    EXPECT_TRUE(mark("file-action-load"));
    EXPECT_TRUE(mark("tool folder"));
    EXPECT_FALSE(mark("tool books.vertical"));

    // set() emits changed(), and the bar has followed it after a turn. The limit of 60 further
    // down has room for one tool of 44 and its gap but not for two, so Copy must stand right
    // behind Undo.
    offline.set(40000, true, QStringLiteral("Demo"));
    turn();
    EXPECT_FALSE(mark("file-action-save"));
    EXPECT_FALSE(mark("file-action-load"));
    EXPECT_FALSE(mark("tool square.and.arrow.down"));
    // The other tools close up behind Undo.
    EXPECT_LT(bar->tool(Id::copy)->x(), bar->tool(Id::undo)->x() + 60);
    offline.set(0, false, QString());
    turn();

    // The demo is ended first, then the same model connects as an X32. The bar must add Library
    // without being built again.
    connectDesk(QStringLiteral("X32"));
    turn();
    ToolFace* library = bar->tool(Id::library);
    ASSERT_EQ(mark("tool books.vertical"), library);
    EXPECT_GT(library->x(), bar->tool(Id::presets)->x());
    EXPECT_LT(library->x(), bar->tool(Id::utility)->x());
}

TEST_F(TopBarTest, ToolsActOnTheModelAndThePanels)
{
    int saves = 0, loads = 0, pastes = 0;
    // Captured by reference and left false throughout, so the paste action must never be reached.
    bool canPaste = false;
    TopBarActions actions;
    actions.save = [&](MixerModel&) { ++saves; };
    actions.load = [&](MixerModel&) { ++loads; };
    actions.canPaste = [&](MixerModel&) { return canPaste; };
    actions.openPaste = [&](MixerModel&) { ++pastes; };
    make(1600, std::move(actions));

    bar->tool(Id::save)->click();
    bar->tool(Id::load)->click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loads, 1);

    // Paste ignores clicks while there is nothing to paste.
    EXPECT_FALSE(bar->tool(Id::paste)->isEnabled());
    bar->tool(Id::paste)->click();
    EXPECT_EQ(pastes, 0);

    // The model's sheet changes within the click, so it is read at once. Whether a face is lit is
    // read after a turn.
    bar->tool(Id::copy)->click();
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::copy);
    turn();
    // Copy does not light although its sheet is open, unlike Scenes below.
    EXPECT_FALSE(bar->tool(Id::copy)->lit());

    // A sheet tool always sets its sheet and never closes it.
    bar->tool(Id::scenes)->click();
    turn();
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::scenes);
    EXPECT_TRUE(bar->tool(Id::scenes)->lit());
    EXPECT_FALSE(bar->tool(Id::presets)->lit());
    bar->tool(Id::scenes)->click();
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::scenes);
    bar->tool(Id::utility)->click();
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::utility);
    EXPECT_EQ(bar->tool(Id::utility)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    bar->tool(Id::presets)->click();
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::presets);

    // The light and the dot tell different things: the click opens the panel and lights the tool,
    // while the dot waits for setEnabled(true).
    bar->tool(Id::feedback)->click();
    turn();
    EXPECT_TRUE(feedback.visible());
    EXPECT_TRUE(bar->tool(Id::feedback)->lit());
    EXPECT_FALSE(bar->tool(Id::feedback)->dot());
    feedback.setEnabled(true);
    turn();
    EXPECT_TRUE(bar->tool(Id::feedback)->dot());
    // A second click closes the panel: this tool toggles, where a sheet tool only sets.
    bar->tool(Id::feedback)->click();
    EXPECT_FALSE(feedback.visible());

    bar->tool(Id::ai)->click();
    turn();
    EXPECT_TRUE(handle.visible());
    EXPECT_TRUE(bar->tool(Id::ai)->lit());
}

TEST_F(TopBarTest, UndoWalksFromReadyToUndone)
{
    make(1600);
    ToolFace* undo = bar->tool(Id::undo);
    EXPECT_EQ(mark("tool arrow.uturn.backward"), undo);
    EXPECT_EQ(undo->title(), L10n::readable(QStringLiteral("되돌리기")));
    // The log holds no edit yet, so there is nothing to take back.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->toolTip(), KeyText::native(m->manualEdits().help(m->editHost())));

    // A hand edit the console confirmed, once the gesture has settled.
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    // Plays the console's report of the fader. The value goes through MixerGrid::snap for this
    // address and profile, so what is heard may differ slightly from the number given.
    auto hear = [&](float value) {
        m->apply({ { fader, MixerGrid::snap(OSC::Arg::f(value), fader, m->profile()) } });
    };
    // The value from before the edit, which the undo must bring back.
    hear(0.5f);
    clock.advance(1);
    ASSERT_TRUE(m->manualWrite(fader, OSC::Arg::f(0.75f)));
    // Settling runs by hand, as the timers are off. The edit is ready only after this and after
    // the console has reported 0.75 as well.
    m->manualEdits().runSettle();
    clock.advance(0.3);
    hear(0.75f);
    turn();
    ASSERT_EQ(m->manualEdits().state(m->editHost()), ManualEditLog::State::ready);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->toolTip().endsWith(QStringLiteral("(Ctrl+Z)")));
    EXPECT_EQ(undo->toolTip(), KeyText::native(m->manualEdits().help(m->editHost())));

    undo->click();
    turn();
    // The old value is in the model as soon as undo is clicked, but the title says it is still
    // being checked until the console reports it. The tolerance leaves room for snapping.
    EXPECT_NEAR(m->f(fader), 0.5, 0.01);
    EXPECT_EQ(undo->title(), L10n::readable(QStringLiteral("확인 중")));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(undo->dot());

    // The console reports the old value, which confirms the undo. The tool then shows a dot but
    // stays disabled.
    clock.advance(0.3);
    hear(0.5f);
    turn();
    EXPECT_EQ(undo->title(), L10n::readable(QStringLiteral("되돌림")));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->dot(), Theme::on);
}

TEST_F(TopBarTest, PillOpensAndClosesTheConnectView)
{
    make(1900);
    EXPECT_EQ(mark("toolbar-connection"), bar->pill());
    EXPECT_FALSE(bar->connectShown());
    bar->pill()->click();
    turn();
    ASSERT_TRUE(bar->connectShown());
    ConnectView* view = bar->connectView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    // The popover hangs below the pill (its window reaches past it by its shadow).
    EXPECT_GE(view->mapToGlobal(QPoint(0, 0)).y(), bar->pill()->mapToGlobal(QPoint(0, bar->pill()->height())).y());

    // The same click that opened the view closes it.
    bar->pill()->click();
    turn();
    EXPECT_FALSE(bar->connectShown());

    // The panel's own offline choice closes it before the sheet opens.
    bar->toggleConnect();
    turn();
    bar->connectView()->chooseOffline();
    turn();
    EXPECT_FALSE(bar->connectShown());
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::offlineStart);
}

TEST_F(TopBarTest, MixerTabPublishesItsMiddle)
{
    make(1600);
    int published = 0;
    QObject::connect(bar, &TopBar::mixerTabMidChanged, bar, [&] { ++published; });
    // At 1600 the bar is not narrow, so the inset applies and moves the mixer tab, whose middle
    // must be published again.
    bar->setLead(40);
    turn();
    ToolFace* mixer = bar->tab(Page::mixer);
    ASSERT_TRUE(bar->mixerTabMid());
    EXPECT_EQ(*bar->mixerTabMid(), mixer->mapTo(root.get(), QPoint(0, 0)).x() + mixer->width() / 2.0);
    // The same middle in numbers, measured in the root: 12 for the bar's place, 40 for the inset
    // and 24 for half of a tab 48 wide, which makes 76.
    EXPECT_EQ(*bar->mixerTabMid(), 12 + 40 + 24);
    // Only a lower bound, since the number of layout passes on the way is not part of the promise.
    EXPECT_GE(published, 1);
}
