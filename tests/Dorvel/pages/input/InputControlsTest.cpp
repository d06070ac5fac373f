// The input pages' controls on a recording model: the bar's scale, fill,
// texts and gestures, the icon key's toggle and echo, the big menu's gate,
// and the X32 configuration columns' addresses and laws.
#include "Dorvel/controls/ControlFixture.h"

#include "console/MixerGrid.h"
#include "controls/ChoiceMenu.h"
#include "look/Theme.h"
#include "pages/input/BigMenu.h"
#include "pages/input/IconKey.h"
#include "pages/input/InKey.h"
#include "pages/input/InLamp.h"
#include "pages/input/InputVBar.h"
#include "pages/input/X32ConfigPage.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Seven marks from top to bottom, 6 dB apart. The one at 0 dB, index 3, has an empty label and so
// never turns up among the drawn labels.
std::vector<InputVBar::Mark> trimMarks()
{
    return { { 18, QStringLiteral("18") }, { 12, QStringLiteral("12") }, { 6, QStringLiteral("+6") }, { 0, {} },
             { -6, QStringLiteral("-6") }, { -12, QStringLiteral("-12") }, { -18, QStringLiteral("-18") } };
}

// Maps decibels to a place on the track, -18 to 0 and +18 to 1, so +6 lands at 24/36 or about
// 0.67. Values outside the range stop at the ends.
double trimPos(double d)
{
    return std::clamp((d + 18) / 36, 0.0, 1.0);
}

// drawnLabels returns indices into the marks. The track is the height less 18 points, so at 60 it
// has 42: the label at -6 dB would be 28 points below the top but only 14 above the bottom one,
// and it gives way. At 30 the whole track is 12 points and even the top label must go.
TEST(InputVBarScale, LabelsKeepTheirRoomAndTheLowestAlwaysShows)
{
    const struct {
        double h;
        std::vector<size_t> labelled;
    } cases[] = {
        { 300, { 0, 1, 2, 4, 5, 6 } }, // room for every label
        { 90, { 0, 2, 4, 6 } },       // 12 points per 6 dB: every other label
        { 60, { 0, 6 } },             // top and bottom only
        { 30, { 6 } },                // a stub: only the lowest
    };
    for (const auto& c : cases) {
        const std::vector<size_t> drawn = InputVBar::drawnLabels(trimMarks(), trimPos, c.h);
        EXPECT_EQ(drawn, c.labelled) << "height " << c.h;
        // Never closer than 15 points.
        for (size_t k = 1; k < drawn.size(); ++k) {
            // Measured between the ticks as drawn, in the order returned, so the later label must
            // be the lower one. A single label has no neighbour, and the loop is skipped.
            const double a = InputVBar::tickY(InputVBar::yOf(trimPos(trimMarks()[drawn[k - 1]].value), c.h));
            const double b = InputVBar::tickY(InputVBar::yOf(trimPos(trimMarks()[drawn[k]].value), c.h));
            EXPECT_GE(b - a, 15) << "height " << c.h;
        }
    }
}

// With a height of 200 the track runs from 9 to 191. A centred bar at full fills the upper half,
// from 9 down 91 points to the middle at 100; at zero it fills the lower half. A fill of no length
// is still drawn 1.5 points high so that it can be seen, and the width stays 28 whatever the
// value.
TEST(InputVBarScale, FillFromTheMiddleOrTheBottom)
{
    const double h = 200;
    const struct {
        double v;
        bool centre;
        double top;
        double height;
    } cases[] = {
        { 0.5, true, InputVBar::yOf(0.5, h), 1.5 }, // the centre line alone: 1.5 points
        { 1.0, true, 9, (h - 18) / 2 },
        { 0.0, true, InputVBar::yOf(0.5, h), (h - 18) / 2 },
        { 0.0, false, h - 9, 1.5 },
        { 1.7, false, 9, h - 18 }, // out of range: clamped
        { -3, true, InputVBar::yOf(0.5, h), (h - 18) / 2 },
    };
    for (const auto& c : cases) {
        const QRectF r = InputVBar::fillRect(c.v, c.centre, 120, h, true);
        EXPECT_DOUBLE_EQ(r.top(), c.top) << c.v;
        EXPECT_DOUBLE_EQ(r.height(), c.height) << c.v;
        EXPECT_DOUBLE_EQ(r.width(), 28);
    }
}

