#include "RecordingModel.h"

#include "console/Human.h"
#include "console/ValueCheck.h"
#include "fx/FXTable.h"
#include "state/StateFile.h"

#include <QJsonObject>
#include "strips/ChannelDisplayDraft.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

namespace {

using ModelScenesTest = RecordingModel;

QStringList setAddresses(const RecordingLinkPort::Record& rec)
{
    QStringList out;
    for (const auto& [address, value] : rec.sets)
        out << address;
    return out;
}

TEST_F(ModelScenesTest, XAirSaveWritesNameThenNumberAndReReadsWithoutResync)
{
    m->snapshot(QStringLiteral("save"), 3, QStringLiteral("Verse"));
    ASSERT_EQ(rec.sets.size(), 2u);
    EXPECT_EQ(rec.sets[0], std::make_pair(QStringLiteral("/-snap/name"), OSC::Arg::s(QStringLiteral("Verse"))));
    EXPECT_EQ(rec.sets[1], std::make_pair(QStringLiteral("/-snap/save"), OSC::Arg::i(3)));
    EXPECT_FALSE(m->sceneLoading());
    after(0.59);
    EXPECT_TRUE(rec.queries.isEmpty());
    after(0.01);
    EXPECT_EQ(rec.queries, (QStringList { QStringLiteral("/-snap/03/name"), QStringLiteral("/-snap/index") }));
    EXPECT_EQ(rec.resyncs, 0);
}

TEST_F(ModelScenesTest, XAirRecallTwiceSendsTheLoadBothTimes)
{
    m->snapshot(QStringLiteral("load"), 3, std::nullopt);
    EXPECT_EQ(rec.cancelAll, 1);
    EXPECT_TRUE(m->sceneLoading());
    after(0.6);
    EXPECT_EQ(rec.resyncs, 1);
    // The re-sync ends the load when it completes.
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"), QStringLiteral("1.0") };
    m->handleStatus(MixerModel::Status::syncing, info);
    m->handleStatus(MixerModel::Status::connected, info);
    ASSERT_FALSE(m->sceneLoading());
    m->snapshot(QStringLiteral("load"), 3, std::nullopt);
    EXPECT_EQ(setAddresses(rec).count(QStringLiteral("/-snap/load")), 2);
}

TEST_F(ModelScenesTest, X32LoadDropsEditsStartsBulkLoadAndReSyncs)
{
    build(QStringLiteral("X32"));
    QString reason;
    m->addBulkLoadAction([&](const QString& r) { reason = r; });
    m->snapshot(QStringLiteral("load"), 1, std::nullopt);
    EXPECT_EQ(rec.cancelAll, 1);
    ASSERT_FALSE(rec.sets.empty());
    EXPECT_EQ(rec.sets.back(), std::make_pair(QStringLiteral("/-action/goscene"), OSC::Arg::i(0)));
    EXPECT_TRUE(m->sceneLoading());
    EXPECT_FALSE(reason.isEmpty());
    after(0.6);
    EXPECT_EQ(rec.queries, (QStringList { QStringLiteral("/-snap/01/name"), QStringLiteral("/-show/prepos/current") }));
    EXPECT_EQ(rec.resyncs, 1);
    // Nothing else while the scene loads.
    m->snapshot(QStringLiteral("save"), 2, QStringLiteral("x"));
    EXPECT_TRUE(rec.commands.empty());
}

TEST_F(ModelScenesTest, X32SaveAndDeleteAreCommands)
{
    build(QStringLiteral("X32"));
    const QString longName = QString(40, QLatin1Char('n'));
    m->snapshot(QStringLiteral("save"), 5, longName);
    m->snapshot(QStringLiteral("save"), 6, std::nullopt);
    m->snapshot(QStringLiteral("delete"), 7, std::nullopt);
    m->snapshot(QStringLiteral("rename"), 7, std::nullopt);
    ASSERT_EQ(rec.commands.size(), 3u);
    const OSC::Args save5 { OSC::Arg::s(QStringLiteral("scene")), OSC::Arg::i(4), OSC::Arg::s(longName.left(31)), OSC::Arg::s(QString()) };
    const OSC::Args save6 { OSC::Arg::s(QStringLiteral("scene")), OSC::Arg::i(5), OSC::Arg::s(QString()), OSC::Arg::s(QString()) };
    const OSC::Args delete7 { OSC::Arg::s(QStringLiteral("scene")), OSC::Arg::i(6) };
    EXPECT_EQ(rec.commands[0], std::make_pair(QStringLiteral("/save"), save5));
    EXPECT_EQ(rec.commands[1], std::make_pair(QStringLiteral("/save"), save6));
    EXPECT_EQ(rec.commands[2], std::make_pair(QStringLiteral("/delete"), delete7));
    EXPECT_FALSE(m->sceneLoading());
    EXPECT_EQ(m->pendingFollowUps(), 3);
}

// Every road that writes a name to a console keeps to one rule: control,
// direction and line-break characters never arrive, whoever gave the name;
// everything a real name is made of (Hangul, combining accents, joiners,
// variation selectors, tag characters, soft hyphens) arrives whole. Roads of
// keys, the AI's values and files take out what cannot stand; a raw write
// round them that still holds it is refused at the model's gate.
TEST_F(ModelScenesTest, NamesKeptWholeOrCleanedOnEveryRoad)
{
    const struct {
        const char* given;
        const char* exact; // as an AI value or a file gives it: cleaned, not trimmed
        const char* kept;  // a scene name or a typed strip name: cleaned and trimmed
        const char* x32Strip; // an X32 strip name; null when refused
        bool legitimate;   // passes the model's gate as it is
    } names[] = {
        // Legitimate names.
        { "보컬 1", "보컬 1", "보컬 1", nullptr, true },
        { "Cafe\u0301 Bar", "Cafe\u0301 Bar", "Cafe\u0301 Bar", nullptr, true },
        { "👩\u200D🎤 Vox", "👩\u200D🎤 Vox", "👩\u200D🎤 Vox", nullptr, true },
        { "🏳\uFE0F\u200D🌈 Pride", "🏳\uFE0F\u200D🌈 Pride", "🏳\uFE0F\u200D🌈 Pride", nullptr, true },
        { "❤\uFE0F Keys", "❤\uFE0F Keys", "❤\uFE0F Keys", nullptr, true },
        { "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F Pipes",
          "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F Pipes",
          "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F Pipes", nullptr, true },
        { "Soft\u00ADhyphen", "Soft\u00ADhyphen", "Soft\u00ADhyphen", nullptr, true },
        { "\u0915\u094D\u200C\u0937 Sitar", "\u0915\u094D\u200C\u0937 Sitar", "\u0915\u094D\u200C\u0937 Sitar",
          nullptr, true },
        { "Zero\u200BWidth", "Zero\u200BWidth", "Zero\u200BWidth", nullptr, true },
        { "Kick In", "Kick In", "Kick In", "Kick In", true },
        // Hostile names.
        { "Verse\x1b[31m", "Verse[31m", "Verse[31m", "Verse[31m", false },
        { "Bell\x07", "Bell", "Bell", "Bell", false },
        { "C1\u0085\u009B", "C1 ", "C1", "C1 ", false },
        { "\u202E" "esreV", "esreV", "esreV", "esreV", false },
        { "\u202Aemb\u202C\u202D", "emb", "emb", "emb", false },
        { "\u2066Iso\u2069 late\u200F\u061C", "Iso late", "Iso late", "Iso late", false },
        { "Line\nBreak", "Line Break", "Line Break", "Line Break", false },
        { "Para\u2029graph\r\n", "Para graph  ", "Para graph", "Para graph  ", false },
        { "A\x1b\x07\u202E\nB", "A B", "A B", "A B", false },
        { "\x1b\x07", "", "", "", false },
    };
    const QString strip = QStringLiteral("/ch/01/config/name");
    for (const auto& n : names) {
        const QString given = QString::fromUtf8(n.given);
        const QString exact = QString::fromUtf8(n.exact);
        const QString kept = QString::fromUtf8(n.kept);
        SCOPED_TRACE(n.exact);

        // Key: a scene saved on an X Air console, and on an X32.
        build(QStringLiteral("XR18"));
        m->snapshot(QStringLiteral("save"), 3, given);
        ASSERT_FALSE(rec.sets.empty());
        EXPECT_EQ(rec.sets.front(), std::make_pair(QStringLiteral("/-snap/name"), OSC::Arg::s(kept)));
        build(QStringLiteral("X32"));
        m->snapshot(QStringLiteral("save"), 3, given);
        ASSERT_EQ(rec.commands.size(), 1u);
        EXPECT_EQ(rec.commands.front().second.at(2), OSC::Arg::s(kept));

        // AI: a name given as a value on either family, cleaned first. An
        // X32 strip name takes plain ASCII only.
        const Human::Encoded xair = Human::encode(strip, Human::Value(given), {}, MixerProfile::xr18());
        ASSERT_TRUE(xair.arg);
        EXPECT_EQ(xair.arg->text(), exact);
        const Human::Encoded x32 = Human::encode(strip, Human::Value(given), {}, MixerProfile::x32());
        EXPECT_EQ(x32.arg ? std::optional<QString>(x32.arg->text()) : std::nullopt,
                  n.x32Strip ? std::optional<QString>(QString::fromUtf8(n.x32Strip)) : std::nullopt);

        // File: a strip name and a scene name in a mix file, kept cleaned.
        const QJsonObject file { { strip, QJsonObject { { "t", "s" }, { "v", given } } } };
        const StateFile::Screened xairFile = StateFile::accept(file, { strip }, MixerProfile::xr18());
        EXPECT_EQ(xairFile.values.value(strip), OSC::Arg::s(exact));
        EXPECT_EQ(xairFile.badValue, 0);
        const StateFile::Screened x32File = StateFile::accept(file, { strip }, MixerProfile::x32());
        if (n.x32Strip)
            EXPECT_EQ(x32File.values.value(strip), OSC::Arg::s(QString::fromUtf8(n.x32Strip)));
        else
            EXPECT_EQ(x32File.badValue, 1);

        // Key: a channel name typed or pasted into the name editor.
        build(QStringLiteral("XR18"));
        hear(strip, OSC::Arg::s(QStringLiteral("Old")));
        hear(QStringLiteral("/-snap/04/name"), OSC::Arg::s(QString()));
        ChannelDisplayDraft draft(*m, Strip::ch(1));
        draft.name = given;
        const MixerModel::TransferItems typed = draft.changes();
        ASSERT_EQ(typed.size(), 1u);
        EXPECT_EQ(typed.front(), std::make_pair(strip, OSC::Arg::s(kept)));

        // Round every road (a stray write): a legitimate name stored as it
        // is, one holding what cannot stand refused whole.
        EXPECT_EQ(m->programmaticWrite(strip, OSC::Arg::s(given)), n.legitimate);
        EXPECT_EQ(m->programmaticWrite(QStringLiteral("/-snap/04/name"), OSC::Arg::s(given)), n.legitimate);
        EXPECT_EQ(ValueCheck::refused(strip, OSC::Arg::s(given), MixerProfile::xr18()), !n.legitimate);
        EXPECT_EQ(rec.sets.size(), n.legitimate ? 2u : 0u);
    }
}

// A scene name longer than the consoles keep is cut to 31 user-perceived
// characters, fewer when they pass 255 bytes, never through one.
TEST_F(ModelScenesTest, LongSceneNamesAreCutBetweenCharacters)
{
    QString hangul;
    QString emoji;
    for (int i = 0; i < 40; ++i) {
        hangul += QStringLiteral("가");
        emoji += QStringLiteral("👩\u200D🎤");
    }
    const struct { QString given; QString kept; } cases[] = {
        { hangul, hangul.left(31) },
        { emoji, emoji.left(23 * 5) }, // 11 bytes each
        { QStringLiteral("  Intro") + QString(40, QLatin1Char('x')), QStringLiteral("Intro") + QString(26, QLatin1Char('x')) },
    };
    for (const auto& c : cases) {
        build(QStringLiteral("XR18"));
        m->snapshot(QStringLiteral("save"), 3, c.given);
        ASSERT_FALSE(rec.sets.empty());
        EXPECT_EQ(rec.sets.front(), std::make_pair(QStringLiteral("/-snap/name"), OSC::Arg::s(c.kept)));
    }
}

TEST_F(ModelScenesTest, NothingWhileNotConnectedOrForBadNumbers)
{
    build(QStringLiteral("XR18"), false);
    m->snapshot(QStringLiteral("load"), 3, std::nullopt);
    m->action(QStringLiteral("/-action/updnet"), 1);
    m->command(QStringLiteral("/save"), {});
    EXPECT_TRUE(rec.calls.isEmpty());
    build(QStringLiteral("XR18"));
    m->snapshot(QStringLiteral("load"), 0, std::nullopt);
    m->snapshot(QStringLiteral("save"), int64_t(1) << 40, std::nullopt);
    m->action(QStringLiteral("/-action/updnet"), int64_t(1) << 33);
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(ModelScenesTest, ActionGoesStraightToTheLink)
{
    m->action(QStringLiteral("/-action/updnet"), 1);
    m->action(QStringLiteral("/ch/01/mix/on"), 1);
    EXPECT_EQ(rec.calls, QStringList { QStringLiteral("set /-action/updnet") });
    EXPECT_FALSE(m->existingBox(QStringLiteral("/-action/updnet")) && m->existingBox(QStringLiteral("/-action/updnet"))->peek());
}

TEST_F(ModelScenesTest, RefreshAsksForEveryNameAndTheCurrentOne)
{
    struct Case { const char* model; int count; const char* current; };
    const Case cases[] = { { "XR18", 65, "/-snap/index" }, { "X32", 101, "/-show/prepos/current" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        build(QString::fromUtf8(c.model));
        m->refreshSnapshots();
        ASSERT_EQ(rec.asks.size(), 1u);
        EXPECT_EQ(rec.asks[0].size(), c.count);
        EXPECT_EQ(rec.asks[0].first(), QStringLiteral("/-snap/01/name"));
        EXPECT_EQ(rec.asks[0].last(), QString::fromUtf8(c.current));
    }
}

TEST_F(ModelScenesTest, LibraryLoadOnlyOnX32)
{
    const OSC::Args args { OSC::Arg::s(QStringLiteral("libchan")), OSC::Arg::i(0) };
    m->libraryLoad(args);
    EXPECT_TRUE(rec.calls.isEmpty());
    build(QStringLiteral("X32"));
    m->libraryLoad(args);
    EXPECT_EQ(rec.calls, (QStringList { QStringLiteral("cancelAll"), QStringLiteral("command /load") }));
    EXPECT_TRUE(m->sceneLoading());
    after(0.6);
    EXPECT_EQ(rec.resyncs, 1);
}

TEST_F(ModelScenesTest, AllAddressesAddParametersOfKnownFXTypes)
{
    const QStringList sync = XR18::syncAddresses(m->profile());
    std::optional<FXType> type;
    int value = 1;
    for (; value < 100; ++value) {
        type = m->profile().fxType(1, value);
        if (type && type->params.size() > 1)
            break;
    }
    ASSERT_TRUE(type);
    hear(FXTable::typeAddress(1), OSC::Arg::i(9999)); // a type the catalogue does not know
    const QStringList without = m->allAddresses();
    EXPECT_FALSE(without.contains(FXTable::par(1, 1)));
    EXPECT_EQ(without.mid(0, sync.size()), sync);

    hear(FXTable::typeAddress(1), OSC::Arg::i(value));
    const QStringList with = m->allAddresses();
    const int count = int(type->params.size());
    ASSERT_EQ(with.size(), without.size() + count);
    EXPECT_EQ(with[sync.size()], FXTable::par(1, 1));
    EXPECT_EQ(with[sync.size() + count - 1], FXTable::par(1, count));
    EXPECT_FALSE(with.contains(FXTable::par(1, count + 1)));
}

} // namespace
