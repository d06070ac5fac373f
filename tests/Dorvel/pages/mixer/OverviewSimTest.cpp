// The overview page on the simulated demo consoles, inside the page area as
// the program shows it: a gain drag reaches the console, a cell click opens
// its page for its strip, and the three forms are drawn in Korean and
// English (with DORVEL_TEST_SHOTS naming a folder, written there for a
// person to look at).
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/strips/StripSimFixture.h"

#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/BankScroll.h"
#include "pages/mixer/GainBar.h"
#include "pages/mixer/MixerOverviewPage.h"
#include "pages/mixer/OverviewColumn.h"
#include "pages/mixer/X32Overview.h"
#include "shell/PageArea.h"
#include "strips/StripRow.h"
#include "strips/WorkspaceXAirRow.h"
#include "strips/X32Row.h"
#include "strips/XAirStripArea.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace controls_test;

// Tests on a live simulated console: open() connects through StripSimFixture, turns the model to
// the mixer page and builds a PageArea on it. The tests then act on the widgets found through
// page(), xairColumn() or x32Row(), and check the simulator's stored values or the model's state.
// open() must come first, because those lookups go through area.
class OverviewSimTest : public StripSimFixture {
protected:
    void SetUp() override
    {
        Theme::installFonts();
        // The bank's scroll position is shared by the whole process. It is reset here and again in
        // TearDown(), so the 40 columns scrolled by the X32 test can't shift another test's row.
        BankScroll::shared().reset();
    }
    void TearDown() override
    {
        // The page area was built on the model and on feedback, so it goes before the base fixture
        // tears down.
        area.reset();
        // shoot() ends on English, and the language is global, so Korean is put back for the next
        // test.
        L10n::setLanguage(AppLanguage::korean);
        BankScroll::shared().reset();
        StripSimFixture::TearDown();
    }
    void open(const QString& model, QSize size)
    {
        connectTo(model, true);
        m->setPage(Page::mixer);
        area = std::make_unique<PageArea>(*m, feedback);
        area->resize(size);
        area->show();
        controls_test::settle(100);
    }
    MixerOverviewPage* page() const { return qobject_cast<MixerOverviewPage*>(area->page()); }
    // Looks for the strip in the scrolling row first and then in the master section. Gives null
    // when the page shows a form other than the X Air one.
    OverviewColumn* xairColumn(const Strip& s) const
    {
        auto* form = qobject_cast<XAirStripArea*>(page()->content());
        if (!form)
            return nullptr;
        QWidget* cell = form->row()->cell(s);
        return qobject_cast<OverviewColumn*>(cell ? cell : form->master()->cell(s));
    }
    X32Row* x32Row() const
    {
        auto* form = qobject_cast<X32Overview*>(page()->content());
        return form ? form->row() : nullptr;
    }
    // Every column of the bank mounted (the row mounts them a few at a time).
    void mountAll()
    {
        X32Row* row = x32Row();
        ASSERT_NE(row, nullptr);
        while (row->mountNext()) {
        }
        controls_test::settle(100);
    }
    void shoot(const QString& name)
    {
        for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            L10n::setLanguage(language);
            controls_test::settle(50);
            // Drawn off screen at the area's own size. The background is filled first, so that
            // places no widget paints don't hold random pixels.
            QPixmap pixmap(area->size());
            pixmap.fill(Theme::bg);
            area->render(&pixmap);
            keepShot(pixmap, QStringLiteral("overview-%1-%2.png").arg(name, languageTag(language)));
        }
    }

    // Declared before area, which was built on it, so that it is also destroyed after area.
    FeedbackCore feedback;
    std::unique_ptr<PageArea> area;
};

