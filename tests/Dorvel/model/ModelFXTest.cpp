/*
 * Tests how the model changes an effect type, holds back state loads meanwhile and asks for
 * parameters again. A type heard from the console is the starting point; setFXType then cancels
 * parameter writes, writes the new type and leaves a delayed check that asks for the type again.
 * Tests clear the link record after their setup traffic, so what they read comes from the step
 * under test.
 */
#include "RecordingModel.h"

#include "fx/FXTable.h"

namespace {

class ModelFXTest : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        // Two catalogued types of slot 1.
        for (int v = 0; v < 100 && types.size() < 2; ++v) {
            // Takes whichever two values the profile knows, so the tests do not depend on
            // particular catalogue numbers.
            if (m->profile().fxType(1, v))
                types.push_back(v);
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests may index
        // types[0] and types[1].
        ASSERT_EQ(types.size(), 2u);
    }
    const QString type1 = FXTable::typeAddress(1);
    std::vector<int> types;
};

TEST_F(ModelFXTest, TypeChangeEmptiesParametersWritesTypeAndReAsksOnce)
{
    hear(type1, OSC::Arg::i(types[0]));
    hear(FXTable::par(1, 1), OSC::Arg::f(0.4f));
    const int revision = m->fxRevision(1);
    rec = RecordingLinkPort::Record {};

    m->setFXType(1, types[0]); // same type: nothing
    EXPECT_TRUE(rec.calls.isEmpty()) << rec.calls.join(QLatin1Char(',')).toStdString();

    m->setFXType(1, types[1]);
    // The 0.4 heard under the old type must not pass for a value of the new one.
    EXPECT_FALSE(m->box(FXTable::par(1, 1)).peek());
    ASSERT_EQ(rec.cancels.size(), 1u);
    EXPECT_EQ(rec.cancels[0].size(), 64);
    ASSERT_FALSE(rec.sets.empty());
    EXPECT_EQ(rec.sets.back(), std::make_pair(type1, OSC::Arg::i(types[1])));
    EXPECT_TRUE(m->fxChanging().contains(1));
    EXPECT_GT(m->fxRevision(1), revision);
    EXPECT_FALSE(m->fxReadyForStateLoad(1, types[1]));

    after(0.3);
    ASSERT_FALSE(rec.asks.empty());
    EXPECT_EQ(rec.asks.back(), QStringList { type1 });
}

TEST_F(ModelFXTest, NothingWithoutAKnownTypeConnectionOrCatalogueEntry)
{
    m->setFXType(1, types[1]); // never heard
    hear(type1, OSC::Arg::i(types[0]));
    rec = RecordingLinkPort::Record {};
    m->setFXType(1, 9999);                  // not in the catalogue
    // Cut to 32 bits this would be 0, so the range has to be checked on the 64-bit value.
    m->setFXType(1, int64_t(1) << 40);      // not a 32-bit value
    EXPECT_TRUE(rec.calls.isEmpty()) << rec.calls.join(QLatin1Char(',')).toStdString();
    build(QStringLiteral("XR18"), false);
    m->setFXType(1, types[1]);
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(ModelFXTest, DelayedCheckSkipsAfterAConnectionChange)
{
    hear(type1, OSC::Arg::i(types[0]));
    m->setFXType(1, types[1]);
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"), QStringLiteral("1.0") };
    // Ends connected again, so the absent ask is due to the changed connection and not to being
    // offline.
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    m->handleStatus(MixerModel::Status::syncing, info);
    m->handleStatus(MixerModel::Status::connected, info);
    rec = RecordingLinkPort::Record {};
    after(0.3);
    EXPECT_TRUE(rec.asks.empty());
}

TEST_F(ModelFXTest, ReadyForStateLoadNeedsShownHeardAndNoWrite)
{
    hear(type1, OSC::Arg::i(types[1]));
    EXPECT_TRUE(m->fxReadyForStateLoad(1, types[1]));
    EXPECT_FALSE(m->fxReadyForStateLoad(1, types[0]));
    // Each obstacle is set alone: first a running change, then, with that removed, a written value
    // in the type's box.
    m->fxChanging().insert(1, MixerModel::FXChange { types[1], 0 });
    EXPECT_FALSE(m->fxReadyForStateLoad(1, types[1]));
    m->fxChanging().remove(1);
    m->box(type1).wrote = OSC::Arg::i(types[1]);
    EXPECT_FALSE(m->fxReadyForStateLoad(1, types[1]));
}

TEST_F(ModelFXTest, RefreshAsksForTheTypesParameters)
{
    hear(type1, OSC::Arg::i(types[0]));
    rec = RecordingLinkPort::Record {};
    m->refreshFXParams(1);
    ASSERT_EQ(rec.asks.size(), 1u);
    const auto type = m->profile().fxType(1, types[0]);
    // At least one address is asked, even for a type without parameters; a type with 6 gives 6.
    EXPECT_EQ(rec.asks[0].size(), std::max<qsizetype>(1, qsizetype(type->params.size())));
    EXPECT_EQ(rec.asks[0].first(), FXTable::par(1, 1));
    m->fxChanging().insert(1, MixerModel::FXChange { types[0], 0 });
    m->refreshFXParams(1);
    EXPECT_EQ(rec.asks.size(), 1u);
}

TEST_F(ModelFXTest, CancelOwnedPresetWriteOnlyForTheCallersValue)
{
    const QString par = FXTable::par(1, 2);
    m->cancelOwnedFXPresetWrite(type1, std::nullopt);
    EXPECT_TRUE(rec.calls.isEmpty());
    m->box(par).wrote = OSC::Arg::f(0.3f);
    // 0.4 is not the written value, so the write is someone else's and stays. 0.3 matches, so it
    // is dropped and the address is asked again.
    m->cancelOwnedFXPresetWrite(par, OSC::Arg::f(0.4f));
    EXPECT_TRUE(rec.calls.isEmpty());
    m->cancelOwnedFXPresetWrite(par, OSC::Arg::f(0.3f));
    EXPECT_FALSE(m->box(par).wrote);
    ASSERT_EQ(rec.asks.size(), 1u);
    EXPECT_EQ(rec.asks[0], QStringList { par });
}

} // namespace
