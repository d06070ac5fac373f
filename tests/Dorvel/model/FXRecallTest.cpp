// The store of last-used FX values: what counts as a slot's live values,
// when a recording writes the user defaults, which list a type gets back,
// what survives a damaged stored dictionary, and where the snapshot runs
// keep theirs.
#include "RecordingModel.h"
#include "ScopedEnv.h"

#include "fx/FXTable.h"
#include "model/FXRecall.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace {

FXParam recallParam(const char* name, const char* kind)
{
    FXParam p;
    p.n = QString::fromLatin1(name);
    p.k = QString::fromLatin1(kind);
    if (p.k == QLatin1String("list"))
        p.items = QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    else {
        // The range starts above zero because a logarithmic one cannot start at it.
        p.lo = 1;
        p.hi = 100;
    }
    return p;
}

// A type of three parameters: a choice, a linear and a logarithmic one.
FXType threeParams(const char* id = "TEST")
{
    // A list { 1, 0.2, 0.9 } for this type thus means choice B, then mix and time at 0.2 and 0.9
    // of their ranges.
    return FXType { QString::fromLatin1(id), QStringLiteral("Test"),
                    { recallParam("mode", "list"), recallParam("mix", "lin"), recallParam("time", "log") } };
}

// Sees the writes of "fxLastValues" in the stored dictionary.
class FXRecallTest : public RecordingModel {
protected:
    QVariantMap stored() const
    {
        // A missing entry, or one that is not a dictionary, comes back from toMap() as an empty
        // map, which the tests read as "nothing stored".
        settings->sync();
        return settings->value(FXRecall::settingsKey).toMap();
    }
};

TEST_F(FXRecallTest, LiveNeedsTheTypeAndEveryParameter)
{
    FXRecall recall(settings.get());
    const int slot = 2;
    const std::optional<FXType> type = m->profile().fxType(slot, 0);
    ASSERT_TRUE(type);
    EXPECT_FALSE(FXRecall::live(*m, slot)) << "no type reported";
    // Recording a slot without live values is skipped, not stored as neutral values.
    recall.recordAll(*m);
    EXPECT_TRUE(recall.store().isEmpty());

    // A reported 0 differs from no report: MixerModel::fxType() takes silence for type 0, while
    // live() does not.
    hear(FXTable::typeAddress(slot), OSC::Arg::i(0));
    for (size_t i = 1; i < type->params.size(); ++i) // all but parameter 1
        hear(FXTable::par(slot, int(i) + 1), OSC::Arg::f(0.25f));
    EXPECT_FALSE(FXRecall::live(*m, slot)) << "one parameter missing";

    hear(FXTable::par(slot, 1), OSC::Arg::f(0.75f));
    const std::optional<std::vector<double>> live = FXRecall::live(*m, slot);
    ASSERT_TRUE(live);
    ASSERT_EQ(live->size(), type->params.size());
    // The values 0.25 and 0.75 are exact in binary, so the step from float to double changes
    // nothing.
    EXPECT_DOUBLE_EQ((*live)[0], 0.75);
    recall.recordAll(*m);
    EXPECT_EQ(recall.values(MixerFamily::xair, slot, *type), *live);
}

TEST_F(FXRecallTest, LiveReadsChoicesAsIndicesAndOthersAsPositions)
{
    // Delay: parameter 3 ("mode") is a choice, parameter 1 ("mix") is not.
    const int slot = 1;
    // The profile gives a type for a number and not the reverse, so the numbers 0 to 99 are tried
    // in turn. The -1 for "not found" stops the test at the assertion below.
    const auto number = [&](const QString& id) {
        for (int v = 0; v < 100; ++v) {
            if (const auto t = m->profile().fxType(slot, v); t && t->id == id)
                return v;
        }
        return -1;
    };
    const int dly = number(QStringLiteral("DLY"));
    ASSERT_GE(dly, 0);
    const FXType type = *m->profile().fxType(slot, dly);
    hear(FXTable::typeAddress(slot), OSC::Arg::i(dly));
    // Each parameter gets a report first, as live() gives nothing while one is missing; the two
    // special ones are then overwritten.
    for (size_t i = 0; i < type.params.size(); ++i)
        hear(FXTable::par(slot, int(i) + 1), OSC::Arg::f(0.5f));
    // The choice arrives as a float and comes out as index 2, not as a position cut to 1.
    hear(FXTable::par(slot, 3), OSC::Arg::f(2.0f));
    // A text counts as reported but has no number, so this parameter reads as 0 and the rest of
    // the list survives.
    hear(FXTable::par(slot, 1), OSC::Arg::s(QStringLiteral("loud")));
    const std::optional<std::vector<double>> live = FXRecall::live(*m, slot);
    ASSERT_TRUE(live);
    EXPECT_EQ((*live)[2], 2.0);
    EXPECT_EQ((*live)[0], 0.0);
    EXPECT_EQ((*live)[1], 0.5);
}

