// The strip area: which row it shows, how wide the X Air strips are and
// when they scroll, which strips stand in the row, and the shared scroll
// position the rows follow.
#include "Patience.h"

#include "Dorvel/controls/ControlFixture.h"

#include "model/BankScroll.h"
#include "strips/BankScrollAttachment.h"
#include "strips/ChannelPanAttachment.h"
#include "strips/MidReporter.h"
#include "strips/SharedHScroll.h"
#include "strips/StripBank.h"
#include "strips/StripLabel.h"
#include "strips/StripRow.h"
#include "strips/StripView.h"
#include "strips/WorkspaceXAirRow.h"
#include "strips/X32StripRow.h"
#include "strips/XAirStripArea.h"

#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace ControlEvents;

// Leaves out the empty items, which are the separators, so positions here differ from those in
// items(). With 16 channels and the aux in front, items()[17] is a separator while index 17 here
// is the first strip of the fader layer.
std::vector<Strip> stripsOf(const StripRow* row)
{
    std::vector<Strip> out;
    for (const std::optional<Strip>& item : row->items()) {
        if (item)
            out.push_back(*item);
    }
    return out;
}

// Puts a strip bank into a window of a given size. The window owns the bank, so the bank pointer
// is good until the window is reset or show() is called again.
class StripBankTest : public ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // Each test starts from a bank at its start, in a new generation.
        BankScroll::shared().reset();
        settle();
    }
    // Takes the widgets down while the model still exists, then lets the events they left behind
    // run.
    void TearDown() override
    {
        window.reset();
        settle();
    }

    // Replaces any earlier window, so a test can call it again after building another model. The
    // bank has no layout to follow the window, which is why tests that resize the window set the
    // bank's geometry as well.
    StripBank* show(int width, int height = 520)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        bank = new StripBank(*m, window.get());
        bank->setGeometry(0, 0, width, height);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), remainingMs()));
        settle();
        return bank;
    }
    // Null when the bank shows another row, such as the X32 one, because the cast fails for any
    // other content.
    XAirStripArea* area() const { return qobject_cast<XAirStripArea*>(bank->content()); }
    int offset(const QScrollArea* s) const { return s->horizontalScrollBar()->value(); }

    std::unique_ptr<QWidget> window;
    StripBank* bank = nullptr;
};

