#include "RecordingModel.h"

#include "console/ConsoleName.h"
#include "console/Human.h"
#include "console/ValueCheck.h"
#include "fx/FXTable.h"
#include "model/GuiTask.h"
#include "model/LibraryCommands.h"
#include "state/StateFile.h"
#include "strips/ChannelDisplayDraft.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <QJsonObject>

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
    // A name longer than the console stores is refused, not cut.
    EXPECT_EQ(m->snapshot(QStringLiteral("save"), 5, longName), "X32·M32 본체 이름은 최대 31자: 지금 40자");
    m->snapshot(QStringLiteral("save"), 5, longName.left(31));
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

// One table of names, every road, both families. What cannot stand in a
// name (controls, direction controls, breaks) is taken out, a break becoming
// a space; everything real names are made of (Hangul, combining accents,
// joiners, variation selectors, tag characters, soft hyphens) arrives whole.
// What is left the console stores exactly, or the name is refused with the
// one reason of its row of the table: never cut or changed behind the
// user's back. Roads: typed (the channel editor, the scenes sheet's save), an
// AI tool's value, a mix file, and a raw write round them all.
TEST_F(ModelScenesTest, NamesStoredExactlyOrRefusedWithOneReasonOnEveryRoad)
{
    // How each refusal begins: an X32 names the characters it does not
    // take or its length; an X Air the length of that kind of name.
    const char* const x32Strip = "X32·M32 본체 이름";
    const char* const x32Scene = "X32·M32 본체 이름";
    const char* const xairStrip = "채널 이름은 최대 12자: 지금 ";
    const char* const xairScene = "씬 이름은 최대 31자: 지금 ";
    const char* const tooManyBytes = "이름이 너무 김: 최대 255바이트";
    const char* const ok = nullptr;
    QString familyEmoji;
    for (int i = 0; i < 31; ++i)
        familyEmoji += QStringLiteral("👨\u200D👩\u200D👧\u200D👦"); // 25 bytes each
    const QString hangul31 = QString(31, QChar(0xAC00));
    const struct {
        QString given;
        QString kept; // the name after the one name rule
        bool clean;   // given holds nothing the rule takes out
        // The reason each console refuses `kept` with; null when it stores it.
        const char* xairStrip;
        const char* x32Strip;
        const char* xairScene;
        const char* x32Scene;
    } names[] = {
        // Legitimate names.
        { "보컬 1", "보컬 1", true, ok, x32Strip, ok, x32Scene },
        { "Cafe\u0301 Bar", "Cafe\u0301 Bar", true, ok, x32Strip, ok, x32Scene },
        { "👩\u200D🎤 Vox", "👩\u200D🎤 Vox", true, ok, x32Strip, ok, x32Scene },
        { "🏳\uFE0F\u200D🌈 Pride", "🏳\uFE0F\u200D🌈 Pride", true, ok, x32Strip, ok, x32Scene },
        { "❤\uFE0F Keys", "❤\uFE0F Keys", true, ok, x32Strip, ok, x32Scene },
        { "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F Pipes",
          "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F Pipes", true, ok, x32Strip, ok,
          x32Scene },
        { "Soft\u00ADhyphen", "Soft\u00ADhyphen", true, ok, x32Strip, ok, x32Scene },
        { "\u0915\u094D\u200C\u0937 Sitar", "\u0915\u094D\u200C\u0937 Sitar", true, ok, x32Strip, ok, x32Scene },
        { "Zero\u200BWidth", "Zero\u200BWidth", true, ok, x32Strip, ok, x32Scene },
        { "Kick In", "Kick In", true, ok, ok, ok, ok },
        { "Lead Vocal 1", "Lead Vocal 1", true, ok, ok, ok, ok },
        { "👨\u200D👩\u200D👧\u200D👦 Family", "👨\u200D👩\u200D👧\u200D👦 Family", true, ok, x32Strip, ok, x32Scene },
        { hangul31, hangul31, true, xairStrip, x32Strip, ok, x32Scene },
        // Hostile names.
        { "Verse\x1b[31m", "Verse[31m", false, ok, ok, ok, ok },
        { "Bell\x07", "Bell", false, ok, ok, ok, ok },
        { "C1\u0085\u009Bx", "C1 x", false, ok, ok, ok, ok },
        { "\u202E" "esreV", "esreV", false, ok, ok, ok, ok },
        { "\u202Aemb\u202C\u202D", "emb", false, ok, ok, ok, ok },
        { "\u2066Iso\u2069 late\u200F\u061C", "Iso late", false, ok, ok, ok, ok },
        { "Line\nBreak", "Line Break", false, ok, ok, ok, ok },
        { "Para\u2029graph", "Para graph", false, ok, ok, ok, ok },
        { "A\x1b\x07\u202E\nB", "A B", false, ok, ok, ok, ok },
        { "\u202E보컬", "보컬", false, ok, x32Strip, ok, x32Scene },
        // Too long for what each console stores.
        { "Lead Vocal 12", "Lead Vocal 12", true, xairStrip, x32Strip, ok, ok },
        { hangul31 + QChar(0xAC00), hangul31 + QChar(0xAC00), true, xairStrip, x32Strip, xairScene, x32Scene },
        { QString(32, QLatin1Char('x')), QString(32, QLatin1Char('x')), true, xairStrip, x32Strip, xairScene, x32Scene },
        { familyEmoji, familyEmoji, true, xairStrip, x32Strip, tooManyBytes, x32Scene }, // 31 of them, 775 bytes
    };
    const QString strip = QStringLiteral("/ch/01/config/name");
    const QString snap = QStringLiteral("/-snap/04/name");
    for (const auto& n : names) {
        SCOPED_TRACE(n.kept.toStdString());
        for (const QString& model : { QStringLiteral("XR18"), QStringLiteral("X32") }) {
            SCOPED_TRACE(model.toStdString());
            const bool x32 = model == QLatin1String("X32");
            const char* stripWhy = x32 ? n.x32Strip : n.xairStrip;
            const char* sceneWhy = x32 ? n.x32Scene : n.xairScene;
            const auto outcome = [](const std::optional<QString>& stored, const std::optional<QString>& why) {
                return why ? QStringLiteral("refused: ") + *why : QStringLiteral("stored: ") + stored.value_or("(none)");
            };
            // The reason names the cause of this name (its characters or its
            // length), the same on every road.
            const MixerProfile& family = x32 ? MixerProfile::x32() : MixerProfile::xr18();
            const std::optional<QString> stripReason = ConsoleName::refusal(ConsoleName::Kind::strip, n.kept, family);
            const std::optional<QString> sceneReason = ConsoleName::refusal(ConsoleName::Kind::scene, n.kept, family);
            EXPECT_EQ(stripReason.has_value(), stripWhy != nullptr);
            EXPECT_EQ(sceneReason.has_value(), sceneWhy != nullptr);
            if (stripReason) {
                EXPECT_TRUE(stripReason->startsWith(QString::fromUtf8(stripWhy))) << stripReason->toStdString();
            }
            if (sceneReason) {
                EXPECT_TRUE(sceneReason->startsWith(QString::fromUtf8(sceneWhy))) << sceneReason->toStdString();
            }
            const QString stripExpected = outcome(n.kept, stripReason);
            const QString sceneExpected = outcome(n.kept, sceneReason);

            // Typed: a scene saved from the scenes sheet.
            build(model);
            const std::optional<QString> saved = m->snapshot(QStringLiteral("save"), 3, n.given);
            std::optional<QString> sent;
            if (!x32 && !rec.sets.empty() && rec.sets.front().first == QLatin1String("/-snap/name"))
                sent = rec.sets.front().second.text();
            if (x32 && !rec.commands.empty())
                sent = rec.commands.front().second.at(2).text();
            EXPECT_EQ(outcome(sent, saved), sceneExpected);
            EXPECT_EQ(rec.sets.empty() && rec.commands.empty(), saved.has_value());

            // Typed: a channel name in the channel editor.
            build(model);
            hear(strip, OSC::Arg::s(QStringLiteral("Old")));
            hear(snap, OSC::Arg::s(QString()));
            ChannelDisplayDraft draft(*m, Strip::ch(1));
            draft.name = n.given;
            const std::optional<QString> typed = draft.apply(*m);
            sent = rec.sets.empty() ? std::nullopt : std::optional<QString>(rec.sets.front().second.text());
            EXPECT_EQ(outcome(sent, typed), stripExpected);

            // An AI tool's value for a channel name.
            const MixerProfile& profile = x32 ? MixerProfile::x32() : MixerProfile::xr18();
            const Human::Encoded ai = Human::encode(strip, Human::Value(n.given), {}, profile);
            EXPECT_EQ(outcome(ai.arg ? std::optional<QString>(ai.arg->text()) : std::nullopt, ai.error), stripExpected);

            // A mix file's channel name: kept, or left out saying why.
            const QJsonObject file { { strip, QJsonObject { { "t", "s" }, { "v", n.given } } } };
            const StateFile::Screened read = StateFile::accept(file, { strip }, profile);
            EXPECT_EQ(outcome(read.values.contains(strip) ? std::optional<QString>(read.values.value(strip).text())
                                                          : std::nullopt,
                              read.refusedNames.empty() ? std::nullopt : std::optional<QString>(read.refusedNames.front().why)),
                      stripExpected);
            EXPECT_EQ(read.badValue, stripWhy ? 1 : 0);

            // Round every road (a stray write): a name stored as it is only
            // when it is clean and the console stores it.
            build(model);
            hear(strip, OSC::Arg::s(QStringLiteral("Old")));
            hear(snap, OSC::Arg::s(QString()));
            EXPECT_EQ(m->programmaticWrite(strip, OSC::Arg::s(n.given)), n.clean && !stripWhy);
            EXPECT_EQ(m->programmaticWrite(snap, OSC::Arg::s(n.given)), n.clean && !sceneWhy);
            EXPECT_EQ(ValueCheck::refused(strip, OSC::Arg::s(n.given), profile), !n.clean || stripWhy);

            // A name the console stores comes back from it whole.
            if (!stripWhy) {
                EXPECT_EQ(ValueCheck::received(strip, OSC::Arg::s(n.kept), profile), OSC::Arg::s(n.kept));
            }
            if (!sceneWhy) {
                EXPECT_EQ(ValueCheck::received(snap, OSC::Arg::s(n.kept), profile), OSC::Arg::s(n.kept));
            }
        }
    }
}

