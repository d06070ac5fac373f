// Checks the shipped FX catalogue data (":/xaircore/fx.json") against the rules
// the rest of the program relies on: one entry per console FX type number in
// the console's order, well-formed parameter ranges, the parameter counts of
// the graphic EQs, and the parameter positions that rack faces, presets and
// tap tempo address directly.
#include "fx/FXTable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The console's FX type list: position = type value of "/fx/N/type" on X Air
// and on X32 slots 1-4.
const char* const kTypeCodes[61] = {
    "HALL", "AMBI", "RPLT", "ROOM", "CHAM", "PLAT", "VREV", "VRM",   "GATE", "RVRS", "DLY",
    "3TAP", "4TAP", "CRS",  "FLNG", "PHAS", "DIMC", "FILT", "ROTA",  "PAN",  "SUB",  "D/RV",
    "CR/R", "FL/R", "D/CR", "D/FL", "MODD", "GEQ2", "GEQ",  "TEQ2",  "TEQ",  "DES2", "DES",
    "P1A",  "P1A2", "PQ5",  "PQ5S", "WAVD", "LIM",  "CMB",  "CMB2",  "FAC",  "FAC1M", "FAC2",
    "LEC",  "LEC2", "ULC",  "ULC2", "ENH2", "ENH",  "EXC2", "EXC",   "IMG",  "EDI",  "SON",
    "AMP2", "AMP",  "DRV2", "DRV",  "PIT2", "PIT",
};

// Parameter names whose value is an effect's loudness; they are carried over
// when a slot changes type, so each must mean the same thing everywhere.
const QStringList kLevelNames = { "level", "input gain", "output gain", "in gain", "out gain", "gain base" };