TEST_F(OverviewSimTest, GainDragReachesTheConsoleAndEQCellOpensTheEQPage)
{
    open(QStringLiteral("XR18"), QSize(1200, 700));
    ASSERT_NE(page(), nullptr);
    OverviewColumn* ch3 = xairColumn(Strip::ch(3));
    ASSERT_NE(ch3, nullptr);
    const QString gain = QStringLiteral("/headamp/03/gain");
    ASSERT_TRUE(m->known(gain));
    const std::optional<OSC::Arg> before = sim->appValue(gain);
    ASSERT_TRUE(before);
    const double start = double(before->asFloat().value_or(0));
    GainBar* bar = ch3->gainBar();
    ASSERT_NE(bar, nullptr);
    // Moves toward the roomier side so the drag can't run into an end: 0.6 goes down to 0.35, 0.5
    // goes up to 0.75. A quarter of the bar's width stands for a quarter of the range.
    const double by = start > 0.5 ? -0.25 : 0.25;
    ControlEvents::drag(bar, QPointF(bar->width() / 2.0, 4), QPointF(by * bar->width(), 0));
    // The write travels to the simulator, so its value is polled. The 0.02 tolerance is far below
    // the 0.25 moved, so the old value can't pass.
    ASSERT_TRUE(spinUntil([&] {
        const std::optional<OSC::Arg> now = sim->appValue(gain);
        return now && std::abs(double(now->asFloat().value_or(0)) - (start + by)) < 0.02;
    })) << start;

    // The EQ cell is an area of the column, not a widget, so its place is computed from the
    // column's own rows and width.
    const QRectF eq = OverviewColumn::rects(ch3->rows(), ch3->width()).eq;
    ControlEvents::click(ch3, eq.center());
    EXPECT_EQ(m->selected(), Strip::ch(3));
    EXPECT_EQ(m->page(), Page::eq);
    // Back on the mixer tab the same page is shown: it was kept.
    QWidget* kept = nullptr;
    m->setPage(Page::mixer);
    kept = area->page();
    // Selecting another strip must not rebuild the page either, hence the same pointer afterwards.
    m->setSelected(Strip::ch(5));
    controls_test::settle();
    EXPECT_EQ(area->page(), kept);
}

TEST_F(OverviewSimTest, XAirFormsLookRight)
{
    open(QStringLiteral("XR18"), QSize(1200, 700));
    // The value is a bit mask, lowest bit first: 0b1 sets one group for channel 3, 0b11 sets two
    // for channel 4.
    put(QStringLiteral("/ch/03/grp/dca"), 0b1);
    put(QStringLiteral("/ch/04/grp/dca"), 0b11);
    m->setSelected(Strip::ch(2));
    m->setDcaSelect(1);
    shoot(QStringLiteral("xr18"));
    m->setDcaSelect(std::nullopt);
    // Channel 8 stands before channel 1 and the kinds of strip are mixed, so the picture shows
    // this order rather than the console's.
    m->setWorkspaceChannels({ Strip::ch(8), Strip::ch(1), Strip::ch(2), Strip::aux(), Strip::fxrtn(1), Strip::dca(2) });
    m->setWorkspaceBank(true);
    m->setTarget(SendTarget::bus(1));
    controls_test::settle(100);
    ASSERT_EQ(page()->form(), MixerOverviewPage::Form::workspace);
    shoot(QStringLiteral("xr18-own-order"));
}

TEST_F(OverviewSimTest, X32FormsLookRight)
{
    open(QStringLiteral("X32"), QSize(1400, 700));
    ASSERT_EQ(page()->form(), MixerOverviewPage::Form::x32);
    mountAll();
    X32Row* row = x32Row();
    EXPECT_EQ(row->builtCount(), int(row->strips().size()));
    shoot(QStringLiteral("x32-1-32"));

    m->setBank(X32Bank::all());
    controls_test::settle(100);
    // The larger bank brings columns not yet mounted. The row is then fetched again, in case the
    // change of bank replaced it.
    mountAll();
    row = x32Row();
    ASSERT_GT(row->strips().size(), 32u);
    // A shift of 40 columns. The check below asks only for more than 0, since a scroll bar limits
    // its value to its own range.
    BankScroll::shared().setX(40 * row->pitch());
    controls_test::settle(100);
    const int scrolled = row->bankArea()->horizontalScrollBar()->value();
    EXPECT_GT(scrolled, 0); // the overview follows the shared position
    shoot(QStringLiteral("x32-all-scrolled"));
}

} // namespace
