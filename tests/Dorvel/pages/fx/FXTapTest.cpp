// Tap tempo: the press sequence, the tempo it writes, the key's state and
// the lamp's phase.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/shared/LitKey.h"
#include "fx/FXTable.h"
#include "pages/fx/FXTap.h"
#include "pages/fx/FXTapButton.h"
#include "pages/fx/TapBlink.h"

#include "WidgetPlaces.h"

#include <gtest/gtest.h>

namespace {

// Follows tap tempo from bare press times to the lit key. FXTap::record() keeps the list of
// presses, FXTap::value() turns it into milliseconds and a 0 to 1 position on the time parameter,
// and FXTap::tap() writes that position to the console address and sets the anchor for the lamp.
// TapBlink works out from the anchor and the period when the lamp is lit. The press lists and the
// clock are shared by the whole process, so the key's fixture clears the lists and installs its
// own clock before each test.
FXParam timeLike(const QString& name, const QString& kind, const QString& unit)
{
    FXParam p;
    p.n = name;
    p.k = kind;
    p.u = unit;
    p.lo = 1;
    p.hi = 3000;
    return p;
}

TEST(FXTap, RecordKeepsFiveAndStartsOver)
{
    struct Case {
        const char* name;
        std::vector<double> presses;
        std::vector<double> kept;
    };
    // At most five presses are kept, the oldest going first. A gap longer than 3.2 s, or a time
    // earlier than the last press, drops all that came before and keeps only the new press.
    const std::vector<Case> cases {
        { "six presses keep five", { 0, 0.5, 1.0, 1.5, 2.0, 2.5 }, { 0.5, 1.0, 1.5, 2.0, 2.5 } },
        { "3.2 s continues", { 10, 13.2 }, { 10, 13.2 } },
        { "3.21 s starts over", { 10, 13.21 }, { 13.21 } },
        { "clock set back starts over", { 10, 9 }, { 9 } },
    };
    for (const Case& c : cases) {
        std::vector<double> seq;
        // record() returns the new list and leaves its argument alone, so the result has to be
        // carried from press to press.
        for (double t : c.presses)
            seq = FXTap::record(seq, t);
        EXPECT_EQ(seq, c.kept) << c.name;
    }
}

TEST(FXTap, TimeParameterAndTempo)
{
    FXType type { QStringLiteral("X"), QStringLiteral("X"), { timeLike("mix", "lin", "%"), timeLike("Time", "lin", "ms") } };
    // The position counts from 1, as parameter addresses do, so the second parameter gives 2.
    // "Time" is found, so the case of the name doesn't matter.
    EXPECT_EQ(FXTap::timeParam(type), 2);
    // Each of these differs in one point only: a logarithmic scale, seconds, or the unit in
    // capitals. Unlike the name, the unit must match exactly.
    for (const FXParam& wrong : { timeLike("time", "log", "ms"), timeLike("time", "lin", "s"), timeLike("time", "lin", "MS") })
        EXPECT_EQ(FXTap::timeParam(FXType { "Y", "Y", { wrong } }), std::nullopt);
    EXPECT_EQ(FXTap::timeParam(std::nullopt), std::nullopt);

    struct Case {
        std::vector<double> seq;
        std::optional<FXTap::Tempo> tempo;
    };
    // One press has no gap and gives no tempo. Five presses from 0.5 to 2.5 s span 2 s in four
    // gaps, so 500 ms, which lies at 499/2999 of the range 1 to 3000. A gap of 0.1 ms is raised to
    // 1 ms, position 0, and one of 3100 ms is lowered to 3000 ms, position 1.
    const std::vector<Case> cases {
        { { 1 }, std::nullopt },
        { { 0, 0.5 }, FXTap::Tempo { 2, 500, float(499.0 / 2999) } },
        { { 0.5, 1.0, 1.5, 2.0, 2.5 }, FXTap::Tempo { 2, 500, float(499.0 / 2999) } },
        { { 0, 0.0001 }, FXTap::Tempo { 2, 1, 0 } },
        { { 0, 3.1 }, FXTap::Tempo { 2, 3000, 1 } },
    };
    for (const Case& c : cases) {
        const std::optional<FXTap::Tempo> got = FXTap::value(c.seq, type);
        // Stops when only one side has a tempo, so c.tempo may be dereferenced below wherever
        // `got` has a value.
        ASSERT_EQ(got.has_value(), c.tempo.has_value());
        if (got) {
            EXPECT_EQ(got->param, c.tempo->param);
            EXPECT_NEAR(got->ms, c.tempo->ms, 1e-9);
            EXPECT_FLOAT_EQ(got->x, c.tempo->x);
        }
    }
    FXType unbounded = type;
    unbounded.params[1].hi.reset();
    // Without an upper bound the milliseconds can't be turned into a position, so there is no
    // tempo.
    EXPECT_EQ(FXTap::value({ 0, 0.5 }, unbounded), std::nullopt);
}

class FXTapKey : public ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // Press lists outlive a test, and presses left over from another one would change the
        // first tempo here.
        FXTap::taps().clear();
        TapClock::shared().setClock(&clock);
        hear(FXTable::typeAddress(3), OSC::Arg::i(10)); // DLY
    }
    void TearDown() override
    {
        key.reset();
        // The shared clock must let go of the fixture's clock before the fixture is destroyed. The
        // key goes first, while the clock it was tested with is still in place.
        TapClock::shared().setClock(nullptr);
    }
    std::unique_ptr<FXTapButton> key;
};

