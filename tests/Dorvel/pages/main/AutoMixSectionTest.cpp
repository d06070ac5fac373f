// The automix section of the group card on a recording model: the X and Y
// keys, the weight text and bar, and the gain-reduction scale read from
// the automix meter stream.
#include "../../controls/ControlFixture.h"
#include "../../controls/ControlsSupport.h"

#include "controls/canvas/LayerKit.h"
#include "l10n/L10n.h"
#include "model/Meters.h"
#include "pages/main/AutoMixSection.h"
#include "pages/main/GRScale.h"
#include "pages/main/WeightBar.h"

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Tests build sections for channel 3, whose two addresses the fixture keeps, and check what a key
// writes apart from what it shows: writes are read from rec.sets, while the lit state follows
// values fed in through hear() and report().
class AutoMixSectionTest : public ControlFixture {
protected:
    std::unique_ptr<AutoMixSection> section(const Strip& s)
    {
        auto c = std::make_unique<AutoMixSection>(*m, s);
        c->resize(300, 320);
        c->show();
        controls_test::settle(5);
        return c;
    }
    // Walks the recorded writes from the newest back, so the first match is the latest write to
    // that address. The result is empty when nothing was written there, which makes a comparison
    // with a number fail rather than match by chance.
    std::optional<int64_t> lastInt(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it)
            if (it->first == address)
                return it->second.asInt();
        return std::nullopt;
    }
    const QString group = QStringLiteral("/ch/03/automix/group");
    const QString weight = QStringLiteral("/ch/03/automix/weight");
};

TEST_F(AutoMixSectionTest, GroupKeysMoveTheChannelInAndOut)
{
    hear(group, OSC::Arg::i(0));
    const auto s = section(Strip::ch(3));
    EXPECT_FALSE(s->keyX()->lit());
    EXPECT_FALSE(s->keyY()->lit());
    s->keyX()->click();
    EXPECT_EQ(lastInt(group), 1);
    // Feeds the new group back in before the lit state is checked.
    report(group, OSC::Arg::i(1));
    EXPECT_TRUE(s->keyX()->lit());
    s->keyY()->click();
    EXPECT_EQ(lastInt(group), 2) << "Y while in X moves it to Y";
    // Puts the channel back in X although the last write was 2. The X key is then lit, so the
    // click below must take the channel out and write 0 instead of moving it in and writing 1.
    report(group, OSC::Arg::i(1));
    EXPECT_EQ(s->keyX()->tooltip(), L10n::text(QStringLiteral("오토믹스 그룹 {0} "), QStringLiteral("X")) +
                                        L10n::text(QStringLiteral("빼기")));
    s->keyX()->click();
    EXPECT_EQ(lastInt(group), 0) << "the lit key takes it out";
}

TEST_F(AutoMixSectionTest, WeightTexts)
{
    struct Case {
        bool known;
        std::optional<double> value;
        QString text;
    };
    // The range 0 to 1 maps linearly to -12 to +12 dB, so 0.75 gives 0.75 * 24 - 12 = +6.0. At
    // 0.4999 the result is about -0.002 dB, which must not print as "-0.0". Values outside the
    // range stop at the ends, a known box without a number reads as 0, and an unknown one shows
    // the waiting text whatever its value.
    for (const Case& c : { Case { true, 0.5, QStringLiteral("+0.0 dB") }, Case { true, 0.4999, QStringLiteral("+0.0 dB") },
                           Case { true, 0.75, QStringLiteral("+6.0 dB") }, Case { true, 0.0, QStringLiteral("-12.0 dB") },
                           Case { true, -0.3, QStringLiteral("-12.0 dB") }, Case { true, 1.4, QStringLiteral("+12.0 dB") },
                           Case { true, std::nullopt, QStringLiteral("-12.0 dB") },
                           Case { false, 0.5, L10n::text(QStringLiteral("대기")) } })
        EXPECT_EQ(AutoMixSection::weightText(c.known, c.value), c.text) << c.known << " " << c.value.value_or(-1);
}

