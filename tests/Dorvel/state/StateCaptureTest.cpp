// What a state file takes from the model: the covered addresses, the value
// records, the identity and the aliases, and the atomic write.
#include "StateModel.h"

#include "fx/FXTable.h"
#include "state/StateCapture.h"
#include "state/StateFileFormat.h"
#include "xair/XR18Sync.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <limits>

namespace {

using StateCaptureTest = StateModel;

// A file that cannot be opened is reported but does not stop the test: reading it then gives no
// bytes, and text that does not parse gives an empty object. The comparisons that follow fail on
// missing keys instead of crashing.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST_F(StateCaptureTest, AddressesAreTheSyncListFXParametersAndToolsWithoutRepeatsOrCommands)
{
    // Four tool addresses go in and one new one may come out. The first begins with "/-" and must
    // be dropped, the fader must not appear a second time, and the routing source is given twice
    // to show that the tools' own repeats are merged as well.
    m->services().toolAddresses = [](const MixerProfile&) {
        return QStringList { QStringLiteral("/-stat/solosw/01"), QStringLiteral("/ch/01/mix/fader"),
                             QStringLiteral("/routing/aux/01/src"), QStringLiteral("/routing/aux/01/src") };
    };
    const std::optional<FXType> type = m->profile().fxType(1, 0);
    ASSERT_TRUE(type);
    // The index heard here is the same 0 that was looked up above, so the parameter count expected
    // below belongs to the type the model now holds in slot 1.
    hear(FXTable::typeAddress(1), OSC::Arg::i(0));

    const QStringList addresses = StateCapture::stateAddresses(*m);
    const QStringList sync = XR18::syncAddresses(m->profile());
    // Comparing the first five entries is enough to show that the sync list leads and keeps its
    // order; the next check shows that the tools' address comes last.
    EXPECT_EQ(addresses.mid(0, 5), sync.mid(0, 5));
    EXPECT_EQ(addresses.last(), QStringLiteral("/routing/aux/01/src"));
    EXPECT_EQ(addresses.count(QStringLiteral("/routing/aux/01/src")), 1);
    EXPECT_EQ(addresses.count(QStringLiteral("/ch/01/mix/fader")), 1);
    // Parameter numbers start at 1. A type with an empty parameter list would otherwise ask for
    // number 0, so the expected number is held to at least 1.
    EXPECT_TRUE(addresses.contains(FXTable::par(1, int(std::max<size_t>(1, type->params.size())))));
    for (const QString& address : addresses)
        EXPECT_FALSE(address.startsWith(QLatin1String("/-"))) << address.toStdString();
    // A set drops repeats, so equal sizes prove that no address occurs twice anywhere in the list,
    // not just the two counted above.
    EXPECT_EQ(QSet<QString>(addresses.begin(), addresses.end()).size(), addresses.size());
}

// Eight values are heard and four are recorded: two finite floats, an integer and a text. NaN,
// infinity and the blob fall out because of their value, the last one because of its address.
TEST_F(StateCaptureTest, ValuesAreRecordedByKindAndOnlyWhenTheyCanBeStored)
{
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/02/mix/fader"), OSC::Arg::f(0.1f));
    hear(QStringLiteral("/ch/01/mix/on"), OSC::Arg::i(1));
    hear(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QStringLiteral("보컬")));
    hear(QStringLiteral("/ch/03/mix/fader"), OSC::Arg::f(std::numeric_limits<float>::quiet_NaN()));
    hear(QStringLiteral("/ch/04/mix/fader"), OSC::Arg::f(std::numeric_limits<float>::infinity()));
    hear(QStringLiteral("/ch/05/mix/fader"), OSC::Arg::b("blob"));
    // The value is an ordinary integer that would make a good record, so only the address can keep
    // it out.
    hear(QStringLiteral("/not/a/state/address"), OSC::Arg::i(3));

    const QJsonObject values = StateCapture::stateValues(*m);
    EXPECT_EQ(values.size(), 4);
    // 0.5 is exact in binary, so the whole record can be compared with a literal. For the next
    // fader the expected number has to be the float widened to double, since 0.1f widens to about
    // 0.100000001490116 and not to 0.1.
    EXPECT_EQ(values.value(QLatin1String("/ch/01/mix/fader")),
              QJsonValue(QJsonObject { { QStringLiteral("t"), QStringLiteral("f") }, { QStringLiteral("v"), 0.5 } }));
    EXPECT_EQ(values.value(QLatin1String("/ch/02/mix/fader")).toObject().value(QLatin1String("v")).toDouble(),
              double(0.1f));
    EXPECT_EQ(values.value(QLatin1String("/ch/01/mix/on")).toObject().value(QLatin1String("t")), QStringLiteral("i"));
    EXPECT_EQ(values.value(QLatin1String("/ch/01/config/name")).toObject().value(QLatin1String("v")),
              QStringLiteral("보컬"));
}

