// The sends page on a recording model: send addresses and level texts, the
// card's layout, the form each strip gets, tap dots and the tap write (for
// one strip or every input), the pan row of linked pairs, the send fader's
// geometry and gestures, the columns' keys and the matrix sends.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/NotHere.h"
#include "controls/PanBar.h"
#include "controls/shared/LitKey.h"
#include "pages/sends/MatrixSendsView.h"
#include "pages/sends/SendColumn.h"
#include "pages/sends/SendFader.h"
#include "pages/sends/SendPanRow.h"
#include "pages/sends/SendsPage.h"
#include "pages/sends/SubGroupKey.h"
#include "pages/sends/TapDot.h"
#include "pages/sends/TapGrid.h"

#include <QAbstractButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace ControlEvents;

// Pure lookups from strip, destination and console profile, with no model. On the X32 a pair of
// buses shares the odd bus's tap, so Bus 4 gives 03 and Bus 2 gives 01, yet each bus keeps its own
// on switch. On the XR18 Bus 2 has its own tap, and FX sends are numbered after the six buses: FX
// 1 is 07.
TEST(SendsAddresses, TapAndOnAddressesAndLevelTexts)
{
    const MixerProfile& xr18 = MixerProfile::xr18();
    const MixerProfile& x32 = MixerProfile::x32();
    // Both sides are optional, so that "this send does not exist" is compared like an address.
    const struct {
        std::optional<QString> got;
        std::optional<QString> want;
    } addresses[] = {
        { SendsPage::tap(Strip::ch(1), SendTarget::bus(4), x32), QStringLiteral("/ch/01/mix/03/tap") },
        { SendsPage::tap(Strip::ch(1), SendTarget::bus(3), x32), QStringLiteral("/ch/01/mix/03/tap") },
        { SendsPage::tap(Strip::ch(5), SendTarget::bus(2), x32), QStringLiteral("/ch/05/mix/01/tap") },
        { SendsPage::tap(Strip::ch(5), SendTarget::bus(2), xr18), QStringLiteral("/ch/05/mix/02/tap") },
        { SendsPage::tap(Strip::ch(5), SendTarget::fx(1), xr18), QStringLiteral("/ch/05/mix/07/tap") },
        { SendsPage::tap(Strip::fxrtn(1), SendTarget::fx(1), xr18), std::nullopt },
        { SendsPage::sendOn(Strip::ch(5), SendTarget::bus(3), xr18), std::nullopt },
        { SendsPage::sendOn(Strip::ch(5), SendTarget::bus(3), x32), QStringLiteral("/ch/05/mix/03/on") },
        { SendsPage::sendOn(Strip::ch(5), SendTarget::bus(4), x32), QStringLiteral("/ch/05/mix/04/on") },
        { SendsPage::sendOn(Strip::dca(1), SendTarget::bus(1), x32), std::nullopt },
    };
    for (const auto& c : addresses)
        EXPECT_EQ(c.got, c.want) << c.want.value_or(QStringLiteral("none")).toStdString();

    // From 0.5 to 1.0 the points lie on a straight line of 40 dB per unit: 0.625 * 40 - 30 = -5.
    // Zero is a case of its own and reads as minus infinity, not -30.
    const struct {
        double v;
        const char* text;
    } levels[] = { { 0.75, "0.0 dB" }, { 0.625, "-5.0 dB" }, { 0.5, "-10.0 dB" }, { 1.0, "10.0 dB" }, { 0, "-∞ dB" } };
    for (const auto& c : levels)
        EXPECT_EQ(SendsPage::levelText(c.v), QString::fromUtf8(c.text)) << c.v;
    EXPECT_EQ(SendsPage::tapName(7), QStringLiteral("Sub Group"));
    EXPECT_EQ(SendsPage::tapName(3), QStringLiteral("Pre Fader"));
}