TEST_F(AutoMixSectionTest, WeightBarDragsAndDoubleClick)
{
    struct Case {
        Qt::KeyboardModifiers mods;
        double expected;
    };
    // A drag over the bar's full height of 190 covers the whole range. A hundred points up from
    // 0.5 would reach 1.026 and stops at 1.0; with Alt the rate is a fifth, giving about 0.605.
    for (const Case& c : { Case { Qt::NoModifier, 1.0 }, Case { Qt::AltModifier, 0.5 + 0.2 * 100 / 190.0 } }) {
        report(weight, OSC::Arg::f(0.5f));
        WeightBar bar(*m, weight);
        bar.resize(64, 190);
        bar.show();
        controls_test::settle(5);
        const QPointF from(10, 150);
        press(&bar, from, c.mods);
        advance(0.02);
        moveTo(&bar, from - QPointF(0, 1), c.mods); // the drag begins and anchors here
        advance(0.02);
        moveTo(&bar, from - QPointF(0, 101), c.mods);
        release(&bar, from - QPointF(0, 101), c.mods);
        // The fallback -1 lies outside the weight's range, so a missing value fails the check.
        EXPECT_NEAR(m->box(weight).peek()->asFloat().value_or(-1), c.expected, 1e-3);
        doubleClick(&bar, from);
        EXPECT_EQ(m->box(weight).peek()->asFloat(), 0.5f);
    }
}

TEST_F(AutoMixSectionTest, TheScaleShowsTheReductionOfAGroupedChannel)
{
    Meters meters;
    meters.adoptProfile(MixerProfile::xr18());
    // One entry per channel counted from zero, so channel 3 reads index 2, the entry the loop
    // below sets.
    meters.automix.assign(16, 0);
    const double now = 100;
    struct Case {
        Strip strip;
        bool inGroup;
        float level;
        double age;
        std::optional<float> shown;
    };
    // The stream carries reduction as negative decibels and the scale returns it positive and
    // rounded: -3.1 becomes 3.0 and -0.01 becomes 0. A positive reading counts as no reduction.
    // The result is empty, not 0, for a channel outside a group, a reading 1.5 old, or a bus.
    for (const Case& c : {
             Case { Strip::ch(3), true, -3.1f, 0.1, 3.0f },
             Case { Strip::ch(3), true, -0.01f, 0.1, 0.0f },
             Case { Strip::ch(3), true, -20, 0.1, 20.0f },
             Case { Strip::ch(3), true, 2, 0.1, 0.0f },
             Case { Strip::ch(3), false, -6, 0.1, std::nullopt },
             Case { Strip::ch(3), true, -6, 1.5, std::nullopt },
             Case { Strip::bus(3), true, -6, 0.1, std::nullopt },
         }) {
        meters.automix[2] = c.level;
        meters.automixAt = now - c.age;
        EXPECT_EQ(GRScale::read(c.strip, c.inGroup, meters, now), c.shown) << c.level << " age " << c.age;
    }
    struct Draw {
        std::optional<float> g;
        int layers;
        double bottom;
    };
    const double h = 190;
    // The scale keeps 4 points free at both ends and spans 12 dB: 3 dB covers a quarter of 182
    // points and ends at 45.5 + 4 = 49.5. A reading of 20 dB stops at the lower end, 186. Neither
    // an empty reading nor 0 uses a layer.
    for (const Draw& d : { Draw { std::nullopt, 0, 0 }, Draw { 0.0f, 0, 0 }, Draw { 3.0f, 2, (h - 8) * 3 / 12 + 4 },
                           Draw { 20.0f, 2, h - 4 } }) {
        LayerKit kit;
        kit.begin({ 50, h });
        GRScale::draw(kit, { 50, h }, d.g);
        kit.end();
        // Must stop the test on a mismatch, since slot(0) is read next.
        ASSERT_EQ(kit.used(), d.layers);
        if (d.layers) {
            EXPECT_NEAR(kit.slot(0).frame.bottom(), d.bottom, 1e-6);
        }
    }
}

} // namespace