TEST(X32ConfigTexts, LawsAndReadouts)
{
    // Gain and delay are linear: -12 + 72 × 0.5 gives +24.0 dB, and 0.3 + 499.7 × 0.5 gives about
    // 250.2 ms. The distance is the delay at 343 m/s, so 500 ms make 171.50 m. The low cut is
    // logarithmic, 20 × 20^x Hz, which puts 0.5 at 89 Hz and 0.4628 at 80 Hz. Delay positions
    // beyond 1 count as 1, and a distance without a value reads like position 0.
    const struct {
        QString got;
        const char* want;
    } cases[] = {
        { X32ConfigPage::gainText(-12, 60, 0.5), "+24.0 dB" },
        { X32ConfigPage::gainText(-12, 60, double(0.16666667f)), "+0.0 dB" },
        { X32ConfigPage::gainText(-12, 60, 0), "-12.0 dB" },
        { X32ConfigPage::gainText(-12, 60, 1), "+60.0 dB" },
        { X32ConfigPage::gainText(-18, 18, 0.75), "+9.0 dB" },
        { X32ConfigPage::gainText(-18, 18, 0.5), "+0.0 dB" },
        { X32ConfigPage::delayText(0), "0.3 ms" },
        { X32ConfigPage::delayText(0.5), "250.2 ms" },
        { X32ConfigPage::delayText(1), "500.0 ms" },
        { X32ConfigPage::delayText(2), "500.0 ms" },
        { X32ConfigPage::delayDistance(0.0), "0.3 ft · 0.10 m" },
        { X32ConfigPage::delayDistance(std::nullopt), "0.3 ft · 0.10 m" },
        { X32ConfigPage::delayDistance(-0.5), "0.3 ft · 0.10 m" },
        { X32ConfigPage::delayDistance(0.5), "281.5 ft · 85.80 m" },
        { X32ConfigPage::delayDistance(1.0), "562.7 ft · 171.50 m" },
        { X32ConfigPage::delayDistance(4.0), "562.7 ft · 171.50 m" },
        { X32ConfigPage::lowCutText(0), "20 Hz" },
        { X32ConfigPage::lowCutText(1), "400 Hz" },
        { X32ConfigPage::lowCutText(0.5), "89 Hz" },
        { X32ConfigPage::lowCutText(0.25), "42 Hz" },
        { X32ConfigPage::lowCutText(double(0.46275642631951835f)), "80 Hz" },
    };
    // The expected texts go through fromUtf8 because the distances contain a middle dot, which is
    // not ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

class InputControlsTest : public ControlFixture {
protected:
    // A complete trim bar for the given address; a test changes just the field it is about. Note
    // the two directions: pos turns a mark's decibels into a place on the track, while text turns
    // a place back into decibels. The reset of 0.5 is therefore 0 dB, the line the fill starts
    // from.
    InputVBar::Options trimBar(const QString& address)
    {
        InputVBar::Options o;
        o.address = address;
        o.title = QStringLiteral("Trim");
        o.width = 120;
        o.height = 218; // a track of 200 points
        o.marks = trimMarks();
        o.pos = trimPos;
        o.text = [](double x) { return X32ConfigPage::gainText(-18, 18, x); };
        o.resetTo = 0.5;
        o.fillFromCenter = true;
        o.color = Theme::trim;
        return o;
    }
    // Searches the record from its end for the newest write to this address. With no such write,
    // or one that is not a float, it returns NaN, which equals nothing, so a comparison fails
    // instead of passing by accident.
    float lastWrite(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it) {
            if (it->first == address)
                return it->second.asFloat().value_or(NAN);
        }
        return NAN;
    }
};

