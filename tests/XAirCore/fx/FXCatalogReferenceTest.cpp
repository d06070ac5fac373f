// Compares every parameter of the shipped FX catalogue with the reference table
// of the consoles' effect parameters (tests/data/fx/x32-fx-parameters.tsv, one
// row per parameter: order, name, kind, range, law, choices, and the unit
// where the descriptions state one). Units the table leaves open, decimals and
// the effects' display names are the catalogue's own.
#include "TestPaths.h"
#include "fx/FXTable.h"

#include "x32/X32Sources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Row {
    int typeIndex = -1;
    QString typeId;
    QString slotRange;
    int param = 0;
    QString name;
    QString kind;
    double min = 0;
    double max = 0;
    QString law;
    QStringList items;
    QString unit;
};

const QStringList kHeader = { "type_index", "type_id", "slots", "param", "name", "kind",
                              "min",        "max",     "law",   "items", "unit", "notes" };

// The table's rows grouped by type number; empty when the file is missing or
// any row is malformed (the test then fails on the count).
std::map<int, std::vector<Row>> referenceRows()
{
    QFile file(DORVEL_TEST_DATA + QStringLiteral("/fx/x32-fx-parameters.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.first().split(QLatin1Char('\t')) != kHeader)
        return {};
    std::map<int, std::vector<Row>> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        if (f.size() != kHeader.size())
            return {};
        Row r;
        bool ok[4] = {};
        r.typeIndex = f[0].toInt(&ok[0]);
        r.typeId = f[1];
        r.slotRange = f[2];
        r.param = f[3].toInt(&ok[1]);
        r.name = f[4];
        r.kind = f[5];
        r.min = f[6].toDouble(&ok[2]);
        r.max = f[7].toDouble(&ok[3]);
        r.law = f[8];
        if (r.kind != QLatin1String("float"))
            r.items = f[9].split(QLatin1Char('|'));
        r.unit = f[10];
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
            return {};
        out[r.typeIndex].push_back(std::move(r));
    }
    return out;
}

// Where the catalogue keeps a name of its own. A parameter's name decides
// whether its value is carried over as the effect's loudness when a slot
// changes type ("level", "input gain", "output gain", "in gain", "out gain",
// "gain base"): the limiter's drive must not meet the compressors' input
// gain, the compressors' make-up gains must stay level parameters, and the
// amps' 0-10 level knob must not take a reverb's dB level. The dual types
// follow their stereo twins.
const QHash<QString, QString>& ownNames()
{
    static const QHash<QString, QString> names = {
        { "LIM 1", "in gain" },        { "CMB 13", "out gain" },      { "CMB2 13", "out gain a" },
        { "CMB2 42", "out gain b" },   { "FAC 6", "output gain" },    { "FAC1M 6", "output gain a" },
        { "FAC1M 12", "output gain b" }, { "FAC2 6", "output gain a" }, { "FAC2 13", "output gain b" },
        { "AMP 8", "volume" },         { "AMP2 8", "volume a" },      { "AMP2 17", "volume b" },
    };
    return names;
}

} // namespace

TEST(FXCatalogReference, EveryParameterMatchesTheReferenceTable)
{
    const auto rows = referenceRows();
    ASSERT_EQ(rows.size(), 61u) << "reference table missing or malformed";
    const auto& catalogue = FXTable::all();
    ASSERT_EQ(catalogue.size(), rows.size());

    int compared = 0;
    for (const auto& [index, params] : rows) {
        ASSERT_LT(size_t(index), catalogue.size());
        const FXType& type = catalogue[size_t(index)];
        SCOPED_TRACE(type.id.toStdString());
        EXPECT_EQ(type.id, params.front().typeId);
        ASSERT_EQ(type.params.size(), params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            const Row& want = params[i];
            const FXParam& p = type.params[i];
            SCOPED_TRACE("par " + std::to_string(want.param) + " " + want.name.toStdString());
            ASSERT_EQ(want.param, int(i) + 1);

            const QString key = want.typeId + QLatin1Char(' ') + QString::number(want.param);
            EXPECT_EQ(p.n.toLower(), ownNames().value(key, want.name));

            if (want.kind == QLatin1String("float")) {
                EXPECT_EQ(p.k, want.law);
                EXPECT_EQ(p.lo, want.min);
                EXPECT_EQ(p.hi, want.max);
                EXPECT_EQ(p.items, std::nullopt);
            } else {
                EXPECT_TRUE(want.kind == QLatin1String("list") || want.kind == QLatin1String("switch"));
                EXPECT_EQ(p.k, QLatin1String("list"));
                EXPECT_EQ(p.items, want.items);
                EXPECT_EQ(qsizetype(want.max) + 1, want.items.size());
                EXPECT_EQ(p.lo, std::nullopt);
                EXPECT_EQ(p.hi, std::nullopt);
            }
            if (!want.unit.isEmpty()) {
                EXPECT_EQ(p.u, want.unit);
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 898);
}

// The exceptions above are only for level-type names; each must still be
// needed, so a stale entry cannot hide a later misspelling.
TEST(FXCatalogReference, OwnNamesDifferFromTheTable)
{
    const auto rows = referenceRows();
    ASSERT_EQ(rows.size(), 61u);
    const QStringList levelNames = { "level", "input gain", "output gain", "in gain", "out gain", "gain base" };
    int found = 0;
    for (const auto& [index, params] : rows) {
        for (const Row& r : params) {
            const QString key = r.typeId + QLatin1Char(' ') + QString::number(r.param);
            if (!ownNames().contains(key))
                continue;
            ++found;
            SCOPED_TRACE(key.toStdString());
            const QString own = ownNames().value(key);
            EXPECT_NE(own, r.name);
            const auto stereo = [](QString n) { return n.endsWith(QLatin1String(" a")) || n.endsWith(QLatin1String(" b")) ? n.chopped(2) : n; };
            EXPECT_TRUE(levelNames.contains(stereo(r.name)) || levelNames.contains(stereo(own)));
        }
    }
    EXPECT_EQ(found, ownNames().size());
}

// Slots 5-8 offer only the types the table marks for them.
TEST(FXCatalogReference, InsertSlotTypesMatchTheTable)
{
    const auto rows = referenceRows();
    ASSERT_EQ(rows.size(), 61u);
    QStringList wide;
    for (const auto& [index, params] : rows) {
        if (params.front().slotRange == QLatin1String("1-8"))
            wide << params.front().typeId;
    }
    QStringList typesB = X32::fxTypesB();
    typesB.sort();
    wide.sort();
    EXPECT_EQ(typesB, wide);
}