TEST_F(StateCaptureTest, AliasesAreWrittenOnTheX32FamilyOnly)
{
    hear(QStringLiteral("/ch/01/mix/on"), OSC::Arg::i(1));
    const QDateTime at = QDateTime::currentDateTimeUtc();
    // The model is still an X Air here. The missing alias block is therefore due to the family,
    // while the identity is written in full with exactly these three keys.
    const QJsonObject xair = StateCapture::stateDocument(*m, StateCapture::stateValues(*m), offline, at);
    EXPECT_FALSE(xair.contains(QLatin1String("channelAliases")));
    EXPECT_EQ(xair.value(QLatin1String("mixer")).toObject(),
              (QJsonObject { { QStringLiteral("name"), QStringLiteral("Desk") },
                             { QStringLiteral("model"), QStringLiteral("XR18") },
                             { QStringLiteral("firmware"), QStringLiteral("1.0") } }));

    identify(QStringLiteral("FOH"), QStringLiteral("X32"));
    // No values are passed in, because the alias block comes from the model and not from the value
    // records.
    const QJsonObject x32 = StateCapture::stateDocument(*m, {}, offline, at);
    const QJsonObject aliases = x32.value(QLatin1String("channelAliases")).toObject();
    EXPECT_EQ(aliases.value(QLatin1String("version")).toInteger(), 1);
    EXPECT_EQ(aliases.value(QLatin1String("model")).toString(), QStringLiteral("X32"));
    EXPECT_EQ(aliases.value(QLatin1String("mixer")).toString(), QStringLiteral("FOH"));
    // The kind is checked before the emptiness: toObject() turns a missing key into an empty
    // object too, so the second check alone could not tell "no names" from "no block".
    EXPECT_TRUE(aliases.value(QLatin1String("names")).isObject());
    EXPECT_TRUE(aliases.value(QLatin1String("names")).toObject().isEmpty());

    m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Kick") } });
    // The written block goes through the same reader that loading uses, and the model that wrote
    // it must accept it back. This ties the key names and the binding to model and mixer together
    // on both sides.
    const std::optional<ChannelAliases> read = ChannelAliases::read(
        StateCapture::stateDocument(*m, {}, offline, at).value(QLatin1String("channelAliases")));
    ASSERT_TRUE(read);
    EXPECT_TRUE(m->canRestoreAliases(*read));
    EXPECT_EQ(read->names.value(QStringLiteral("ch:1")), QStringLiteral("Kick"));
}

TEST_F(StateCaptureTest, WithoutIdentityTheMixerIsEmptyAndOfflineItIsTheDocumentsOwn)
{
    build(QStringLiteral("XR18"), false);
    const QDateTime at = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(StateCapture::stateDocument(*m, {}, offline, at).value(QLatin1String("mixer")).toObject().isEmpty());

    // The "extra" key is not part of an identity the model would write. Finding it again shows
    // that the document's own object is carried over whole and not rebuilt from known fields.
    const QJsonObject own { { QStringLiteral("name"), QStringLiteral("Church") }, { QStringLiteral("extra"), 7 } };
    offline.running = [] { return true; };
    offline.fileMixer = [own] { return own; };
    // The model gets a name different from "Church", so a document that took the model's identity
    // during an offline session would be noticed.
    identify(QStringLiteral("FAKE-XR18"), QStringLiteral("XR18"));
    EXPECT_EQ(StateCapture::stateDocument(*m, {}, offline, at).value(QLatin1String("mixer")).toObject(), own);
}