// The card's width is shared out after the two side parts and the 40 passed in. At 1180 that
// leaves (1180 - 118 - 128 - 40) / 10 = 89.4 a column; one point less switches to narrower sides,
// and the columns grow to 94.3. A column stays between 1 and 124 wide, and the last number drops
// from 21 to 19 at a height of 330.
TEST(SendsLayout, NarrowWideRowsAndTheColumnCap)
{
    const struct {
        double w, h;
        int columns;
        SendsPage::Layout want;
    } cases[] = {
        { 1179, 400, 10, { true, 92, 104, (1179.0 - 92 - 104 - 40) / 10, 0, 21 } },
        { 1180, 400, 10, { false, 118, 128, (1180.0 - 118 - 128 - 40) / 10, 0, 21 } },
        { 1400, 330, 16, { false, 118, 128, (1400.0 - 118 - 128 - 40) / 16, 0, 19 } },
        { 1400, 331, 16, { false, 118, 128, (1400.0 - 118 - 128 - 40) / 16, 0, 21 } },
        { 2000, 400, 10, { false, 118, 128, 124, 1526, 21 } }, // the cap
        { 200, 400, 10, { true, 92, 104, 1, 0, 21 } },          // never below 1 point
    };
    for (const auto& c : cases) {
        SendsPage::Layout want = c.want;
        // A W of 0 in the table means "the sum of the parts". At a width of 200 that sum is 104 +
        // 40 + 92 + 10 = 246, more than the space given. The capped case spells out its 1526: 128
        // + 40 + 118 + 1240.
        if (want.W == 0)
            want.W = want.rightW + 40 + want.leftW + c.columns * want.colW;
        EXPECT_EQ(SendsPage::layoutFor(c.w, c.h, c.columns, 40), want) << c.w << " x " << c.h;
    }
    // Matrix columns have the same limits: 900 reaches the cap of 124, 100 the floor of 1, and 600
    // falls between.
    EXPECT_EQ(MatrixSendsView::columnWidth(900, 6), 124);
    EXPECT_EQ(MatrixSendsView::columnWidth(600, 6), 77);
    EXPECT_EQ(MatrixSendsView::columnWidth(100, 6), 1);
}

// The expected numbers hang together. The cap is 0.38 of the width, kept within 28 to 44, and half
// as high, up to 16; the travel is the height less the cap and 2 points; the top is half a cap
// plus 1; the centre is half the width plus 10. For 80 x 300: 30.4, 15.2, 282.8, 8.6 and 50.
TEST(SendFaderGeometry, CapTravelAndCentre)
{
    const struct {
        double W, H;
        double capW, capH, travel, top, cx;
    } cases[] = {
        { 60, 40, 28, 14, 24, 8, 40 },
        { 80, 300, 30.4, 15.2, 282.8, 8.6, 50 },
        { 200, 20, 44, 16, 10, 9, 110 }, // the travel never falls below 10
    };
    for (const auto& c : cases) {
        const SendFader::Geometry g = SendFader::geometry(c.W, c.H);
        // Compared with a tolerance because values such as 30.4 have no exact binary form.
        EXPECT_NEAR(g.capW, c.capW, 1e-9) << c.W << " x " << c.H;
        EXPECT_NEAR(g.capH, c.capH, 1e-9);
        EXPECT_NEAR(g.travel, c.travel, 1e-9);
        EXPECT_NEAR(g.top, c.top, 1e-9);
        EXPECT_NEAR(g.cx, c.cx, 1e-9);
    }
    const SendFader::Geometry g = SendFader::geometry(80, 300);
    // The cap's centre must agree with y(), which turns a level into a height, or the drawn cap
    // and the scale would part.
    EXPECT_EQ(SendFader::capRect(g, 1.7).center().y(), g.y(1)); // out of range: at the ends
    EXPECT_EQ(SendFader::capRect(g, -2).center().y(), g.y(0));
}

// Pages on a model without a console: hear() feeds in a value as if the console had sent it, and
// rec.sets records what the widgets write, in order. After a value that changes the page's
// make-up, call flush() before looking up widgets.
class SendsPageTest : public ControlFixture {
protected:
    std::unique_ptr<SendsPage> page(const Strip& strip, QSize size = QSize(1400, 420))
    {
        auto p = std::make_unique<SendsPage>(*m, strip, 40);
        p->resize(size);
        p->show();
        flush();
        return p;
    }
    // Qt leaves deleteLater() objects alive during plain event processing, so their deletion is
    // sent by hand; otherwise findChildren() could still count widgets of a replaced body. The
    // second settle() handles what the deletions set off.
    void flush()
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
    // First column with this destination, or null if the page has none.
    static SendColumn* column(SendsPage& p, const SendTarget& target)
    {
        for (SendColumn* c : p.body()->findChildren<SendColumn*>()) {
            if (c->target() == target)
                return c;
        }
        return nullptr;
    }
    // Drops the saved all-channels choice, which would otherwise make the next test's page write
    // to many inputs.
    void TearDown() override { SendsPage::store()->remove(QStringLiteral("sendsAllChannels")); }
};