TEST_F(FXTapKey, TwoPressesHalfASecondApartWrite500ms)
{
    const QString time = FXTable::par(3, 2);
    hear(time, OSC::Arg::f(0));
    EXPECT_EQ(FXTap::tap(3, *m, 100.0), std::nullopt);
    EXPECT_EQ(writes(time), 0);
    // The first press already sets the lamp's anchor, though it writes no tempo. The anchor comes
    // from the shared clock, not from the 100.0 passed as the press time.
    EXPECT_EQ(TapClock::shared().anchor(3), clock.now());
    const std::optional<double> ms = FXTap::tap(3, *m, 100.5);
    ASSERT_TRUE(ms);
    EXPECT_NEAR(*ms, 500, 1e-9);
    EXPECT_FLOAT_EQ(float(m->f(time)), float(499.0 / 2999));
}

TEST_F(FXTapKey, KeyStateFollowsTheTimeValue)
{
    key = std::make_unique<FXTapButton>(*m, 3);
    // Until the time value has been received the key is dimmed, disabled and without a lamp, since
    // there is no period to blink at.
    EXPECT_FALSE(key->ready());
    EXPECT_FALSE(key->key()->isEnabled());
    EXPECT_EQ(key->key()->faceOpacity(), 0.45);
    EXPECT_EQ(key->blink(), nullptr);
    key->resize(key->sizeHint());
    key->show();
    const QStringList before = widgetPlaces(key.get());

    hear(FXTable::par(3, 2), OSC::Arg::f(float(499.0 / 2999)));
    key->refresh();
    // The time's coming changes no widget of the key: a window laid out
    // before the answer looks as one laid out after it.
    EXPECT_EQ(widgetPlaces(key.get()), before);
    EXPECT_TRUE(key->key()->isEnabled());
    EXPECT_EQ(key->key()->faceOpacity(), 1.0);
    ASSERT_NE(key->blink(), nullptr);
    // The position 499/2999 stands for 1 + 499 = 500 ms, so the lamp's period is 0.5 s. The value
    // passed through a float, hence the tolerance.
    EXPECT_NEAR(key->blink()->period(), 0.5, 1e-6);
    EXPECT_TRUE(key->toolTip().contains(QStringLiteral("time")));

    // A scene load disables the key but keeps it at full opacity.
    m->beginBulkLoad(QStringLiteral("scene"));
    key->refresh();
    ASSERT_TRUE(m->sceneLoading());
    EXPECT_FALSE(key->key()->isEnabled());
    EXPECT_EQ(key->key()->faceOpacity(), 1.0);
}

TEST(TapBlink, PhaseFromTheAnchor)
{
    struct Case {
        double now;
        double period;
        double anchor;
        bool lit;
        double next;
    };
    // The lamp is lit for the first 0.12 s of each period, or for half the period if that is
    // shorter. At 10.55 the second period is 0.05 s old, so it is lit until 10.62; at 10.13 it is
    // dark until the next period starts at 10.5.
    const std::vector<Case> cases {
        { 10.00, 0.5, 10.0, true, 10.12 },
        { 10.13, 0.5, 10.0, false, 10.5 },
        { 10.55, 0.5, 10.0, true, 10.62 },
        { 10.05, 0.1, 10.0, false, 10.1 }, // half a short period: lit for 0.05 s only
        { 10.00, 0.5, 12.0, true, 10.12 }, // an anchor in the future counts from now
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TapBlink::litAt(c.now, c.period, c.anchor), c.lit) << c.now;
        EXPECT_NEAR(TapBlink::nextEdge(c.now, c.period, c.anchor), c.next, 1e-9) << c.now;
    }
    // A period of 0 has no phase, so the lamp stays dark.
    EXPECT_FALSE(TapBlink::litAt(10, 0, 10));
}

} // namespace
