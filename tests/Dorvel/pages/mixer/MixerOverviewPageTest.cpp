// The overview page's three forms on a model over a fake link: column
// widths and scrolling of the X Air form, the master column following the
// sends-on-fader target, the workspace order, and the X32 form's row that
// follows the shared bank position without steering it.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/model/ModelFixture.h"

#include "controls/meters/MeterHub.h"
#include "model/BankScroll.h"
#include "model/ViewChoices.h"
#include "pages/mixer/MixerOverviewPage.h"
#include "pages/mixer/OverviewColumn.h"
#include "pages/mixer/X32Overview.h"
#include "strips/SharedHScroll.h"
#include "strips/StripRow.h"
#include "strips/WorkspaceXAirRow.h"
#include "strips/X32Row.h"
#include "strips/XAirStripArea.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {



class MixerOverviewPageTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        BankScroll::shared().reset();
    }
    void TearDown() override
    {
        page.reset();
        BankScroll::shared().reset();
    }
    void open(QSize size)
    {
        page = std::make_unique<MixerOverviewPage>(*m, nullptr, &hub);
        page->resize(size);
        page->show();
        ControlEvents::settle();
    }
    XAirStripArea* xair() const { return qobject_cast<XAirStripArea*>(page->content()); }
    OverviewColumn* columnOf(const Strip& s) const
    {
        if (!xair())
            return nullptr;
        QWidget* cell = xair()->row()->cell(s);
        return qobject_cast<OverviewColumn*>(cell ? cell : xair()->master()->cell(s));
    }

    MeterHub hub;
    std::unique_ptr<MixerOverviewPage> page;
};

TEST_F(MixerOverviewPageTest, XAirColumnsShareTheWidthDownTo48Points)
{
    struct Case {
        int width;
        double column;
        bool scrolls;
    };
    // XR18: 22 columns (16 channels, aux, 4 of the longer layer, master).
    const Case cases[] = { { 1200, 1123.0 / 22, false }, { 1100, 48, true } };
    for (const Case& c : cases) {
        open(QSize(c.width, 700));
        ASSERT_NE(xair(), nullptr);
        EXPECT_NEAR(xair()->row()->stripWidth(), c.column, 1e-9) << c.width;
        EXPECT_EQ(xair()->scroller()->scrollDisabled(), !c.scrolls) << c.width;
        EXPECT_FALSE(xair()->scroller()->dragChannels());
        OverviewColumn* ch1 = columnOf(Strip::ch(1));
        ASSERT_NE(ch1, nullptr);
        // A shown scroll bar takes its height from the columns.
        EXPECT_EQ(ch1->height() == 700, !c.scrolls);
        EXPECT_EQ(ch1->rows(), OverviewRows::forHeight(ch1->height()));
        EXPECT_EQ(ch1->width(), int(std::lround(c.column)));
    }
    // The width stays when the fader layer changes.
    const double before = xair()->row()->stripWidth();
    m->viewChoices().setFaderLayer(FaderLayer::dca);
    ControlEvents::settle();
    EXPECT_NE(columnOf(Strip::dca(1)), nullptr);
    EXPECT_EQ(columnOf(Strip::fxrtn(1)), nullptr);
    EXPECT_EQ(xair()->row()->stripWidth(), before);
}

TEST_F(MixerOverviewPageTest, MasterColumnFollowsTheSendTarget)
{
    open(QSize(1200, 700));
    OverviewColumn* main = columnOf(Strip::lr());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->master());
    m->setTarget(SendTarget::bus(2));
    ControlEvents::settle();
    OverviewColumn* bus = columnOf(Strip::bus(2));
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->master());
    EXPECT_EQ(columnOf(Strip::lr()), nullptr);
    EXPECT_NE(bus->level(), nullptr);
    EXPECT_NE(bus->comp(), nullptr);
    EXPECT_NE(bus->pan(), nullptr);
    m->setTarget(SendTarget::fx(1));
    ControlEvents::settle();
    OverviewColumn* fx = columnOf(Strip::fxsend(1));
    ASSERT_NE(fx, nullptr);
    EXPECT_NE(fx->level(), nullptr);
    EXPECT_EQ(fx->eq(), nullptr);
    EXPECT_EQ(fx->pan(), nullptr);
}

TEST_F(MixerOverviewPageTest, WorkspaceOrderAndFamilyChooseTheForm)
{
    m->setWorkspaceChannels({ Strip::ch(4), Strip::fxrtn(1), Strip::ch(2) });
    open(QSize(1200, 600));
    EXPECT_EQ(page->form(), MixerOverviewPage::Form::xair);
    m->setWorkspaceBank(true);
    ControlEvents::settle();
    ASSERT_EQ(page->form(), MixerOverviewPage::Form::workspace);
    auto* ws = qobject_cast<WorkspaceXAirRow*>(page->content());
    ASSERT_NE(ws, nullptr);
    const std::vector<QWidget*> cells = ws->row()->cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(static_cast<OverviewColumn*>(cells[0])->strip(), Strip::ch(4));
    EXPECT_FALSE(static_cast<OverviewColumn*>(cells[0])->master());
    auto* master = qobject_cast<OverviewColumn*>(ws->master());
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->master());
    EXPECT_EQ(master->strip(), Strip::lr());
    EXPECT_FALSE(ws->scroller()->dragChannels());
}

TEST_F(MixerOverviewPageTest, X32FormFollowsTheBankWithoutSteeringIt)
{
    build(QStringLiteral("X32"));
    BankScroll::shared().layout(7, 100, 10, 70); // as published by the console view
    open(QSize(1400, 700));
    ASSERT_EQ(page->form(), MixerOverviewPage::Form::x32);
    auto* x32 = qobject_cast<X32Overview*>(page->content());
    ASSERT_NE(x32, nullptr);
    X32Row* row = x32->row();
    EXPECT_FALSE(row->tracksNavigation());
    EXPECT_EQ(BankScroll::shared().count(), 7); // never published by the overview
    ASSERT_FALSE(row->masterCells().empty());
    auto* last = qobject_cast<OverviewColumn*>(row->masterCells().back());
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->master());
    EXPECT_EQ(last->strip(), Strip::lr());
    auto* first = qobject_cast<OverviewColumn*>(row->cellAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->strip(), Strip::ch(1));
    // The bank scrolls at this width: its bar takes from the columns' height.
    EXPECT_EQ(first->height(), 700 - (row->bankArea()->horizontalScrollBar()->isVisible() ? row->bankArea()->horizontalScrollBar()->height() : 0));
    // A reset of a scrolled bank builds the row afresh.
    BankScroll::shared().setX(200);
    m->setBank(X32Bank::all());
    ControlEvents::settle();
    EXPECT_NE(x32->row(), row);
}

} // namespace