TEST_F(SendsPageTest, FormByStripOnBothFamilies)
{
    // The dot counts are columns times taps. The XR18 has six buses with six taps and four FX
    // sends with five, so 36 + 20 = 56. The X32 has 16 buses with six taps, 96, or six matrices
    // with six, 36.
    const struct {
        const char* model;
        Strip strip;
        SendsPage::Form form;
        int dots; // tap dots of the sends card
        const char* note;
    } cases[] = {
        { "XR18", Strip::ch(1), SendsPage::Form::sends, 6 * 6 + 5 * 4, "" },
        { "XR18", Strip::bus(1), SendsPage::Form::none, 0, "Bus 1 에서 보낼 곳이 없습니다" },
        { "XR18", Strip::dca(1), SendsPage::Form::none, 0, "DCA 1 에서 보낼 곳이 없습니다" },
        { "X32", Strip::ch(1), SendsPage::Form::sends, 16 * 6, "" },
        { "X32", Strip::bus(3), SendsPage::Form::matrix, 6 * 6, "" },
        { "X32", Strip::lr(), SendsPage::Form::matrix, 6 * 6, "" },
        { "X32", Strip::mono(), SendsPage::Form::matrix, 6 * 6, "" },
        { "X32", Strip::dca(2), SendsPage::Form::none, 0, "DCA 2 에서 보낼 곳이 없습니다" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.strip.label().toStdString());
        build(QString::fromLatin1(c.model));
        {
            auto p = page(c.strip);
            EXPECT_EQ(p->form(), c.form);
            // An empty note means that the strip has sends, so the dots are counted; otherwise the
            // body must be the notice with exactly this text.
            if (*c.note) {
                auto* note = qobject_cast<NotHere*>(p->body());
                ASSERT_TRUE(note);
                EXPECT_EQ(note->text().toStdString(), c.note);
            } else {
                EXPECT_EQ(p->body()->findChildren<TapDot*>().size(), c.dots);
            }
        }
        // The page ended with the block above. Its leftover deletions are run before the next
        // build() sets up another console.
        flush();
    }
}

TEST_F(SendsPageTest, DotsFollowTheirTapAddress)
{
    // X32: the dots under an even bus show and set the odd bus's tap; no
    // right-hand row names without an FX block.
    build(QStringLiteral("X32"));
    {
        auto p = page(Strip::ch(1));
        std::set<QString> seen;
        // Dots without a send have no address and are gathered under the empty string.
        for (TapDot* dot : p->body()->findChildren<TapDot*>())
            seen.insert(dot->address().value_or(QString()));
        EXPECT_EQ(seen.count(QStringLiteral("/ch/01/mix/02/tap")), 0u);
        EXPECT_EQ(seen.count(QStringLiteral("/ch/01/mix/01/tap")), 1u);
        // One value heard for Bus 1 must light a dot in two columns, as Bus 2 has no tap of its
        // own.
        hear(QStringLiteral("/ch/01/mix/01/tap"), OSC::Arg::i(4));
        flush();
        auto* grid = p->body()->findChild<TapGrid*>();
        ASSERT_TRUE(grid);
        int lit = 0;
        for (TapDot* dot : p->body()->findChildren<TapDot*>()) {
            if (dot->selected()) {
                ++lit;
                EXPECT_EQ(dot->index(), 4);
                // The lit dot is matched to a column by its centre. The 2 points of slack absorb
                // rounding to whole pixels.
                EXPECT_TRUE(std::abs(dot->geometry().center().x() - grid->x(SendTarget::bus(1))) < 2
                            || std::abs(dot->geometry().center().x() - grid->x(SendTarget::bus(2))) < 2);
            }
        }
        EXPECT_EQ(lit, 2); // under Bus 1 and under Bus 2
    }
    flush();
    // An FX return on an X Air console: its FX columns have no send.
    build(QStringLiteral("XR18"));
    auto p = page(Strip::fxrtn(1));
    int faint = 0;
    for (TapDot* dot : p->body()->findChildren<TapDot*>()) {
        if (!dot->address()) {
            ++faint;
            EXPECT_EQ(dot->opacity(), 0.3);
            EXPECT_FALSE(dot->isEnabled());
        }
    }
    // Five taps in each of the four FX columns.
    EXPECT_EQ(faint, 5 * 4);
    // A value of 7 lights no dot; a dot before the value arrives is inert.
    auto* first = p->body()->findChildren<TapDot*>().front();
    EXPECT_FALSE(first->isEnabled());
    // 7 has a name, "Sub Group", but no dot of its own. Each dot sharing this address is checked,
    // since one of them would be lit by an ordinary value.
    hear(*first->address(), OSC::Arg::i(7));
    flush();
    for (TapDot* dot : p->body()->findChildren<TapDot*>()) {
        if (dot->address() == first->address()) {
            EXPECT_FALSE(dot->selected());
        }
    }
}