TEST_F(FXRecallTest, RecordingWritesOnlyWhatChanged)
{
    FXRecall recall(settings.get());
    const FXType type = threeParams();
    const std::vector<double> values { 1, 0.2, 0.9 };

    // One NaN refuses the whole list; the two good numbers beside it are not kept either.
    recall.record(MixerFamily::xair, 1, type, { 1, std::numeric_limits<double>::quiet_NaN(), 0.9 });
    recall.record(MixerFamily::xair, 1, type, { 1, 0.2 }); // wrong length
    EXPECT_TRUE(stored().isEmpty());

    recall.record(MixerFamily::xair, 1, type, values);
    // One record fills two entries, the slot's own and the family's, which serves slots that have
    // none. The keys come sorted, and "1" sorts before "T".
    EXPECT_EQ(stored().keys(), (QStringList { QStringLiteral("xair|1|TEST"), QStringLiteral("xair|TEST") }));
    // A second record of the same values leaves the user defaults alone.
    settings->remove(FXRecall::settingsKey);
    // The entry was removed behind the recall's back. It compares with its copy in memory, sees no
    // change and writes nothing, so the entry stays away.
    recall.record(MixerFamily::xair, 1, type, values);
    EXPECT_TRUE(stored().isEmpty());

    // Slot 3 is new, which makes this a change although the values are the same. The write puts
    // the whole map back, so the removed slot 1 entry returns as well.
    recall.record(MixerFamily::xair, 3, type, values);
    EXPECT_EQ(stored().keys(), (QStringList { QStringLiteral("xair|1|TEST"), QStringLiteral("xair|3|TEST"),
                                              QStringLiteral("xair|TEST") }));

    // A type without parameters keeps an empty list.
    const FXType bare { QStringLiteral("BARE"), QStringLiteral("Bare"), {} };
    // An empty list has the right length for a type with no parameters, so it is stored and not
    // refused.
    recall.record(MixerFamily::x32, 5, bare, {});
    EXPECT_TRUE(stored().contains(QStringLiteral("x32|5|BARE")));
    EXPECT_TRUE(recall.values(MixerFamily::x32, 5, bare).empty());
}

TEST_F(FXRecallTest, ValuesFallFromSlotToFamilyToNeutral)
{
    FXRecall recall(settings.get());
    const FXType type = threeParams();
    // It shares the id, and with it the stored keys, but has two parameters where the other type
    // has three.
    const FXType longer { type.id, type.name, { recallParam("mode", "list"), recallParam("mix", "lin") } };
    recall.record(MixerFamily::xair, 1, type, { 2, 0.1, 0.3 });
    recall.record(MixerFamily::xair, 2, longer, { 1, 0.7 }); // slot 2 now holds a list of another length
    recall.record(MixerFamily::xair, 3, type, { 0, 0.4, 0.6 }); // the family key now holds this

    struct Case {
        const char* name;
        MixerFamily family;
        int slot;
        std::vector<double> expected;
    };
    // The slot's list is used if its length fits, then the family's, then neutral values. Slot 2
    // holds two values for a type of three, so it falls to { 0, 0.4, 0.6 }. Neutral is index 0 for
    // the choice and the middle, 0.5, for the others.
    const Case cases[] = {
        { "own slot", MixerFamily::xair, 1, { 2, 0.1, 0.3 } },
        { "never recorded slot: family list", MixerFamily::xair, 4, { 0, 0.4, 0.6 } },
        { "slot list of another length: family list", MixerFamily::xair, 2, { 0, 0.4, 0.6 } },
        { "other family: neutral", MixerFamily::x32, 1, { 0, 0.5, 0.5 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(recall.values(c.family, c.slot, type), c.expected) << c.name;
}

TEST_F(FXRecallTest, AMalformedStoredEntryIsDroppedAloneAndNotRewrittenAtStart)
{
    // One good list, one of the right length with a text inside, and one entry that is no list at
    // all.
    const QVariantMap map {
        { QStringLiteral("xair|1|TEST"), QVariantList { 1, 0.25, 0.5 } },
        { QStringLiteral("xair|TEST"), QVariantList { 1, QStringLiteral("x"), 0.5 } },
        { QStringLiteral("x32|TEST"), QStringLiteral("broken") },
    };
    settings->setValue(FXRecall::settingsKey, map);
    FXRecall recall(settings.get());
    EXPECT_EQ(recall.store().keys(), QStringList { QStringLiteral("xair|1|TEST") });
    // The bad entries are left out of the copy in memory only; opening the store does not touch
    // the settings.
    EXPECT_EQ(stored(), map);
    EXPECT_EQ(recall.values(MixerFamily::xair, 1, threeParams()), (std::vector<double> { 1, 0.25, 0.5 }));

    settings->setValue(FXRecall::settingsKey, QStringLiteral("not a dictionary"));
    FXRecall empty(settings.get());
    EXPECT_TRUE(empty.store().isEmpty());
}

TEST_F(FXRecallTest, SnapshotRunsKeepTheirOwnDefaults)
{
    // The user-scope defaults of the rest of this run land in a folder of
    // its own, never in the user's, which goes when the run ends.
    static QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The path counts for QSettings objects made after this call, so it comes before
    // openDefaults(). It stays in force when the test is over, which is why the folder is static
    // and not a local that would be deleted too early.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    const FXType type = threeParams();
    {
        // The variable must be in place before openDefaults() chooses the file, and it lasts to
        // the end of the block.
        const ScopedEnv snapshot("DORVEL_SNAPSHOT", QByteArray());
        std::unique_ptr<QSettings> defaults = FXRecall::openDefaults();
        EXPECT_TRUE(defaults->fileName().contains(QStringLiteral("Dorvel.snapshot"))) << defaults->fileName().toStdString();
        FXRecall recall(defaults.get());
        recall.record(MixerFamily::xair, 1, type, { 1, 0.5, 0.5 });
        // Written out before the second block, so that a file shared by the two would show these
        // values there.
        defaults->sync();
    }
    {
        const ScopedEnv snapshot("DORVEL_SNAPSHOT", std::nullopt);
        std::unique_ptr<QSettings> standard = FXRecall::openDefaults();
        EXPECT_FALSE(standard->fileName().contains(QStringLiteral("Dorvel.snapshot")));
        EXPECT_FALSE(standard->contains(FXRecall::settingsKey));
        FXRecall recall(standard.get());
        EXPECT_TRUE(recall.store().isEmpty());
    }
}

} // namespace