TEST_F(StripBankTest, XAirStripsShareTheWidthDownTo48AndThenScroll)
{
    struct Case {
        double width;
        double strip;
        bool scrolls;
    };
    // The width is shared after taking off 8 for the separators and 69 for 23 gaps of 3, which lie
    // between 22 strips and 2 separators. At 1300 that is 1223 / 22 ≈ 55.6. At 1000 it would be
    // about 42, below the minimum, so the strips stay at 48 and scroll. A width that is not a
    // number gives the minimum too.
    const Case cases[] = {
        { 1300, (1300.0 - 8 - 69) / 22, false }, // ≈ 55.6
        { 1000, 48, true },                      // u ≈ 42.0
        { 1800, (1800.0 - 8 - 69) / 22, false }, // ≈ 78.3
        { 8 + 69 + 22 * 48, 48, false },         // exactly 48 fits
        { NAN, 48, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const XAirStripArea::Layout l = XAirStripArea::layout(MixerProfile::xr18(), c.width);
        EXPECT_EQ(l.columns, 22);
        EXPECT_NEAR(l.width, c.strip, 1e-9);
        EXPECT_EQ(l.scrolls, c.scrolls);
    }

    // On screen at 1300 the strips and the master fill the area exactly and
    // do not scroll.
    show(1300);
    ASSERT_NE(area(), nullptr);
    StripRow* row = area()->row();
    StripRow* master = area()->master();
    std::vector<StripView*> views = row->views();
    // The master stands outside the scrolled row but counts as a column, so the row's 21 strips
    // and this one make 22.
    views.push_back(master->view(Strip::lr()));
    ASSERT_EQ(views.size(), 22u);
    EXPECT_NEAR(row->contentWidth() + StripRow::gap + master->contentWidth(), 1300, 1e-6);
    EXPECT_NEAR(views.back()->mapTo(area(), QPoint(views.back()->width(), 0)).x(), 1300, 1);
    // The layout's width is a fraction, 55.6, while widgets sit on whole pixels. The strips are
    // therefore a mixture of 55 and 56 wide, and their total still ends at 1300.
    for (const StripView* v : views)
        EXPECT_TRUE(v->width() == 55 || v->width() == 56) << v->width();
    EXPECT_TRUE(area()->scroller()->scrollDisabled());
    EXPECT_EQ(area()->scroller()->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(area()->scroller()->horizontalScrollBar()->isVisible());

    // At 1000 the strips stay 48 wide and scroll by the rest under a shown
    // bar; the master keeps its place at the right end.
    window->resize(1000, 520);
    bank->setGeometry(0, 0, 1000, 520);
    settle();
    EXPECT_NEAR(row->contentWidth() + StripRow::gap + master->contentWidth(), 22 * 48 + 23 * 3 + 8, 1e-6); // 1133
    EXPECT_FALSE(area()->scroller()->scrollDisabled());
    EXPECT_TRUE(area()->scroller()->horizontalScrollBar()->isVisible());
    // The content needs 1056 + 69 + 8 = 1133, so 133 of it does not fit into 1000.
    EXPECT_NEAR(area()->scroller()->horizontalScrollBar()->maximum(), 133, 1);
    for (const StripView* v : row->views())
        EXPECT_EQ(v->width(), 48);
    // Scrolled to the far end, the master's right edge must still be at 1000, because it stands
    // beside the scroll area and not inside it.
    area()->scroller()->horizontalScrollBar()->setValue(133);
    EXPECT_EQ(master->view(Strip::lr())->mapTo(area(), QPoint(48, 0)).x(), 1000);
}

TEST_F(StripBankTest, TheRowHoldsFrontLayerAndMasterAndKeepsItsColumns)
{
    show(1300);
    StripRow* row = area()->row();
    std::vector<Strip> expected;
    for (int n = 1; n <= 16; ++n)
        expected.push_back(Strip::ch(n));
    expected.push_back(Strip::aux());
    for (int n = 1; n <= 4; ++n)
        expected.push_back(Strip::fxrtn(n));
    EXPECT_EQ(stripsOf(row), expected);
    // Sixteen channels and the aux fill the items 0 to 16, so the separator before the fader layer
    // is item 17. The master's own separator comes before its strip.
    EXPECT_FALSE(row->items()[17].has_value()); // the separators
    EXPECT_EQ(stripsOf(area()->master()), std::vector<Strip> { Strip::lr() });
    EXPECT_FALSE(area()->master()->items()[0].has_value());

    // Remembered to check that a change of layer keeps this very view. A rebuilt row would give a
    // new one, and with it lose whatever state the strip holds.
    StripView* ch1 = row->view(Strip::ch(1));
    const double width = row->stripWidth();
    m->viewChoices().setFaderLayer(FaderLayer::dca);
    settle();
    // The DCAs take the place of the FX returns behind the 17 front strips, so the number of
    // columns and their width do not change.
    EXPECT_EQ(stripsOf(row)[17], Strip::dca(1));
    EXPECT_EQ(row->view(Strip::ch(1)), ch1); // the same column, not a new one
    EXPECT_EQ(row->stripWidth(), width);
    EXPECT_EQ(area()->current().columns, 22);

    const struct {
        SendTarget target;
        Strip master;
    } masters[] = {
        { SendTarget::fx(2), Strip::fxsend(2) },
        { SendTarget::bus(3), Strip::bus(3) },
        { SendTarget::main(), Strip::lr() },
    };
    // The master follows the sends-on-fader target while the row keeps its 21 strips. The main mix
    // comes last and brings the LR strip back.
    for (const auto& c : masters) {
        SCOPED_TRACE(c.master.base().toStdString());
        m->setTarget(c.target);
        settle();
        EXPECT_EQ(stripsOf(area()->master()), std::vector<Strip> { c.master });
        EXPECT_EQ(row->views().size(), 21u);
    }
}

TEST_F(StripBankTest, TheFirstStripsMiddleIsPublished)
{
    std::vector<std::optional<double>> heard;
    window = std::make_unique<QWidget>();
    window->resize(1400, 520);
    bank = new StripBank(*m, window.get());
    // Connected before the bank gets its geometry, so that the values sent during the first layout
    // are heard as well.
    QObject::connect(bank, &StripBank::firstStripMid, [&](std::optional<double> mid) { heard.push_back(mid); });
    bank->setGeometry(100, 0, 1300, 520);
    window->show();
    settle();
    ASSERT_FALSE(heard.empty());
    ASSERT_TRUE(heard.back().has_value());
    // The middle is given in the window's coordinates: the bank starts at 100 and half a strip is
    // 1223 / 22 / 2 ≈ 27.8, so about 127.8. The tolerance is tight because the exact width is used
    // and not the rounded widget.
    EXPECT_NEAR(*heard.back(), 100 + (1300.0 - 77) / 22 / 2, 1e-6);

    // An inactive view publishes nothing.
    MidReporter quiet(area()->scroller(), false, 40);
    EXPECT_FALSE(quiet.value().has_value());
}

TEST_F(StripBankTest, TheFamilyAndTheWorkspaceSwitchPickTheRow)
{
    show(1300);
    EXPECT_EQ(bank->mode(), StripBank::Mode::xair);
    m->setWorkspaceChannels({ Strip::ch(3), Strip::lr(), Strip::ch(17), Strip::fxrtn(2), Strip::ch(3) });
    m->setWorkspaceBank(true);
    settle();
    ASSERT_EQ(bank->mode(), StripBank::Mode::workspace);
    auto* ws = qobject_cast<WorkspaceXAirRow*>(bank->content());
    ASSERT_NE(ws, nullptr);
    // Main LR, a strip the console lacks and a repeat are left out.
    EXPECT_EQ(stripsOf(ws->row()), (std::vector<Strip> { Strip::ch(3), Strip::fxrtn(2) }));
    EXPECT_EQ(ws->masterStrip(), Strip::lr());
    // Two strips stay as wide as in the full row, about 55.6, instead of sharing the space between
    // them. A user who switches between the views sees strips of one size.
    EXPECT_NEAR(ws->row()->stripWidth(), (1300.0 - 77) / 22, 1e-9);
    m->setTarget(SendTarget::fx(2));
    settle();
    EXPECT_EQ(ws->masterStrip(), Strip::fxsend(2));
    // An empty list does not leave the workspace view by itself. The row just has no items, and
    // its width still comes from the area.
    m->setWorkspaceChannels({});
    settle();
    EXPECT_TRUE(ws->row()->items().empty());
    EXPECT_NEAR(ws->row()->stripWidth(), (1300.0 - 77) / 22, 1e-9); // not from the order's length

    m->setWorkspaceBank(false);
    settle();
    EXPECT_EQ(bank->mode(), StripBank::Mode::xair);

    build(QStringLiteral("X32"));
    // The pointer belongs to the X Air part of the test. It is cleared here and set again by
    // show(), which makes a new bank on the X32 model.
    bank = nullptr;
    show(1000);
    ASSERT_EQ(bank->mode(), StripBank::Mode::x32);
    auto* x32 = qobject_cast<X32StripRow*>(bank->content());
    ASSERT_NE(x32, nullptr);
    EXPECT_EQ(x32->row()->strips(), m->bank().strips(*m));
    EXPECT_EQ(x32->row()->geometry().w, 48);
    EXPECT_NE(qobject_cast<StripView*>(x32->row()->cellAt(0)), nullptr);
    EXPECT_EQ(BankScroll::shared().count(), 32);
    // The content is 32 strips of 48 and the 31 gaps of 3 between them: 1536 + 93 = 1629.
    EXPECT_NEAR(BankScroll::shared().content(), 1629, 1e-9);
}

TEST_F(StripBankTest, TheXAirRowFollowsTheSharedPositionWhenItScrolls)
{
    show(1000);
    SharedHScroll* scroller = area()->scroller();
    BankScroll& shared = BankScroll::shared();
    shared.setX(100);
    settle();
    EXPECT_EQ(offset(scroller), 100);

    // A drag across a strip's label moves the row with the pointer.
    StripView* strip = area()->row()->view(Strip::ch(5));
    // The mouse events go to the window, so the point on the label is translated into the window's
    // coordinates.
    const QPoint onLabel = strip->label()->mapTo(window.get(), QPoint(20, 10));
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, onLabel);
    QTest::mouseMove(window->windowHandle(), onLabel + QPoint(-30, 0));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, onLabel + QPoint(-30, 0));
    // Moving the pointer 30 to the left pulls the content along with it, so the offset grows from
    // 100 to 130. The shared position must follow, since other rows read it.
    EXPECT_EQ(offset(scroller), 130);
    EXPECT_DOUBLE_EQ(shared.x(), 130);
    EXPECT_EQ(m->selected(), Strip::ch(1)); // a drag never selects

    // A click on it still selects.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, strip->label()->mapTo(window.get(), QPoint(20, 10)));
    EXPECT_EQ(m->selected(), Strip::ch(5));

    // Wide enough to fit, the row stands still and a stray position goes back to 0.
    window->resize(1300, 520);
    bank->setGeometry(0, 0, 1300, 520);
    settle();
    EXPECT_TRUE(scroller->scrollDisabled());
    // With nothing to scroll, both the link to the shared position and the drag are switched off.
    // The area still answers a stray position by setting it back to 0, so that the shared value
    // matches what is on screen.
    EXPECT_FALSE(scroller->link()->link().enabled);
    EXPECT_FALSE(scroller->drag()->enabled());
    shared.setX(60);
    settle();
    EXPECT_DOUBLE_EQ(shared.x(), 0);
    EXPECT_EQ(offset(scroller), 0);
}