// With all inputs chosen, a tap is written only where one has already been heard. Channel 2 has no
// heard tap for Bus 3, so it is missing from the first list; for FX 2 it is there.
TEST_F(SendsPageTest, ChooseTapWritesOneStripOrEveryReceivedInput)
{
    // Received taps: channels 1 and 16, the aux strip and FX return 1 for
    // bus 3; channels 1 and 2 and the aux strip for FX 2 (NN = 08).
    const QStringList heard { QStringLiteral("/ch/01/mix/03/tap"), QStringLiteral("/ch/16/mix/03/tap"),
                              QStringLiteral("/rtn/aux/mix/03/tap"), QStringLiteral("/rtn/1/mix/03/tap"),
                              QStringLiteral("/ch/01/mix/08/tap"), QStringLiteral("/ch/02/mix/08/tap"),
                              QStringLiteral("/rtn/aux/mix/08/tap") };
    const struct {
        SendTarget target;
        bool all;
        QStringList written;
    } cases[] = {
        { SendTarget::bus(3), true,
          { QStringLiteral("/ch/01/mix/03/tap"), QStringLiteral("/ch/16/mix/03/tap"),
            QStringLiteral("/rtn/aux/mix/03/tap"), QStringLiteral("/rtn/1/mix/03/tap") } },
        { SendTarget::bus(3), false, { QStringLiteral("/ch/01/mix/03/tap") } },
        { SendTarget::fx(2), true,
          { QStringLiteral("/ch/01/mix/08/tap"), QStringLiteral("/ch/02/mix/08/tap"),
            QStringLiteral("/rtn/aux/mix/08/tap") } },
    };
    for (const auto& c : cases) {
        build(QStringLiteral("XR18"));
        for (const QString& address : heard)
            hear(address, OSC::Arg::i(0));
        SendsPage::chooseTap(*m, Strip::ch(1), c.target, 3, c.all);
        QStringList written;
        // The lists are compared in order, so the writes must follow the order of the inputs:
        // channels, aux, then FX returns.
        for (const auto& [address, value] : rec.sets) {
            EXPECT_EQ(value, OSC::Arg::i(3)) << address.toStdString();
            written << address;
        }
        EXPECT_EQ(written, c.written) << c.target.label().toStdString() << " all " << c.all;
    }
    // X32: a tap under Bus 4 is written to Bus 3.
    build(QStringLiteral("X32"));
    hear(QStringLiteral("/ch/01/mix/03/tap"), OSC::Arg::i(0));
    SendsPage::chooseTap(*m, Strip::ch(1), SendTarget::bus(4), 2, false);
    // A fresh build() starts with an empty record, which this count relies on.
    ASSERT_EQ(rec.sets.size(), 1u);
    EXPECT_EQ(rec.sets[0].first, QStringLiteral("/ch/01/mix/03/tap"));
}

TEST_F(SendsPageTest, AllChannelsKeyDrivesTheGridsWrites)
{
    auto p = page(Strip::ch(1));
    for (const QString& address : { QStringLiteral("/ch/01/mix/03/tap"), QStringLiteral("/ch/02/mix/03/tap") })
        hear(address, OSC::Arg::i(0));
    flush();
    // Searches anew at each call, because switching the all-channels key rebuilds the grid and its
    // dots.
    auto dotUnderBus3 = [&](int index) -> TapDot* {
        for (TapDot* dot : p->body()->findChildren<TapDot*>()) {
            if (dot->address() == QStringLiteral("/ch/01/mix/03/tap") && dot->index() == index)
                return dot;
        }
        return nullptr;
    };
    ASSERT_TRUE(dotUnderBus3(3));
    dotUnderBus3(3)->click();
    EXPECT_EQ(rec.sets.size(), 1u); // off: this strip only
    auto* key = p->body()->findChild<QAbstractButton*>(QStringLiteral("allChannelsKey"));
    ASSERT_TRUE(key);
    key->click();
    flush();
    EXPECT_TRUE(p->allChannels());
    // Forgets the first click's write, so that the count below belongs to the second click alone.
    rec.sets.clear();
    ASSERT_TRUE(dotUnderBus3(4));
    // Uses 4, since channel 1 already holds 3 from the first click. Two inputs have a known tap
    // for Bus 3, hence two writes, channel 2's after channel 1's.
    dotUnderBus3(4)->click();
    ASSERT_EQ(rec.sets.size(), 2u);
    EXPECT_EQ(rec.sets[1].first, QStringLiteral("/ch/02/mix/03/tap"));
}