TEST_F(InputControlsTest, BarDragIsClampedAndFineModeContinuesWithoutAJump)
{
    build(QStringLiteral("X32"));
    const QString trim = QStringLiteral("/ch/05/preamp/trim");
    // A drag works from a known value, so the model has to hear one first.
    hear(trim, OSC::Arg::f(0.5f));
    InputVBar bar(*m, trimBar(trim));
    bar.show();
    settle();
    const QPointF mid = bar.area().center();

    // 20 points up past the first movement (which anchors), then Alt held
    // for 50 more: 0.1 plus a fifth of 0.25.
    press(&bar, mid);
    moveTo(&bar, mid + QPointF(0, -20));
    moveTo(&bar, mid + QPointF(0, -40));
    advance(1);
    // Alt goes down while the pointer stays where it was. This move must add nothing by itself;
    // only the 50 points after it count, at a fifth of their normal worth.
    moveTo(&bar, mid + QPointF(0, -40), Qt::AltModifier);
    moveTo(&bar, mid + QPointF(0, -90), Qt::AltModifier);
    release(&bar, mid + QPointF(0, -90), Qt::AltModifier);
    EXPECT_NEAR(lastWrite(trim), 0.5 + 0.1 + 0.05, 1e-4);

    // From below the track to far above it: stops at 1.
    const QPointF low(mid.x(), bar.area().bottom() - 1);
    press(&bar, low);
    // The moves end 580 points up, nearly three times the 200 point track, so the value has to run
    // into the upper limit on the way.
    for (int y = 20; y <= 600; y += 40) {
        advance(1);
        moveTo(&bar, low + QPointF(0, -y));
    }
    release(&bar, low + QPointF(0, -600));
    EXPECT_EQ(lastWrite(trim), 1.0f);
    // Goes through both drags, since no write on the way may overshoot either, not only the last
    // one. Anything that is not a float counts as 0.
    for (const auto& s : rec.sets)
        EXPECT_LE(s.second.asFloat().value_or(0), 1.0f);
}

// Three bars get the same double click. One has a reset and a heard value and goes from 0.75 to
// 0.5; one has no reset; one has never heard its value. The last two must send nothing.
TEST_F(InputControlsTest, DoubleClickResetsOnlyWhereABarHasAResetAndAValue)
{
    build(QStringLiteral("X32"));
    const QString trim = QStringLiteral("/ch/05/preamp/trim");
    const QString other = QStringLiteral("/ch/06/preamp/trim");
    const QString unheard = QStringLiteral("/ch/07/preamp/trim");
    hear(trim, OSC::Arg::f(0.75f));
    hear(other, OSC::Arg::f(0.75f));
    InputVBar reset(*m, trimBar(trim));
    InputVBar::Options none = trimBar(other);
    none.resetTo.reset();
    InputVBar inert(*m, none);
    InputVBar waiting(*m, trimBar(unheard));
    for (InputVBar* bar : { &reset, &inert, &waiting }) {
        bar->show();
        settle();
        doubleClick(bar, bar->area().center());
    }
    EXPECT_EQ(lastWrite(trim), 0.5f);
    EXPECT_EQ(writes(other), 0);
    EXPECT_EQ(writes(unheard), 0);
    settle();
    // Painted once more before its text and opacity are read. A bar still without a value is
    // dimmed and shows the Korean word for waiting in place of a number.
    waiting.repaint();
    EXPECT_EQ(waiting.opacity(), 0.6);
    EXPECT_EQ(waiting.shownText(), QStringLiteral("대기"));
}

