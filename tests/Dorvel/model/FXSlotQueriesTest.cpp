// The FX-slot queries every FX view uses: the type in a slot (an unreported
// slot counting as type 0), the return strip of a send slot and the second
// return fader an X32 return level must move while the pair is not linked.
#include "RecordingModel.h"

#include "fx/FXTable.h"

#include <optional>

namespace {

class FXSlotQueries : public RecordingModel {};

TEST_F(FXSlotQueries, AnUnreportedOrTextTypeCountsAsTypeZero)
{
    struct Case {
        const char* model;
        int slot;
        std::optional<OSC::Arg> heard;
    };
    // A text is a report without a usable number and is treated like silence.
    const Case cases[] = {
        { "XR18", 1, std::nullopt },
        { "XR18", 4, OSC::Arg::s(QStringLiteral("HALL")) },
        { "X32", 2, std::nullopt },
        { "X32", 5, std::nullopt }, // insert slots have their own list
    };
    for (const Case& c : cases) {
        // Each case starts on a rebuilt model, so a type heard in the last case does not carry
        // over.
        build(QString::fromLatin1(c.model));
        if (c.heard)
            hear(FXTable::typeAddress(c.slot), *c.heard);
        const std::optional<FXType> type = m->fxType(c.slot);
        ASSERT_TRUE(type) << c.model << " slot " << c.slot;
        EXPECT_EQ(type, m->profile().fxType(c.slot, 0)) << c.model << " slot " << c.slot;
    }
    build(QStringLiteral("XR18"));
    // A number outside the list is different from silence: the slot has some type, but an unknown
    // one, so the answer is empty and not type 0.
    hear(FXTable::typeAddress(1), OSC::Arg::i(9999));
    EXPECT_FALSE(m->fxType(1));
}

TEST_F(FXSlotQueries, ReturnStripsOfSendSlots)
{
    build(QStringLiteral("X32"));
    // Each X32 send slot returns on a pair of strips, and the query gives the left one, 2n - 1:
    // slot 2 gives 3 and slot 4 gives 7. The insert slots have none.
    EXPECT_EQ(m->fxReturn(1), Strip::fxrtn(1));
    EXPECT_EQ(m->fxReturn(2), Strip::fxrtn(3));
    EXPECT_EQ(m->fxReturn(4), Strip::fxrtn(7));
    EXPECT_FALSE(m->fxReturn(5));
    EXPECT_FALSE(m->fxReturn(8));
    build(QStringLiteral("XR18"));
    // The X Air has one return per slot, so the numbers agree.
    EXPECT_EQ(m->fxReturn(3), Strip::fxrtn(3));
}

TEST_F(FXSlotQueries, MirrorFaderFollowsTheConsolesLinkSwitch)
{
    struct Case {
        const char* name;
        std::optional<OSC::Arg> link;
        std::optional<QString> mirror;
    };
    // Slot 2 returns on strips 3 and 4; the mirror is the right one, 2n.
    const QString right = QStringLiteral("/rtn/4/mix/fader");
    // A reported 1, as integer or float, leaves the second fader to the console. With 0, silence
    // or a text the model names the fader to move itself.
    const Case cases[] = {
        { "linked", OSC::Arg::i(1), std::nullopt },
        { "linked as a float", OSC::Arg::f(1.0f), std::nullopt },
        { "unlinked", OSC::Arg::i(0), right },
        { "not reported yet", std::nullopt, right },
        { "a text", OSC::Arg::s(QStringLiteral("ON")), right },
    };
    for (const Case& c : cases) {
        build(QStringLiteral("X32"));
        if (c.link)
            hear(QStringLiteral("/config/fxlink/3-4"), *c.link);
        EXPECT_EQ(m->fxReturnMirror(2), c.mirror) << c.name;
    }
    build(QStringLiteral("X32"));
    EXPECT_EQ(m->fxReturnMirror(1), QStringLiteral("/rtn/2/mix/fader"));
    EXPECT_EQ(m->fxReturnMirror(4), QStringLiteral("/rtn/8/mix/fader"));
    EXPECT_FALSE(m->fxReturnMirror(5));
    build(QStringLiteral("XR18"));
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_FALSE(m->fxReturnMirror(slot)) << slot;
}

} // namespace