// One linked pair is enough to put a pan row in each bus and FX column, but just the odd bus of
// that pair shows anything in it. Having a SendPanRow and that row's shown() are therefore checked
// apart.
TEST_F(SendsPageTest, ALinkedPairMakesEveryColumnKeepThePanRow)
{
    auto p = page(Strip::ch(1));
    EXPECT_FALSE(SendsPage::panRowNeeded(*m, Strip::ch(1)));
    EXPECT_TRUE(p->body()->findChildren<SendPanRow*>().isEmpty());
    // Links buses 3 and 4. The page reacts by itself and need not be reopened.
    hear(QStringLiteral("/config/buslink/3-4"), OSC::Arg::i(1));
    flush();
    EXPECT_TRUE(SendsPage::panRowNeeded(*m, Strip::ch(1)));
    const auto rows = p->body()->findChildren<SendPanRow*>();
    EXPECT_EQ(rows.size(), 10); // every bus and FX column
    int shown = 0;
    // Adds a bool, so this counts the rows that are shown.
    for (SendPanRow* row : rows)
        shown += row->shown();
    EXPECT_EQ(shown, 1);
    SendPanRow* bus3 = column(*p, SendTarget::bus(3))->findChild<SendPanRow*>();
    ASSERT_TRUE(bus3 && bus3->shown());
    EXPECT_FALSE(bus3->bar()->isEnabled()); // pan not yet received
    hear(QStringLiteral("/ch/01/mix/03/pan"), OSC::Arg::f(0.5f));
    flush();
    EXPECT_TRUE(bus3->bar()->isEnabled());
    // Bus 2, an FX send and the main mix never have a pan row.
    for (const SendTarget& t : { SendTarget::bus(2), SendTarget::fx(1), SendTarget::main() })
        EXPECT_FALSE(SendPanRow::panAddress(Strip::ch(1), t));
}

// Upward raises the level, and what counts is the distance from the drag's anchor as a share of
// the travel. Levels not yet received must produce no write, whatever the gesture.
TEST_F(SendsPageTest, SendFaderDragsFineModeDoubleClickAndWheel)
{
    const QString level = QStringLiteral("/ch/01/mix/01/level");
    SendFader fader(*m, level);
    // 60 wide gives a cap 14 high, and 216 - 14 - 2 = 200, so 20 points are a tenth of the range.
    fader.resize(60, 216); // a 200-point travel
    fader.show();
    flush();
    // Not yet received: inert.
    drag(&fader, { 40, 100 }, { 0, -20 });
    doubleClick(&fader, { 40, 100 });
    EXPECT_TRUE(rec.sets.empty());
    hear(level, OSC::Arg::f(0.5f));
    // From 0.5, 20 points up give 0.6. With Alt the movement counts a fifth, 0.02, giving 0.52.
    // 400 points are twice the travel and stop at the ends, 1 and 0.
    const struct {
        double dy;
        Qt::KeyboardModifiers modifiers;
        float want;
    } drags[] = {
        { -20, Qt::NoModifier, 0.6f },
        { -20, Qt::AltModifier, 0.52f },
        { -400, Qt::NoModifier, 1.0f },
        { 400, Qt::NoModifier, 0.0f },
    };
    int n = 1;
    for (const auto& c : drags) {
        // A fresh send each time, heard at 0.5.
        const QString address = QStringLiteral("/ch/02/mix/0%1/level").arg(n++);
        hear(address, OSC::Arg::f(0.5f));
        SendFader one(*m, address);
        one.resize(60, 216);
        one.show();
        flush();
        rec.sets.clear();
        // The drag anchors at its first movement, a point from the press.
        const QPointF from(40, 100);
        // The anchoring step goes the same way as the drag. The next move then lies exactly dy
        // from the anchor, so the table's distances need no correction.
        const double first = c.dy < 0 ? -1 : 1;
        press(&one, from, c.modifiers);
        moveTo(&one, from + QPointF(0, first), c.modifiers);
        moveTo(&one, from + QPointF(0, first + c.dy), c.modifiers);
        release(&one, from + QPointF(0, first + c.dy), c.modifiers);
        ASSERT_FALSE(rec.sets.empty()) << c.dy;
        // The console stores send levels in 160 steps.
        EXPECT_NEAR(rec.sets.back().second.asFloat().value_or(-1), c.want, 1.0 / 160) << c.dy;
    }
    rec.sets.clear();
    // This fader's level was heard above, so the same gesture that did nothing before now writes.
    doubleClick(&fader, { 40, 100 });
    ASSERT_FALSE(rec.sets.empty());
    EXPECT_EQ(rec.sets.back().second, OSC::Arg::f(0.0f)); // -oo, not 0 dB
    // The wheel moves a known level along the fader law; a level not yet
    // received takes nothing.
    SendFader waiting(*m, QStringLiteral("/ch/03/mix/01/level"));
    waiting.resize(60, 216);
    waiting.show();
    rec.sets.clear();
    wheel(&waiting, { 40, 100 }, 1);
    EXPECT_TRUE(rec.sets.empty());
    hear(QStringLiteral("/ch/03/mix/01/level"), OSC::Arg::f(0.5f));
    wheel(&waiting, { 40, 100 }, 1);
    ASSERT_FALSE(rec.sets.empty());
    // Only the direction is checked: one notch up must raise the level above 0.5.
    EXPECT_GT(rec.sets.back().second.asFloat().value_or(0), 0.5f);
}