// Whether a gain has steps depends on the console's profile: on XR18 the text shows the nearest
// step, on X32 the value as heard. The raw value is chosen to fall between two steps, which the
// EXPECT_NE further down confirms.
TEST_F(InputControlsTest, TextIsSnappedToTheGridOnXAirAndRawOnX32)
{
    const QString gain = QStringLiteral("/headamp/01/gain");
    const float raw = 0.5071f;
    for (const QString& console : { QStringLiteral("XR18"), QStringLiteral("X32") }) {
        build(console);
        hear(gain, OSC::Arg::f(raw));
        InputVBar::Options o = trimBar(gain);
        // Prints the position itself with six decimals. A text in decibels with one decimal could
        // hide the small shift that snapping makes.
        o.text = [](double x) { return QString::number(x, 'f', 6); };
        InputVBar bar(*m, o);
        const std::optional<int> n = MixerGrid::steps(gain, m->profile());
        // Makes sure that the loop really meets both kinds, a gain with steps and one without.
        ASSERT_EQ(n.has_value(), console == QStringLiteral("XR18")) << console.toStdString();
        const double want = n ? MixerGrid::nearest(raw, *n) : double(raw);
        EXPECT_EQ(bar.valueText(raw), QString::number(want, 'f', 6)) << console.toStdString();
        if (n) {
            EXPECT_NE(want, double(raw));
            // The fill stays on the raw value.
            EXPECT_DOUBLE_EQ(InputVBar::fillRect(raw, true, 120, 218, true).top(), InputVBar::yOf(raw, 218));
        }
    }
}

// Three keys: one with a heard value, one whose value never came, and one with no address. Only
// the first may be used. Its click writes the opposite of the heard value, and the echo from the
// console then has to light it.
TEST_F(InputControlsTest, IconKeyTogglesAndTheEchoLightsItWithAFade)
{
    const QString invert = QStringLiteral("/ch/01/preamp/invert");
    hear(invert, OSC::Arg::i(0));
    IconKey key(*m, QStringLiteral("Ø"), invert, Theme::accent, QStringLiteral("help"), {});
    IconKey unheard(*m, QStringLiteral("48V"), QStringLiteral("/headamp/01/phantom"), Theme::mute, {}, {});
    IconKey bare(*m, QStringLiteral("Link"), std::nullopt, Theme::accent, {}, {});
    key.show();
    settle();
    EXPECT_FALSE(key.lit());
    EXPECT_TRUE(key.key()->isEnabled());
    key.key()->click();
    ASSERT_EQ(writes(invert), 1);
    EXPECT_EQ(rec.sets.back().second, OSC::Arg::i(1));
    report(invert, OSC::Arg::i(1));
    settle();
    EXPECT_TRUE(key.lit());
    // Changes from the console fade like clicks: dark slowly, lit quickly.
    hear(invert, OSC::Arg::i(0));
    settle();
    EXPECT_FALSE(key.lit());
    // lit() has already turned false although the lamp is still fading, so it tells the state the
    // key is heading for and not the brightness on screen.
    EXPECT_EQ(key.key()->lamp()->fade().state(), QAbstractAnimation::Running);
    EXPECT_EQ(key.key()->lamp()->fade().duration(), InLamp::offMs);
    hear(invert, OSC::Arg::i(1));
    settle();
    EXPECT_TRUE(key.lit());
    EXPECT_EQ(key.key()->lamp()->fade().endValue().toDouble(), 1.0);
    EXPECT_EQ(key.key()->lamp()->fade().duration(), InLamp::onMs);

    // Without a known value there is no opposite to send, so both keys are disabled, dark and
    // drawn at half strength.
    for (IconKey* k : { &unheard, &bare }) {
        EXPECT_FALSE(k->key()->isEnabled());
        EXPECT_FALSE(k->lit());
        EXPECT_EQ(k->rowOpacity(), 0.5);
    }
}