const QJsonArray& catalogue()
{
    static const QJsonArray array = [] {
        QFile file(QStringLiteral(":/xaircore/fx.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonArray{};
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return QJsonArray{};
        return doc.array();
    }();
    return array;
}

QJsonObject typeNamed(const char* id)
{
    for (const QJsonValue& t : catalogue())
        if (t.toObject().value("id").toString() == QLatin1String(id))
            return t.toObject();
    return {};
}

QJsonArray paramsOf(const char* id)
{
    return typeNamed(id).value("params").toArray();
}

// One expected parameter: name, kind, range, unit (nullptr: absent), choices.
struct P {
    const char* n;
    const char* k;
    double lo = 0;
    double hi = 0;
    const char* u = nullptr;
    std::vector<const char*> items = {};
};

P lin(const char* n, double lo, double hi, const char* u = nullptr) { return { n, "lin", lo, hi, u, {} }; }

void expectParam(const QJsonObject& p, const P& want)
{
    SCOPED_TRACE(want.n);
    EXPECT_EQ(p.value("n").toString(), QString::fromUtf8(want.n));
    EXPECT_EQ(p.value("k").toString(), QString::fromUtf8(want.k));
    if (QLatin1String(want.k) == QLatin1String("list")) {
        QStringList items;
        for (const QJsonValue& v : p.value("items").toArray())
            items << v.toString();
        QStringList expected;
        for (const char* s : want.items)
            expected << QString::fromUtf8(s);
        EXPECT_EQ(items, expected);
        return;
    }
    EXPECT_DOUBLE_EQ(p.value("lo").toDouble(NAN), want.lo);
    EXPECT_DOUBLE_EQ(p.value("hi").toDouble(NAN), want.hi);
    if (want.u) {
        EXPECT_EQ(p.value("u").toString(), QString::fromUtf8(want.u));
    } else {
        EXPECT_FALSE(p.contains("u"));
    }
}

} // namespace

TEST(FXCatalogContent, OneEntryPerConsoleTypeInConsoleOrder)
{
    const QJsonArray& types = catalogue();
    ASSERT_EQ(types.size(), 61);
    for (int i = 0; i < 61; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(types[i].isObject());
        const QJsonObject t = types[i].toObject();
        EXPECT_EQ(t.value("id").toString(), QLatin1String(kTypeCodes[i]));
        EXPECT_TRUE(t.value("name").isString());
        EXPECT_FALSE(t.value("name").toString().isEmpty());
        EXPECT_TRUE(t.value("params").isArray());
    }
}

// Lists carry their choices and no range (their console value is the item
// index); every other parameter has a proper range, a log one above zero.
TEST(FXCatalogContent, EveryParameterIsWellFormed)
{
    const QSet<QString> keys = { "n", "k", "lo", "hi", "u", "items", "d" };
    for (const QJsonValue& tv : catalogue()) {
        const QJsonObject t = tv.toObject();
        const QString id = t.value("id").toString();
        SCOPED_TRACE(id.toStdString());
        const QJsonArray params = t.value("params").toArray();
        EXPECT_GE(params.size(), 1);
        EXPECT_LE(params.size(), 64); // a slot has 64 parameter addresses
        QSet<QString> names;
        for (qsizetype i = 0; i < params.size(); ++i) {
            SCOPED_TRACE(i + 1);
            ASSERT_TRUE(params[i].isObject());
            const QJsonObject p = params[i].toObject();
            for (const QString& key : p.keys()) {
                EXPECT_TRUE(keys.contains(key)) << key.toStdString();
            }
            const QString n = p.value("n").toString();
            EXPECT_FALSE(n.trimmed().isEmpty());
            // Presets name parameters case-insensitively: a repeated name
            // would make the later parameter unreachable.
            EXPECT_FALSE(names.contains(n.toLower())) << n.toStdString();
            names.insert(n.toLower());

            const QString k = p.value("k").toString();
            ASSERT_TRUE(k == "list" || k == "log" || k == "lin") << k.toStdString();
            if (p.contains("u")) {
                EXPECT_TRUE(p.value("u").isString());
            }
            if (p.contains("d")) {
                const double d = p.value("d").toDouble(NAN);
                EXPECT_EQ(d, std::floor(d));
                EXPECT_GE(d, 0);
                EXPECT_LE(d, 3);
            }
            if (k == "list") {
                const QJsonArray items = p.value("items").toArray();
                ASSERT_FALSE(items.isEmpty()) << n.toStdString();
                for (const QJsonValue& item : items) {
                    EXPECT_TRUE(item.isString());
                    EXPECT_FALSE(item.toString().isEmpty());
                }
                EXPECT_FALSE(p.contains("lo"));
                EXPECT_FALSE(p.contains("hi"));
                if (p.contains("lo") || p.contains("hi")) {
                    EXPECT_EQ(p.value("lo").toDouble(NAN), 0);
                    EXPECT_EQ(p.value("hi").toDouble(NAN), double(items.size() - 1));
                }
                // An on/off switch is drawn as a key only with "OFF" first.
                if (items.size() == 2 && items.contains(QJsonValue("ON"))) {
                    EXPECT_EQ(items[0].toString(), QLatin1String("OFF"));
                }
                continue;
            }
            EXPECT_FALSE(p.contains("items"));
            ASSERT_TRUE(p.value("lo").isDouble()) << n.toStdString();
            ASSERT_TRUE(p.value("hi").isDouble()) << n.toStdString();
            const double lo = p.value("lo").toDouble();
            const double hi = p.value("hi").toDouble();
            EXPECT_LT(lo, hi) << n.toStdString();
            if (k == "log") {
                EXPECT_GT(lo, 0) << n.toStdString();
            }
        }
    }
}

// Stereo graphic EQs have 31 bands and a master; dual ones two such banks
// (A at 1-32, B at 33-64), which is what tells the two apart.
TEST(FXCatalogContent, GraphicEQBanks)
{
    const struct {
        const char* id;
        int count;
    } cases[] = { { "GEQ2", 64 }, { "GEQ", 32 }, { "TEQ2", 64 }, { "TEQ", 32 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QJsonArray params = paramsOf(c.id);
        ASSERT_EQ(params.size(), c.count);
        for (const QJsonValue& v : params)
            expectParam(v.toObject(), lin(v.toObject().value("n").toString().toUtf8().constData(), -15, 15, "dB"));
        if (c.count == 32) {
            EXPECT_EQ(params[31].toObject().value("n").toString(), QLatin1String("master"));
        } else {
            EXPECT_EQ(params[31].toObject().value("n").toString(), QLatin1String("master A"));
            EXPECT_EQ(params[63].toObject().value("n").toString(), QLatin1String("master B"));
        }
    }
}

// Rack windows, captions and two-sided faces address these parameters by
// number; the catalogue must put the named parameter there.
TEST(FXCatalogContent, ParametersAtFixedPositions)
{
    const struct {
        const char* id;
        int number;
        const char* name;
    } cases[] = {
        { "GATE", 1, "pre-delay" },  { "GATE", 2, "decay" },   { "GATE", 3, "attack" },
        { "RVRS", 1, "pre-delay" },  { "RVRS", 2, "decay" },   { "RVRS", 3, "rise" },
        { "D/RV", 1, "time" },       { "D/RV", 2, "pattern" }, { "D/RV", 8, "decay" },
        { "CR/R", 1, "speed" },      { "CR/R", 8, "decay" },   { "PLAT", 1, "pre delay" },
        { "PLAT", 2, "decay" },      { "PIT", 1, "semitone" },     { "PIT", 2, "cent" },
        { "MODD", 1, "time" },       { "MODD", 7, "rate" },    { "MODD", 10, "decay" },
        { "D/CR", 12, "mix" },       { "FAC1M", 1, "active" }, { "FAC1M", 2, "input gain A" },
        { "FAC1M", 8, "input gain B" }, { "FAC2", 1, "active A" }, { "FAC2", 8, "active B" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.number));
        const QJsonArray params = paramsOf(c.id);
        ASSERT_GE(params.size(), c.number);
        EXPECT_EQ(params[c.number - 1].toObject().value("n").toString(), QLatin1String(c.name));
    }
    // The two-sided faces: FAC1M shares its switch, then six per side.
    EXPECT_EQ(paramsOf("FAC1M").size(), 13);
    EXPECT_EQ(paramsOf("FAC2").size(), 14);

    // The reverb unit's LCD art prints these six names over its sliders.
    const char* printed[6] = { "pre delay", "decay", "size", "damping", "diffuse", "level" };
    for (const char* id : { "HALL", "AMBI", "RPLT", "ROOM", "CHAM", "PLAT" }) {
        SCOPED_TRACE(id);
        const QJsonArray params = paramsOf(id);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(params[i].toObject().value("n").toString(), QLatin1String(printed[i]));
        }
    }
}