// The key appears only when three things meet: an X Air console, a bus and a tap of 5. Each of the
// other rows changes one of them and must leave the ordinary level in place.
TEST_F(SendsPageTest, SubGroupKeyStandsInForTheLevelOnAnXAirSubGroupTap)
{
    const struct {
        const char* model;
        SendTarget target;
        int tap;
        bool key;
    } cases[] = {
        { "XR18", SendTarget::bus(2), 5, true },
        { "XR18", SendTarget::bus(2), 3, false },
        { "XR18", SendTarget::fx(1), 5, false },
        { "X32", SendTarget::bus(2), 5, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.target.label().toStdString() << " tap " << c.tap);
        build(QString::fromLatin1(c.model));
        const Strip ch5 = Strip::ch(5);
        {
            SendColumn col(*m, ch5, c.target, false, 100);
            col.resize(100, 400);
            col.show();
            // Tap and level are both heard before flush(), so the column is judged in its settled
            // state.
            hear(*SendsPage::tap(ch5, c.target, m->profile()), OSC::Arg::i(c.tap));
            hear(*ch5.send(c.target), OSC::Arg::f(0.75f));
            flush();
            EXPECT_EQ(col.subGroupShown(), c.key);
            // The fader stays in the column under the key but is dimmed to 0.55, as it also is for
            // a send that is switched off.
            EXPECT_EQ(col.fader()->opacity(), c.key ? 0.55 : 1.0);
            if (c.key) {
                auto* key = col.findChild<SubGroupKey*>();
                ASSERT_TRUE(key);
                EXPECT_EQ(key->address(), QStringLiteral("/ch/05/mix/02/grpon"));
                // The key's own value has not been heard yet, so it is inert. After a 0 arrives, a
                // click writes the opposite, 1.
                EXPECT_FALSE(key->isEnabled());
                hear(key->address(), OSC::Arg::i(0));
                flush();
                key->click();
                EXPECT_EQ(rec.sets.back(), (std::pair<QString, OSC::Arg>(key->address(), OSC::Arg::i(1))));
            } else {
                // 0.75 on the fader law is 0 dB.
                EXPECT_EQ(col.readout(), QStringLiteral("0.0 dB"));
            }
        }
        flush();
    }
}