TEST_F(StateCaptureTest, AnOfflineDocumentsNamesAreBoundToTheConsoleItStandsFor)
{
    // The name given here must appear in none of the results below. It is what the names would be
    // bound to if the running model were asked instead of the document.
    identify(QStringLiteral("OFFLINE"), QStringLiteral("X32"));
    m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Kick") } });
    offline.running = [] { return true; };
    const QDateTime at = QDateTime::currentDateTimeUtc();
    struct Case {
        QJsonObject mixer;
        const char* model;
        const char* name;
    };
    // The first case differs from the running model in both fields, so both must come from the
    // document. Without a name the mixer text stays empty and does not fall back to "OFFLINE";
    // without a model the result is X32, the model that is running.
    const Case cases[] = {
        { QJsonObject { { QStringLiteral("name"), QStringLiteral("FOH") }, { QStringLiteral("model"), QStringLiteral("M32") } },
          "M32", "FOH" },
        { QJsonObject { { QStringLiteral("model"), QStringLiteral("X32") } }, "X32", "" },
        { QJsonObject {}, "X32", "" },
    };
    for (const Case& c : cases) {
        // Both hooks describe the same document and are replaced together in each round, so the
        // two sources never disagree. The case is captured by value because the hooks stay
        // installed after the loop variable is gone.
        offline.fileMixer = [c] { return c.mixer; };
        m->services().offlineMixer = [c]() -> std::optional<QJsonObject> { return c.mixer; };
        const std::optional<ChannelAliases> read = ChannelAliases::read(
            StateCapture::stateDocument(*m, {}, offline, at).value(QLatin1String("channelAliases")));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->model, QString::fromUtf8(c.model));
        EXPECT_EQ(read->mixer, QString::fromUtf8(c.name));
        EXPECT_EQ(read->names.value(QStringLiteral("ch:1")), QStringLiteral("Kick"));
    }
}

TEST_F(StateCaptureTest, TwoSavesOfOneMixDifferOnlyInTheTime)
{
    QTemporaryDir out;
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.25f));
    hear(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QStringLiteral("보컬")));
    const QString a = out.filePath(QStringLiteral("a.dorvel"));
    const QString b = out.filePath(QStringLiteral("b.dorvel"));
    // The result is an optional error text, so "false" means the file was written.
    ASSERT_FALSE(StateCapture::writeStateFile(*m, StateCapture::stateValues(*m), a, offline));
    advance(61);
    ASSERT_FALSE(StateCapture::writeStateFile(*m, StateCapture::stateValues(*m), b, offline));
    QJsonObject first = readJson(a);
    QJsonObject second = readJson(b);
    // Checking one file against the model is enough: once the time is removed, both files must be
    // equal, so the second holds the same values.
    EXPECT_EQ(first.value(QLatin1String("values")).toObject(), StateCapture::stateValues(*m));
    first.remove(QStringLiteral("savedAt"));
    second.remove(QStringLiteral("savedAt"));
    EXPECT_EQ(first, second);
}

TEST_F(StateCaptureTest, ASavedFileIsHandedToTheRunningOfflineDocument)
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("doc.dorvel"));
    QString taken;
    // The hook is installed before either save. The first save must leave it uncalled, which shows
    // that a running session, and not the mere presence of the hook, decides whether the file is
    // handed over.
    offline.didSave = [&](const QString& p, MixerModel&) { taken = p; };
    ASSERT_FALSE(StateCapture::writeStateFile(*m, {}, path, offline));
    EXPECT_TRUE(taken.isEmpty()) << "no offline session runs";
    offline.running = [] { return true; };
    ASSERT_FALSE(StateCapture::writeStateFile(*m, {}, path, offline));
    EXPECT_EQ(taken, path);
}

TEST_F(StateCaptureTest, AFailedWriteReportsItAndLeavesTheTargetAlone)
{
    QTemporaryDir out;
    // The parent folder does not exist and the writer is not expected to create it, so the save
    // must end with a text that can be shown.
    const std::optional<QString> noFolder =
        StateCapture::writeStateFile(*m, {}, out.filePath(QStringLiteral("missing/mix.dorvel")), offline);
    ASSERT_TRUE(noFolder);
    EXPECT_FALSE(noFolder->isEmpty());

    // A folder in the way cannot be replaced; what it holds stays.
    ASSERT_TRUE(QDir(out.path()).mkpath(QStringLiteral("taken.dorvel/inside")));
    const std::optional<QString> inTheWay =
        StateCapture::writeStateFile(*m, {}, out.filePath(QStringLiteral("taken.dorvel")), offline);
    ASSERT_TRUE(inTheWay);
    EXPECT_TRUE(QDir(out.filePath(QStringLiteral("taken.dorvel/inside"))).exists());
    // Hidden files are listed too, since a temporary file may begin with a dot. Folders are not
    // counted, so "taken.dorvel" itself does not disturb the zero, and the count covers both
    // failed saves.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no temporary file left";
}

} // namespace