TEST_F(StripBankTest, ASharedScrollerWithoutDragChannelsStillScrolls)
{
    auto* content = new QWidget;
    // 900 wide in a view of 300 leaves 600 to scroll, so the position 250 used below is within
    // reach.
    content->setMinimumWidth(900);
    SharedHScroll scroller(content);
    scroller.resize(300, 100);
    scroller.show();
    settle();
    EXPECT_TRUE(scroller.link()->link().enabled);
    // Without drag channels there is nothing to drag across and no strip pitch, yet the link to
    // the shared position works by itself.
    EXPECT_FALSE(scroller.drag()->enabled());
    EXPECT_EQ(scroller.link()->link().pitch, 0);
    BankScroll::shared().setX(250);
    settle();
    EXPECT_EQ(offset(&scroller), 250);

    // A reset configures it anew with the bank's new revision.
    BankScroll::shared().reset();
    settle();
    // The scroller must take over the new revision, because that is how it tells a reset from an
    // ordinary move of the position.
    EXPECT_EQ(scroller.link()->link().revision, BankScroll::shared().revision());
    EXPECT_EQ(offset(&scroller), 0);
}

TEST_F(StripBankTest, TheX32RowIsRebuiltAtItsStartByAResetOfAScrolledBank)
{
    build(QStringLiteral("X32"));
    show(1000);
    auto* x32 = qobject_cast<X32StripRow*>(bank->content());
    ASSERT_NE(x32, nullptr);
    // Kept for its address alone, to tell a rebuilt row from the old one. It is not read after the
    // change of bank.
    const X32Row* before = x32->row();
    // Scrolls away from the start first, so that the offset of 0 at the end proves that the new
    // row did not inherit the old position.
    BankScroll::shared().setX(300);
    settle();
    EXPECT_EQ(offset(x32->row()->bankArea()), 300);

    m->setBank(X32Bank::busMtx()); // a change of bank resets the bank position
    settle();
    EXPECT_NE(x32->row(), before);
    EXPECT_EQ(x32->row()->strips(), X32Bank::busMtx().strips(*m));
    EXPECT_EQ(offset(x32->row()->bankArea()), 0);
    EXPECT_DOUBLE_EQ(BankScroll::shared().x(), 0);
}

} // namespace