// Tap tempo finds the first linear "time" in ms; a preset in beats must fit it.
TEST(FXCatalogContent, DelayTimesTakeTapTempo)
{
    for (const char* id : { "DLY", "3TAP", "4TAP", "D/RV", "D/CR", "D/FL", "MODD" }) {
        SCOPED_TRACE(id);
        bool found = false;
        for (const QJsonValue& v : paramsOf(id)) {
            const QJsonObject p = v.toObject();
            if (p.value("n").toString().toLower() != QLatin1String("time"))
                continue;
            found = true;
            EXPECT_EQ(p.value("k").toString(), QLatin1String("lin"));
            EXPECT_EQ(p.value("u").toString(), QLatin1String("ms"));
            // 3/4 beat at 120 bpm and one beat at 40 bpm.
            EXPECT_LE(p.value("lo").toDouble(), 375);
            EXPECT_GE(p.value("hi").toDouble(), 1500);
            break;
        }
        EXPECT_TRUE(found);
    }
}

// A level carried from one type to another keeps its meaning only when every
// parameter of that name has the same unit; reverb levels share one range.
TEST(FXCatalogContent, LevelParametersAgreeAcrossTypes)
{
    QHash<QString, QString> unitOf;
    int levels = 0;
    for (const QJsonValue& tv : catalogue()) {
        const QString id = tv.toObject().value("id").toString();
        for (const QJsonValue& v : tv.toObject().value("params").toArray()) {
            const QJsonObject p = v.toObject();
            const QString name = p.value("n").toString().toLower();
            if (!kLevelNames.contains(name))
                continue;
            ++levels;
            SCOPED_TRACE(id.toStdString() + " " + name.toStdString());
            EXPECT_NE(p.value("k").toString(), QLatin1String("list"));
            const QString unit = p.value("u").toString();
            if (unitOf.contains(name)) {
                EXPECT_EQ(unit, unitOf.value(name));
            } else {
                unitOf.insert(name, unit);
            }
        }
    }
    EXPECT_GT(levels, 10);
    EXPECT_EQ(unitOf.value("level"), QLatin1String("dB"));
    EXPECT_EQ(unitOf.value("gain base"), QLatin1String("%"));
    for (int i = 0; i <= 9; ++i) {
        SCOPED_TRACE(kTypeCodes[i]);
        bool found = false;
        for (const QJsonValue& v : paramsOf(kTypeCodes[i]))
            if (v.toObject().value("n").toString() == QLatin1String("level")) {
                found = true;
                expectParam(v.toObject(), lin("level", -12, 12, "dB"));
            }
        EXPECT_TRUE(found);
    }
}

TEST(FXCatalogContent, FXTableLoadsTheShippedCatalogue)
{
    const auto& all = FXTable::all();
    ASSERT_EQ(all.size(), 61u);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].id, QLatin1String(kTypeCodes[i]));
        EXPECT_EQ(all[i].params.size(), size_t(catalogue()[qsizetype(i)].toObject().value("params").toArray().size()));
    }
    const FXParam& time = all[10].params[1];
    EXPECT_EQ(time.n, QLatin1String("time"));
    EXPECT_EQ(time.lo, 1.0);
    EXPECT_EQ(time.hi, 3000.0);
    EXPECT_EQ(time.u, QStringLiteral("ms"));
    EXPECT_EQ(time.d, 0);
    EXPECT_TRUE(all[27].isGraphicEQ());
    EXPECT_EQ(all[27].params.size(), 64u);
}
