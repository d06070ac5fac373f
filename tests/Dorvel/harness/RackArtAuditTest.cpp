/*
 * Checks how the rack art audit turns one fraction into a value for each effect parameter, how it
 * names its pictures, and that a run without a known tier leaves an empty folder. Two small
 * builders make the parameters by hand, so the value checks need no model. Only the last test
 * calls run(), with a model that has neither link nor timers.
 */
#include "harness/RackArtAudit.h"

#include "harness/HarnessEnv.h"
#include "model/MixerModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// A negative count leaves items unset, which differs from an empty list.
FXParam listParam(int items)
{
    FXParam p;
    p.k = QStringLiteral("list");
    if (items >= 0) {
        QStringList names;
        for (int i = 0; i < items; ++i)
            names << QString::number(i);
        p.items = names;
    }
    return p;
}

FXParam plainParam(const char* kind)
{
    FXParam p;
    p.k = QLatin1String(kind);
    return p;
}

TEST(RackArtAudit, ListsTakeTheNearestItemOthersTheFraction)
{
    FXType type;
    // A list takes the index nearest to fraction × (items − 1): at 0.5, five items give 2. Unset
    // items and a single item give 0.
    type.params = { plainParam("lin"), plainParam("log"), listParam(-1), listParam(1), listParam(2), listParam(4),
                    listParam(5) };
    EXPECT_EQ(RackArtAudit::fixedValues(type, 0.0), (std::vector<double> { 0, 0, 0, 0, 0, 0, 0 }));
    // Halves go away from zero: 0.5 × 3 = 1.5 gives 2.
    EXPECT_EQ(RackArtAudit::fixedValues(type, 0.5), (std::vector<double> { 0.5, 0.5, 0, 0, 1, 2, 2 }));
    EXPECT_EQ(RackArtAudit::fixedValues(type, 1.0), (std::vector<double> { 1, 1, 0, 0, 1, 3, 4 }));
}

TEST(RackArtAudit, FileNamesCarryTheTier)
{
    // A slash left in the name would point into a subfolder.
    EXPECT_EQ(RackArtAudit::fileName(QStringLiteral("A/B"), QStringLiteral("mid")), QStringLiteral("A-B-mid.png"));
    EXPECT_EQ(RackArtAudit::fileName(QStringLiteral("HALL"), QStringLiteral("lo")), QStringLiteral("HALL-lo.png"));
}

TEST(RackArtAudit, TiersNamedNowhereDrawNothing)
{
    QTemporaryDir dir;
    MixerModel model([] {
        MixerModel::Options o;
        o.createLink = false;
        o.timers = false;
        return o;
    }());
    for (const char* tags : { "", "mid2,LO" }) {
        // Each case has its own folder, so neither can upset the other's emptiness check.
        const QString folder = dir.filePath(QString::fromLatin1(tags).isEmpty() ? QStringLiteral("empty") : QStringLiteral("other"));
        RackArtAudit::run(HarnessEnv({ { QStringLiteral("DORVEL_RACKAUDIT"), folder },
                                       { QStringLiteral("DORVEL_RACKAUDIT_TAGS"), QLatin1String(tags) } }),
                          model);
        EXPECT_TRUE(QDir(folder).exists()) << tags;
        EXPECT_TRUE(QDir(folder).isEmpty()) << tags;
    }
}

} // namespace