// Each part of a column wakes up with its own value: the on key with the send's switch, the name
// with the bus's name. Until then the readout shows the waiting text and the name is the strip's
// label.
TEST_F(SendsPageTest, ColumnKeysHeaderNameAndWaitingTexts)
{
    build(QStringLiteral("X32"));
    SendColumn col(*m, Strip::ch(1), SendTarget::bus(3), false, 100);
    col.resize(100, 400);
    col.show();
    flush();
    EXPECT_EQ(col.readout(), QStringLiteral("대기"));
    EXPECT_EQ(col.name(), QStringLiteral("Bus 3"));
    ASSERT_TRUE(col.onKey());
    EXPECT_FALSE(col.onKey()->isEnabled());
    hear(QStringLiteral("/ch/01/mix/03/on"), OSC::Arg::i(0));
    hear(QStringLiteral("/bus/3/config/name"), OSC::Arg::s(QStringLiteral("Monitor")));
    flush();
    EXPECT_FALSE(col.onKey()->isLit());
    // A send that is off dims the fader but still shows it.
    EXPECT_EQ(col.fader()->opacity(), 0.55);
    EXPECT_EQ(col.name(), QStringLiteral("Monitor"));
    col.onKey()->click();
    EXPECT_EQ(rec.sets.back(), (std::pair<QString, OSC::Arg>(QStringLiteral("/ch/01/mix/03/on"), OSC::Arg::i(1))));
    flush();
    // No hear() is needed here: the model takes over the value it has just written, so the key
    // lights without the console's answer.
    EXPECT_TRUE(col.onKey()->isLit());
    // The header moves the faders to this destination's sends and back.
    auto* header = qobject_cast<QAbstractButton*>(col.header());
    ASSERT_TRUE(header);
    header->click();
    EXPECT_EQ(m->target(), SendTarget::bus(3));
    header->click();
    EXPECT_EQ(m->target(), SendTarget::main());
    // An X Air column has no on key; an FX return's FX column is faint and empty.
    build(QStringLiteral("XR18"));
    // With no send there is no address, and the readout is empty. The waiting text would promise a
    // value that can't come.
    SendColumn fx(*m, Strip::fxrtn(1), SendTarget::fx(1), false, 100);
    EXPECT_FALSE(fx.onKey());
    EXPECT_FALSE(fx.levelAddress());
    EXPECT_EQ(fx.readout(), QString());
}

// Each pair of matrices shares the tap of the odd one, as buses do on this console. Pan also
// belongs to the pair, and its bar is built in odd columns alone and shown once the pair is
// linked.
TEST_F(SendsPageTest, MatrixSendsShareTapsAndShowPanOnlyForLinkedOddMatrices)
{
    build(QStringLiteral("X32"));
    auto p = page(Strip::bus(3), QSize(1000, 420));
    auto* view = qobject_cast<MatrixSendsView*>(p->body());
    ASSERT_TRUE(view);
    const auto columns = view->findChildren<QWidget*>(QStringLiteral("mtxColumn"));
    ASSERT_EQ(columns.size(), 6);
    // Makes the shared tap known, at a value other than the 4 to be written, so that the dots take
    // a click.
    hear(QStringLiteral("/bus/3/mix/01/tap"), OSC::Arg::i(0));
    flush();
    // "Post Fader" (4) in column 2 writes the tap of matrix 1.
    const auto taps = view->findChildren<QWidget*>(QStringLiteral("mtxTaps"));
    ASSERT_EQ(taps.size(), 6);
    // The second column's fifth dot, counting from zero.
    TapDot* postFader = taps[1]->findChildren<TapDot*>().at(4);
    EXPECT_EQ(postFader->address(), QStringLiteral("/bus/3/mix/01/tap"));
    postFader->click();
    EXPECT_EQ(rec.sets.back(), (std::pair<QString, OSC::Arg>(QStringLiteral("/bus/3/mix/01/tap"), OSC::Arg::i(4))));
    flush();
    // The same dot in the first column follows, though it was not the one clicked.
    EXPECT_TRUE(taps[0]->findChildren<TapDot*>().at(4)->selected());

    // M counts from 1, the list from 0. isHidden() asks about the bar's own state, whereas
    // isVisible() would also depend on its parents being shown.
    auto panShown = [&](int M) {
        auto* bar = columns[M - 1]->findChild<PanBar*>();
        return bar && !bar->isHidden();
    };
    EXPECT_FALSE(panShown(1));
    hear(QStringLiteral("/config/mtxlink/1-2"), OSC::Arg::i(1));
    flush();
    EXPECT_TRUE(panShown(1));
    EXPECT_FALSE(panShown(2));
    EXPECT_FALSE(columns[1]->findChild<PanBar*>()); // an even matrix never has one
}

} // namespace