TEST_F(InputControlsTest, BigMenuOffersUsableItemsAndClosesDuringASceneLoad)
{
    build(QStringLiteral("X32"));
    const QString source = QStringLiteral("/ch/01/config/insrc");
    const QStringList items = X32ConfigPage::sourceItems(m->profile().insrcNames());
    // OFF plus 64 sources. The index in the list is also the value sent to the console, which is
    // why item 33 has to be labelled 33.
    ASSERT_EQ(items.size(), 65);
    EXPECT_EQ(items.front(), QStringLiteral("OFF"));
    EXPECT_EQ(items[1], QStringLiteral("01 : IN 1"));
    EXPECT_EQ(items[33], QStringLiteral("33 : AUX 1"));
    EXPECT_EQ(items.back(), QStringLiteral("64 : BUS 16"));

    // The even indices from 0 to 64 are 33 items.
    EXPECT_EQ(BigMenu::offered(items, [](int i) { return i % 2 == 0; }).size(), 33);
    // The filter asks the profile which sources are usable, so the menu can leave some out. The
    // numbers of the others must not shift because of it.
    BigMenu menu(*m, source, items, [this](int i) { return m->profile().insrcUsable(i); }, 170);
    menu.show();
    settle();
    EXPECT_FALSE(menu.active()); // not heard yet
    EXPECT_EQ(menu.selectedTitle(), QStringLiteral("읽는 중…"));
    hear(source, OSC::Arg::i(1));
    settle();
    EXPECT_TRUE(menu.active());
    EXPECT_EQ(menu.selectedTitle(), QStringLiteral("01 : IN 1"));
    // Writes 41, the index in the full list, whatever place the item has among those offered.
    menu.choose(41);
    ASSERT_EQ(writes(source), 1);
    EXPECT_EQ(rec.sets.back().second, OSC::Arg::i(41));
    // 99 lies past the end of the 65 items. The menu then asks for a choice and must not read
    // beyond the list.
    report(source, OSC::Arg::i(99));
    settle();
    EXPECT_EQ(menu.selectedTitle(), QStringLiteral("선택하세요"));
    // A scene load shuts the menu even though its source was heard long ago.
    m->beginBulkLoad(QStringLiteral("scene"));
    settle();
    EXPECT_FALSE(menu.active());
}

// Links join an odd strip with the even one after it, and both name the same address: channel 32
// gives 31-32 and bus 10 gives 9-10, without leading zeros. Strips that have no such partner give
// nullopt.
TEST_F(InputControlsTest, StereoLinkAddresses)
{
    const struct {
        Strip strip;
        std::optional<QString> link;
    } cases[] = {
        { Strip::ch(1), QStringLiteral("/config/chlink/1-2") },
        { Strip::ch(2), QStringLiteral("/config/chlink/1-2") },
        { Strip::ch(32), QStringLiteral("/config/chlink/31-32") },
        { Strip::auxin(7), QStringLiteral("/config/auxlink/7-8") },
        { Strip::bus(10), QStringLiteral("/config/buslink/9-10") },
        { Strip::mtx(5), QStringLiteral("/config/mtxlink/5-6") },
        { Strip::fxrtn(1), std::nullopt },
        { Strip::fxsend(1), std::nullopt },
        { Strip::dca(1), std::nullopt },
        { Strip::aux(), std::nullopt },
        { Strip::lr(), std::nullopt },
        { Strip::mono(), std::nullopt },
    };
    // The page in the check is wrapped in parentheses because the macro would otherwise take the
    // comma inside its braces as the end of an argument.
    for (const auto& c : cases)
        EXPECT_EQ((X32ConfigPage { *m, c.strip }.linkAddress()), c.link) << c.strip.base().toStdString();
}

