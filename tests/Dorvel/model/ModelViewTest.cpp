/*
 * Checks what the model offers to views: stored choices, strip names and the analyser source.
 * Settings are read back directly to see what was persisted, hear() supplies console values, and
 * rec shows which writes went out. Tests that depend on the mixer family call build() first, and
 * values must be heard after that call.
 */
#include "RecordingModel.h"

#include "model/ViewChoices.h"

namespace {

using ModelViewTest = RecordingModel;

TEST_F(ModelViewTest, PersistedChoicesAreReadAtStartAndWrittenOnEveryWrite)
{
    qunsetenv("DORVEL_TEST_MODE");
    if (MixerModel::testMode())
        GTEST_SKIP() << "test mode is set by the environment";
    struct Case { const char* presentation; const char* layer; ChannelPresentation p; FaderLayer l; };
    // The stored text "fx" stands for fxReturns. Unknown texts fall back to automatic and
    // fxReturns instead of failing.
    const Case cases[] = {
        { "detail", "dca", ChannelPresentation::detail, FaderLayer::dca },
        { "summary", "fx", ChannelPresentation::summary, FaderLayer::fxReturns },
        { "bogus", "bogus", ChannelPresentation::automatic, FaderLayer::fxReturns },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presentation);
        settings->setValue(QStringLiteral("channelPresentation"), QString::fromUtf8(c.presentation));
        settings->setValue(QStringLiteral("xairFaderLayer"), QString::fromUtf8(c.layer));
        // Choices are read in the constructor, so each row needs a new object after its settings
        // are in place.
        ViewChoices choices(settings.get());
        EXPECT_EQ(choices.channelPresentation(), c.p);
        EXPECT_EQ(choices.faderLayer(), c.l);
    }

    ViewChoices& choices = m->viewChoices();
    int changes = 0;
    QObject::connect(&choices, &ViewChoices::channelPresentationChanged, [&] { ++changes; });
    settings->remove(QStringLiteral("channelPresentation"));
    // The key was removed just before, so finding it again proves that setting an equal value
    // still stores it, though no change signal is sent.
    choices.setChannelPresentation(choices.channelPresentation()); // unchanged, still stored
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(settings->contains(QStringLiteral("channelPresentation")));
    choices.setFaderLayer(FaderLayer::dca);
    EXPECT_EQ(settings->value(QStringLiteral("xairFaderLayer")).toString(), QStringLiteral("dca"));

    // Setting the variable is enough, even to an empty text: from here on nothing is stored.
    qputenv("DORVEL_TEST_MODE", "");
    settings->clear();
    choices.setChannelPresentation(ChannelPresentation::detail);
    choices.setFaderLayer(FaderLayer::fxReturns);
    // The signal still fires in test mode; only the storing is left out.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(settings->contains(QStringLiteral("channelPresentation")));
    EXPECT_FALSE(settings->contains(QStringLiteral("xairFaderLayer")));
    qunsetenv("DORVEL_TEST_MODE");
}

TEST_F(ModelViewTest, DisplayNamesPreferX32Aliases)
{
    build(QStringLiteral("X32"));
    hear(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QStringLiteral("Kick")));
    EXPECT_EQ(m->displayName(Strip::ch(1)), QStringLiteral("Kick"));
    m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Vox") } });
    EXPECT_EQ(m->displayName(Strip::ch(1)), QStringLiteral("Vox"));
    // An empty alias counts as none, so the name heard from the console shows again.
    m->setChannelAliases({ { QStringLiteral("ch:1"), QString() } });
    EXPECT_EQ(m->displayName(Strip::ch(1)), QStringLiteral("Kick"));
    EXPECT_EQ(m->stripTitle(Strip::ch(2)), m->profile().label(Strip::ch(2)));

    build(QStringLiteral("XR18"));
    m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Vox") } });
    // Aliases are ignored on this family. No name has been heard either, and displayName() then
    // stays empty, whereas stripTitle() above falls back to the label.
    EXPECT_EQ(m->displayName(Strip::ch(1)), QString());
}

TEST_F(ModelViewTest, RTASourceWritesOnlyAKnownDifferentIndex)
{
    build(QStringLiteral("X32"));
    const QString address = m->profile().rtaSourceAddress();
    const int index = *m->profile().rtaSource(Strip::ch(1));
    m->writeRTASource(Strip::ch(1), true);
    EXPECT_TRUE(rec.sets.empty()); // never heard
    // With true, index + 98 counts as the value already set and nothing is sent. With false the
    // target is the plain index, which differs, so exactly one write follows.
    hear(address, OSC::Arg::i(index + 98));
    m->writeRTASource(Strip::ch(1), true);
    EXPECT_TRUE(rec.sets.empty()); // already there
    m->writeRTASource(Strip::ch(1), false);
    ASSERT_EQ(rec.sets.size(), 1u);
    EXPECT_EQ(rec.sets[0].second, OSC::Arg::i(index));

    // The write shows at once.
    EXPECT_EQ(m->rtaSourceName(), m->profile().rtaSources().value(index));
}

} // namespace