// A name typed, pasted or proposed is judged and written as one function
// makes it: cleaned, then spaces and tabs (every space separator, the
// no-break and the ideographic one too) off both ends; inner spaces stay,
// an inner tab as a space. Each road writes exactly that name.
TEST_F(ModelScenesTest, ANameAsGivenIsWrittenAlikeOnEveryRoad)
{
    const struct {
        QString given;
        QString written;
    } names[] = {
        { "\u00A0Kick\t", "Kick" },
        { "\u3000Vox\u2003", "Vox" },
        { " Line\n", "Line" },
        { "\x1b Bell\x07 ", "Bell" },
        { "Lead  Vox", "Lead  Vox" },
        { "Lead\tVox ", "Lead Vox" },
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.written.toStdString());
        EXPECT_EQ(ConsoleName::asWritten(n.given), n.written);

        // A snapshot saved from the scenes sheet or by a tool.
        build(QStringLiteral("XR18"));
        EXPECT_FALSE(m->snapshot(QStringLiteral("save"), 3, n.given));
        ASSERT_FALSE(rec.sets.empty());
        EXPECT_EQ(rec.sets.front(), std::make_pair(QStringLiteral("/-snap/name"), OSC::Arg::s(n.written)));

        // A channel name from the channel editor.
        build(QStringLiteral("XR18"));
        hear(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QStringLiteral("Old")));
        ChannelDisplayDraft draft(*m, Strip::ch(1));
        draft.name = n.given;
        EXPECT_FALSE(draft.apply(*m));
        ASSERT_FALSE(rec.sets.empty());
        EXPECT_EQ(rec.sets.front().second, OSC::Arg::s(n.written));

        // A library entry saved on an X32.
        build(QStringLiteral("X32"));
        ManualTaskTimer timer { clock };
        LibraryCommands library(*m);
        library.setTaskTimer(&timer);
        EXPECT_FALSE(library.nameRefusal(n.given));
        EXPECT_TRUE(library.save(X32::Lib::fx, 7, n.given, { std::nullopt, 0, 1 }, m->transferEpoch()));
        ASSERT_FALSE(rec.commands.empty());
        EXPECT_EQ(rec.commands.front().second.at(2), OSC::Arg::s(n.written));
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