TEST_F(InputControlsTest, ColumnsWriteTheirAddressesAndGreyWhenOff)
{
    build(QStringLiteral("X32"));
    X32ConfigPage page { *m, Strip::ch(3) };
    // The delay is heard as off. For the low cut only frequency and slope are heard, not its on
    // value, so the two columns show the difference between off and unknown.
    hear(QStringLiteral("/ch/03/delay/on"), OSC::Arg::i(0));
    hear(QStringLiteral("/ch/03/delay/time"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/03/preamp/hpf"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/03/preamp/hpslope"), OSC::Arg::i(2));
    // The columns come back without a parent, so the test owns and deletes them. The page is
    // declared first and outlives both.
    std::unique_ptr<QWidget> delay(page.delayColumn(240, 110));
    std::unique_ptr<QWidget> lowCut(page.lowCutColumn(240, 110));
    delay->show();
    lowCut->show();
    settle();
    auto* time = delay->findChild<InputVBar*>();
    auto* hpf = lowCut->findChild<InputVBar*>();
    auto* slope = lowCut->findChild<ChoiceMenu*>();
    ASSERT_TRUE(time && hpf && slope);
    // The bars are painted first because the checks below read the text they last showed.
    time->repaint();
    hpf->repaint();
    EXPECT_EQ(time->shownText(), QStringLiteral("250.2 ms"));
    EXPECT_EQ(hpf->shownText(), QStringLiteral("89 Hz"));
    // Slope index 2 shows as 24. The menu writes the index and not the number, as the choice of 0
    // further down confirms.
    EXPECT_EQ(slope->selectedTitle(), QStringLiteral("24"));
    // Off: the fills are grey, the values stand.
    EXPECT_FALSE(time->options().fillActive());
    EXPECT_FALSE(hpf->options().fillActive()); // the low cut's on value never came

    // The on key of the delay toggles; the low cut's waits for its value.
    QList<InKey*> keys = delay->findChildren<InKey*>();
    ASSERT_EQ(keys.size(), 1);
    // Each action from here on is checked against the newest record, so an action that wrote
    // nothing would leave the previous address there and fail.
    keys.front()->click();
    EXPECT_EQ(rec.sets.back().first, QStringLiteral("/ch/03/delay/on"));
    EXPECT_EQ(rec.sets.back().second, OSC::Arg::i(1));
    QList<InKey*> lowKeys = lowCut->findChildren<InKey*>();
    ASSERT_EQ(lowKeys.size(), 1);
    EXPECT_FALSE(lowKeys.front()->isEnabled());
    EXPECT_EQ(lowKeys.front()->lamp()->opacity(), 0.45);
    // The click alone did not change the heard value; this echo does. The fill follows at once,
    // with no settling in between, because the option is asked afresh.
    report(QStringLiteral("/ch/03/delay/on"), OSC::Arg::i(1));
    EXPECT_TRUE(time->options().fillActive());

    // The resets differ: the delay returns to 0, which is its shortest time of 0.3 ms, and the low
    // cut to 0.4628, which is 80 Hz.
    doubleClick(time, time->area().center());
    EXPECT_EQ(rec.sets.back().first, QStringLiteral("/ch/03/delay/time"));
    EXPECT_EQ(rec.sets.back().second, OSC::Arg::f(0.0f));
    doubleClick(hpf, hpf->area().center());
    EXPECT_EQ(rec.sets.back().first, QStringLiteral("/ch/03/preamp/hpf"));
    EXPECT_EQ(rec.sets.back().second, OSC::Arg::f(0.46275643f));
    slope->choose(0);
    EXPECT_EQ(rec.sets.back().first, QStringLiteral("/ch/03/preamp/hpslope"));
    EXPECT_EQ(rec.sets.back().second, OSC::Arg::i(0));

    // The 230 Hz mark sits at 0.815 of the track; 400 Hz is a bare tick.
    const auto& marks = hpf->options().marks;
    EXPECT_TRUE(marks.front().label.isEmpty());
    // The marks follow the same logarithmic law as the readout: ln(230/20) / ln(400/20) = 2.442 /
    // 2.996, or about 0.815.
    EXPECT_NEAR(hpf->options().pos(230), 0.815, 0.001);
}

} // namespace
