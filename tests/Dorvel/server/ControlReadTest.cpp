// Status, overview, strip detail, FX and meters payloads on a model whose
// values the test plays in.
#include "ServerFixture.h"

#include "control/ControlInfo.h"
#include "fx/FXTable.h"
#include "x32/X32Address.h"

#include <QJsonArray>

#include <algorithm>

namespace {

using ControlRead = ServerFixture;

// One strip of the overview as an object: its row under the column names,
// without the members it does not have (null).
QJsonObject stripOf(const QJsonObject& overview, const QString& id)
{
    // The overview names its columns once and sends each strip as a bare array, so a cell has a
    // meaning only through its position.
    const QJsonArray columns = overview.value("columns").toArray();
    for (const QJsonValue& v : overview.value("strips").toArray()) {
        const QJsonArray row = v.toArray();
        // A length mismatch is reported here for every row looked at, while the loop below stops
        // at the shorter of the two.
        EXPECT_EQ(row.size(), columns.size());
        QJsonObject strip;
        for (qsizetype i = 0; i < row.size() && i < columns.size(); ++i) {
            if (!row.at(i).isNull())
                strip.insert(columns.at(i).toString(), row.at(i));
        }
        if (strip.value("id").toString() == id)
            return strip;
    }
    // An unknown id gives an empty object. A check that a member is absent would pass on it too,
    // so such checks need a positive one beside them to show that the strip exists.
    return {};
}

// QJsonObject keeps its keys sorted, so the expected lists in these tests are in alphabetical
// order, not in column order.
QStringList keys(const QJsonObject& o) { return o.keys(); }

TEST_F(ControlRead, StatusDescribesConnectionIdentityAndWriteability)
{
    QJsonObject s = server->status(*m);
    EXPECT_EQ(s.value("connection"), "connected");
    // The text joins the desk's name, its model, the firmware and the host.
    EXPECT_EQ(s.value("mixer"), "Desk XR18 fw 1.0 127.0.0.1");
    EXPECT_EQ(s.value("family"), "xair");
    EXPECT_EQ(s.value("canWrite"), true);
    EXPECT_EQ(s.value("selected"), "ch1");
    EXPECT_EQ(s.value("contextLifetime"), "this_app_session_only");
    EXPECT_EQ(s.value("structure").toObject().value("auxIn"), 1);
    EXPECT_EQ(s.value("structure").toObject().value("main"), "LR");

    rebuild(QStringLiteral("X32"));
    // A bulk load blocks writing without touching the connection: "connection" stays "connected"
    // while "canWrite" turns false.
    m->beginBulkLoad(QStringLiteral("scene"));
    s = server->status(*m);
    EXPECT_EQ(s.value("family"), "x32");
    EXPECT_EQ(s.value("connection"), "connected");
    EXPECT_EQ(s.value("canWrite"), false);
    EXPECT_EQ(s.value("structure").toObject().value("auxIn"), 8);
    EXPECT_EQ(s.value("structure").toObject().value("main"), "LR + mono(M/C)");
}

TEST_F(ControlRead, OverviewBeforeAnyValueArrived)
{
    const QJsonObject o = server->overview(*m);
    // The rows come from the model's profile, not from the values heard, so the strips are
    // complete before the console has said anything.
    EXPECT_EQ(o.value("strips").toArray().size(), qsizetype(m->profile().allStrips().size()));
    const QJsonObject ch1 = stripOf(o, "ch1");
    EXPECT_EQ(ch1.value("fader"), "?");
    EXPECT_EQ(ch1.value("mute"), "?");
    EXPECT_EQ(ch1.value("consoleName"), "");
    // A missing meter reading shows as the floor, -128, whereas a missing fader or switch shows as
    // "?".
    EXPECT_EQ(ch1.value("level"), "-128");
    EXPECT_FALSE(ch1.contains("sends"));
    EXPECT_FALSE(ch1.contains("solo"));
    EXPECT_EQ(o.value("muteGroupsOn").toArray(), QJsonArray());
    // All four slots of the XR18 are listed even though no type has been reported.
    EXPECT_EQ(o.value("fx").toArray().size(), 4);
}

TEST_F(ControlRead, OverviewMembersFollowTheStripKind)
{
    rebuild(QStringLiteral("X32"));
    const QJsonObject o = server->overview(*m);
    // A DCA carries no audio of its own and has no meter, so it lacks the "level" that matrix and
    // mono have. Comparing the full key list also catches members that do not belong to the kind.
    EXPECT_EQ(keys(stripOf(o, "dca1")), (QStringList { "consoleName", "fader", "id", "mute", "name" }));
    EXPECT_EQ(keys(stripOf(o, "mtx1")), (QStringList { "consoleName", "fader", "id", "level", "mute", "name" }));
    EXPECT_EQ(keys(stripOf(o, "mono")), (QStringList { "consoleName", "fader", "id", "level", "mute", "name" }));
    EXPECT_TRUE(stripOf(o, "lr").contains("pan"));
    EXPECT_FALSE(stripOf(o, "lr").contains("dca"));
    EXPECT_TRUE(stripOf(o, "ch1").contains("muteGroups"));
}

TEST_F(ControlRead, OverviewMuteSendsAndGroups)
{
    // The console sends "on", the overview reports "mute", so the value is inverted: 1 becomes
    // false and 0 becomes true.
    hear("/ch/01/mix/on", OSC::Arg::i(1));
    hear("/ch/02/mix/on", OSC::Arg::i(0));
    // A text where a number belongs still counts as heard. It reads as muted, not as the "?" of a
    // switch without any value.
    hear("/ch/03/mix/on", OSC::Arg::s("x"));
    hear("/ch/01/mix/01/level", OSC::Arg::f(0.0f));
    // A send at exactly 0.0 is off and left out, and one just above it is already listed. That is
    // why Bus 2 appears below and Bus 1 does not.
    hear("/ch/01/mix/02/level", OSC::Arg::f(0.001f));
    hear("/config/mute/1", OSC::Arg::i(1));
    hear("/config/mute/2", OSC::Arg::i(0));
    hear("/config/mute/3", OSC::Arg::i(1));
    const QJsonObject o = server->overview(*m);
    EXPECT_EQ(stripOf(o, "ch1").value("mute"), false);
    EXPECT_EQ(stripOf(o, "ch2").value("mute"), true);
    EXPECT_EQ(stripOf(o, "ch3").value("mute"), true);
    const QJsonObject sends = stripOf(o, "ch1").value("sends").toObject();
    EXPECT_EQ(sends.keys(), QStringList { "Bus 2" });
    // Decibels without their unit, which the note names once.
    EXPECT_FALSE(sends.value("Bus 2").toString().contains("dB")) << sends.value("Bus 2").toString().toStdString();
    // The overview in o is a snapshot taken before this change, so the fader needs a new one. The
    // mute groups can still be read from the old.
    hear("/ch/01/mix/fader", OSC::Arg::f(0.75f));
    // 0.75 is 40 * 0.75 - 30 = 0 dB, written with one decimal and no unit.
    EXPECT_EQ(stripOf(server->overview(*m), "ch1").value("fader"), "0.0");
    EXPECT_EQ(o.value("muteGroupsOn").toArray(), (QJsonArray { 1, 3 }));
}

TEST_F(ControlRead, OverviewMatrixSendsObeyTheirSwitchOnX32)
{
    rebuild(QStringLiteral("X32"));
    const Strip bus1 = Strip::bus(1);
    hear(*X32::mtxSend(bus1, 2), OSC::Arg::f(0.5f));
    // The level of 0.5 would list Mtx 2, but its switch is off and takes it out again.
    hear(*X32::mtxSendOn(bus1, 2), OSC::Arg::i(0));
    hear(*X32::mtxSend(bus1, 3), OSC::Arg::f(0.5f)); // no switch value: listed
    // The mono send has a switch and a level of its own, apart from the bus and matrix sends, and
    // appears under the name "M/C".
    hear(bus1.base() + "/mix/mono", OSC::Arg::i(1));
    hear(bus1.base() + "/mix/mlevel", OSC::Arg::f(0.7f));
    const QJsonObject sends = stripOf(server->overview(*m), "bus1").value("sends").toObject();
    EXPECT_EQ(sends.keys(), (QStringList { "M/C", "Mtx 3" }));
}

TEST_F(ControlRead, LevelsNeedAFreshMeterFrame)
{
    const int index = *m->profile().meter(Strip::ch(1));
    // The whole frame is at the floor except for one value, so a wrong meter index would show as
    // -128.
    m->meters().db.assign(40, -128.0f);
    m->meters().db[size_t(index)] = -23.44f;
    // A frame half a second old still counts and one of 1.6 seconds does not, so the age limit
    // lies between the two.
    m->meters().at = clock.now() - 0.5;
    // The same -23.44 is rounded to whole decibels in the overview and to one decimal in the
    // meters reply.
    EXPECT_EQ(stripOf(server->overview(*m), "ch1").value("level"), "-23");
    EXPECT_EQ(ControlServer::meters(*m).value("levels_dBFS").toObject().value("ch1"), "-23.4");
    m->meters().at = clock.now() - 1.6;
    // The stale frame still holds -23.44. Reporting the floor keeps an old level from passing for
    // a current one.
    EXPECT_EQ(stripOf(server->overview(*m), "ch1").value("level"), "-128");
    const QJsonObject levels = ControlServer::meters(*m).value("levels_dBFS").toObject();
    EXPECT_EQ(levels.value("ch1"), "-128.0");
    EXPECT_FALSE(levels.contains("dca1"));
}

TEST_F(ControlRead, RtaPeaksAreTheEightLoudestBands)
{
    std::vector<float>& rta = m->meters().rta;
    rta.assign(99, -90.0f);
    // 99 bands are one short of a full frame, so the member is left out entirely.
    EXPECT_FALSE(ControlServer::meters(*m).contains("rtaPeaks"));
    rta.assign(100, -90.0f);
    rta[99] = -10.0f;
    rta[0] = -45.27f;
    rta[40] = -45.27f; // equal values keep band order
    // NaN compares false with every number, which breaks the ordering a sort relies on. The first
    // three peaks must come out right all the same.
    rta[50] = std::nanf("");
    const QJsonArray peaks = ControlServer::meters(*m).value("rtaPeaks").toArray();
    ASSERT_EQ(peaks.size(), 8);
    // The last band is the loudest, and on the XR18 it stands for 20000 Hz. Peaks are ordered by
    // level, not by frequency.
    EXPECT_EQ(peaks[0].toObject(), (QJsonObject { { "hz", 20000 }, { "dB", -10.0 } }));
    // Bands 0 and 40 tie at -45.27, rounded to -45.3, and the lower band comes first.
    EXPECT_EQ(peaks[1].toObject(), (QJsonObject { { "hz", 20 }, { "dB", -45.3 } }));
    EXPECT_EQ(peaks[2].toObject().value("hz").toInt(), int(m->profile().rtaHz(40)));

    rebuild(QStringLiteral("X32"));
    m->meters().rta.assign(100, -90.0f);
    m->meters().rta[50] = 0.0f;
    m->meters().rta[0] = -1.0f;
    const QJsonArray x32 = ControlServer::meters(*m).value("rtaPeaks").toArray();
    // Frequencies follow the model's own band table: band 0 is 19 Hz here but 20 Hz on the XR18.
    // Fractions are cut off to give a whole number.
    EXPECT_EQ(x32[0].toObject().value("hz"), 625);
    EXPECT_EQ(x32[1].toObject().value("hz"), 19);
}

TEST_F(ControlRead, StripDetailListsTheStripsOwnAddressesAndItsPreamp)
{
    // The preamp is found through the channel's input source. The source counts from 0 and the
    // address from 1, so 0 leads to /headamp/01.
    hear("/ch/01/config/insrc", OSC::Arg::i(0));
    const QJsonObject ch1 = server->stripDetail(*m, Strip::ch(1));
    const QJsonObject values = ch1.value("values").toObject();
    EXPECT_TRUE(values.contains("/ch/01/mix/fader"));
    EXPECT_TRUE(values.contains("/ch/01/mix/on"));
    EXPECT_TRUE(values.contains("/headamp/01/gain"));
    EXPECT_TRUE(values.contains("/headamp/01/phantom"));
    // Nothing of another strip may slip in. The solo switch lies outside the channel's own prefix,
    // so it is allowed by its exact address.
    for (const QString& address : values.keys()) {
        EXPECT_TRUE(address.startsWith("/ch/01/") || address.startsWith("/headamp/01/")
                    || address == *m->profile().solo(Strip::ch(1)))
            << address.toStdString();
    }
    // Addresses without a value are listed with "?", so the reader learns that they exist and can
    // be asked for or changed.
    EXPECT_EQ(values.value("/ch/01/mix/fader"), "?");
    EXPECT_EQ(ch1.value("label"), m->profile().label(Strip::ch(1)));

    const QJsonObject bus1 = server->stripDetail(*m, Strip::bus(1)).value("values").toObject();
    // A plain prefix match on "/bus/1" without the closing slash would take in "/bus/10" too.
    for (const QString& address : bus1.keys())
        EXPECT_FALSE(address.startsWith("/bus/10")) << address.toStdString();
    const QJsonObject dca = server->stripDetail(*m, Strip::dca(1)).value("values").toObject();
    // A DCA has no input, so no preamp belongs to it.
    for (const QString& address : dca.keys())
        EXPECT_FALSE(address.startsWith("/headamp")) << address.toStdString();
}

TEST_F(ControlRead, StripDetailNamesAnX32TrimInItsNote)
{
    rebuild(QStringLiteral("X32"));
    // An index of -1 means that no preamp feeds the channel. Its trim is what remains to adjust,
    // so the note names that address and its unit.
    hear(*X32::haIndex(Strip::ch(5)), OSC::Arg::i(-1));
    const QString note = server->stripDetail(*m, Strip::ch(5)).value("note").toString();
    EXPECT_TRUE(note.contains("/ch/05/preamp/trim(dB)")) << note.toStdString();
    const QString plain = server->stripDetail(*m, Strip::bus(1)).value("note").toString();
    // A bus has no trim, so its note is the general text alone: values are in human units, and a
    // change is proposed with the same path and unit.
    EXPECT_EQ(plain, QStringLiteral("값은 사람 단위. 바꿀 땐 propose_changes 에 같은 주소(path)와 같은 단위로."));
}

// Reading a strip or an FX slot has a side effect: the addresses are recorded as observed. The
// propose exchange depends on this to notice values that changed after the AI read them.
TEST_F(ControlRead, StripAndFxDetailTellTheMemoryWhatTheAIRead)
{
    hear("/ch/01/mix/fader", OSC::Arg::f(0.5f));
    server->stripDetail(*m, Strip::ch(1));
    EXPECT_TRUE(ai->contextMemory().observed().contains("/ch/01/mix/fader"));
    hear("/fx/2/type", OSC::Arg::i(0));
    hear("/fx/2/par/01", OSC::Arg::f(0.25f));
    server->fxDetail(*m, 2);
    EXPECT_TRUE(ai->contextMemory().observed().contains("/fx/2/par/01"));
}

TEST_F(ControlRead, FxDetailListsTheLoadedAlgorithm)
{
    // The type has to be heard first, since it decides which parameters the slot has and what they
    // are called.
    hear("/fx/2/type", OSC::Arg::i(0));
    const QJsonObject fx = server->fxDetail(*m, 2);
    EXPECT_EQ(fx.value("typePath"), "/fx/2/type");
    const auto type = m->fxType(2);
    // This stops the test at an empty type, which the lines below would dereference.
    ASSERT_TRUE(type);
    EXPECT_EQ(fx.value("type"), type->id);
    const QJsonArray params = fx.value("params").toArray();
    ASSERT_EQ(params.size(), qsizetype(type->params.size()));
    for (qsizetype k = 0; k < params.size(); ++k) {
        const QJsonObject p = params[k].toObject();
        const FXParam& param = type->params[size_t(k)];
        // Parameter addresses count from 1 with two digits, so index 0 becomes /fx/2/par/01.
        EXPECT_EQ(p.value("path"), QStringLiteral("/fx/2/par/%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        // A parameter has either a list of choices or a numeric range, so exactly one of the two
        // members is present.
        EXPECT_EQ(p.contains("choices"), param.items.has_value());
        EXPECT_EQ(p.contains("range"), !param.items.has_value());
        if (param.lo == 20.0 && param.hi == 20000.0 && param.u == QStringLiteral("Hz")) {
            EXPECT_EQ(p.value("range"), "20.0 ~ 20000.0 Hz");
        }
    }
    // An XR18 slot offers the whole table, while the slots of an X32 offer the list of their bank.
    EXPECT_EQ(fx.value("types").toArray().size(), qsizetype(FXTable::all().size()));

    // A type number beyond the table must not be used as an index. The slot reads as unknown, with
    // no parameters.
    hear("/fx/3/type", OSC::Arg::i(9999));
    const QJsonObject unknown = server->fxDetail(*m, 3);
    EXPECT_EQ(unknown.value("type"), "?");
    EXPECT_EQ(unknown.value("typeName"), "?");
    EXPECT_TRUE(unknown.value("params").toArray().isEmpty());
}

TEST_F(ControlRead, UnreportedFxSlotsStayUnknownInEveryReader)
{
    // The model counts an unreported slot as type 0; the readers report
    // only what the console said.
    hear("/fx/1/type", OSC::Arg::i(0));
    // Without this distinction slot 3 would look like slot 1, which really reported type 0, and
    // list parameters nobody has loaded.
    const QJsonObject detail = server->fxDetail(*m, 3);
    EXPECT_EQ(detail.value("type"), "?");
    EXPECT_TRUE(detail.value("params").toArray().isEmpty());
    const auto typeOfSlot = [](const QJsonArray& entries, int slot) {
        for (const QJsonValue& v : entries) {
            if (v.toObject().value("slot").toInt() == slot)
                return v.toObject().value("type").toString();
        }
        // A text of its own for a slot that is not listed keeps it apart from "?", which means
        // listed but unknown.
        return QStringLiteral("missing");
    };
    const QJsonArray catalogued = server->fxCatalog({}, *m).value("slots").toArray();
    EXPECT_EQ(typeOfSlot(catalogued, 3), "?");
    EXPECT_NE(typeOfSlot(catalogued, 1), "?");
    const QJsonArray overview = server->overview(*m).value("fx").toArray();
    EXPECT_EQ(typeOfSlot(overview, 3), "?");
    EXPECT_NE(typeOfSlot(overview, 1), "?");
}

TEST_F(ControlRead, FxDetailSaysWhenTheSlotIsNotReadYet)
{
    // handleStatus() takes the console's identity along with the status. It is used for the cases
    // that are not simply connected.
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"),
                           QStringLiteral("1.0") };
    const struct {
        const char* what;
        bool typeHeard;
        bool valuesHeard;
        MixerModel::Status status;
        bool reading;
        // It applies to the cases with a type but no values. One round given up still counts as
        // reading, and unreadRounds of them end it.
        int roundsGivenUp = 1;
    } cases[] = {
        { "read and connected", true, true, MixerModel::Status::connected, false },
        // A type just changed: its values are on their way, and a "?" says so.
        { "type heard, values not yet", true, false, MixerModel::Status::connected, true },
        // Every round asked at once went unanswered: the reply says the
        // console does not answer them, and they are still asked now and then.
        { "values unanswered through every round", true, false, MixerModel::Status::connected, false,
          MixerModel::unreadRounds },
        { "type not heard", false, false, MixerModel::Status::connected, true },
        { "read again after a recall", true, true, MixerModel::Status::syncing, true },
        { "being connected", false, false, MixerModel::Status::connecting, true },
        // No console: nothing more will come, so asking again would only wait.
        { "no console", false, false, MixerModel::Status::off, false },
        { "console lost", false, false, MixerModel::Status::lost, false },
    };
    for (const auto& c : cases) {
        // Each case starts on a new model, so values and given-up rounds of the case before cannot
        // leak in.
        rebuild(QStringLiteral("XR18"));
        if (c.typeHeard)
            hear("/fx/2/type", OSC::Arg::i(0));
        // The parameter count comes from the slot's type, so a case with valuesHeard must have
        // typeHeard set too.
        if (c.valuesHeard) {
            for (int n = 1; n <= int(m->fxType(2)->params.size()); ++n)
                hear(FXTable::par(2, n), OSC::Arg::f(0.5f));
        } else if (c.typeHeard) {
            // The link read them through all its tries and gave them up.
            QStringList params;
            for (int n = 1; n <= int(m->fxType(2)->params.size()); ++n)
                params << FXTable::par(2, n);
            // One call reports one failed round for all parameters together, so the number of
            // calls is the number of rounds.
            for (int round = 0; round < c.roundsGivenUp; ++round)
                m->handleGivenUp(params);
        }
        // The status changes last, after the values were played in on a connected model. This is
        // how a slot can be fully known and still count as being read again during syncing.
        if (c.status != MixerModel::Status::connected)
            m->handleStatus(c.status, info);
        // Everything asked during the setup is dropped, so the check below sees just what the fx
        // operation itself asks.
        log.asks.clear();
        const QJsonObject reply = op("fx", { { "slot", 2 } });
        EXPECT_EQ(reply.value("ok"), true) << c.what;
        const QJsonObject fx = reply.value("fx").toObject();
        // toBool() gives false for a missing member too, so the reply may leave "reading" out when
        // nothing is on its way.
        EXPECT_EQ(fx.value("reading").toBool(), c.reading) << c.what;
        EXPECT_EQ(fx.value("note").toString().contains(QStringLiteral("읽는 중")), c.reading) << c.what;
        EXPECT_EQ(fx.value("note").toString().contains(QStringLiteral("답하지 않음")),
                  c.roundsGivenUp >= MixerModel::unreadRounds)
            << c.what;
        EXPECT_EQ(fx.contains("unanswered"), c.roundsGivenUp >= MixerModel::unreadRounds) << c.what;
        // Values a connected console left unanswered are asked for again.
        const bool askedAgain = std::any_of(log.asks.begin(), log.asks.end(),
                                            [](const QStringList& a) { return a.contains(QStringLiteral("/fx/2/par/01")); });
        // Asking again needs a known type, missing values and a connected console. It also happens
        // after every round was given up, where "reading" is already false, so a late answer can
        // still be found.
        EXPECT_EQ(askedAgain, c.typeHeard && !c.valuesHeard && c.status == MixerModel::Status::connected) << c.what;
    }
}

// A parameter the console answers with a value it cannot hold is no value
// being read: the reply says what came, and asking again would only wait.
TEST_F(ControlRead, FxDetailTellsAnAnswerOfAnotherKind)
{
    hear("/fx/2/type", OSC::Arg::i(0));
    const int count = int(m->fxType(2)->params.size());
    // With at least three parameters, the second case has the odd one, a read one and one still
    // missing side by side.
    ASSERT_GE(count, 3);
    const struct {
        const char* what;
        int unread; // parameters after the first left without a value
        bool reading;
    } cases[] = {
        { "every other value read", 0, false },
        { "one more still on its way", 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop starts at 2 because the first parameter is the one with the odd answer and is
        // left without a value.
        for (int n = 2; n <= count; ++n) {
            // With unread at 1 this holds for the last parameter alone, with 0 for none.
            // Invalidating also removes the value the first case played in.
            if (n > count - c.unread)
                m->invalidate(FXTable::par(2, n));
            else
                hear(FXTable::par(2, n), OSC::Arg::f(0.5f));
        }
        // The link keeps what came as a text, since the model has no value to store for it. The
        // reply shows it under "answered" while "value" stays "?".
        link->otherKind.insert(FXTable::par(2, 1), QStringLiteral("int 3"));
        const QJsonObject fx = op("fx", { { "slot", 2 } }).value("fx").toObject();
        const QJsonObject first = fx.value("params").toArray().at(0).toObject();
        EXPECT_EQ(first.value("answered"), "int 3");
        EXPECT_EQ(first.value("value"), "?");
        // The odd answer does not count as outstanding, so "reading" depends on the other
        // parameters alone.
        EXPECT_EQ(fx.value("reading").toBool(), c.reading);
        const QString note = fx.value("note").toString();
        EXPECT_TRUE(note.contains(QStringLiteral("/fx/2/par/01"))) << note.toStdString();
        EXPECT_EQ(note.contains(QStringLiteral("읽는 중")), c.reading) << note.toStdString();
    }
}

TEST_F(ControlRead, FxTypeListsFollowTheX32SlotBanks)
{
    rebuild(QStringLiteral("X32"));
    const auto list = [&](int slot) {
        QStringList out;
        for (const QJsonValue& v : server->fxDetail(*m, slot).value("types").toArray())
            out << v.toString();
        return out;
    };
    // Slots count from 1 and the argument of fxTypeNames() from 0, so slot 2 is compared with 1
    // and slot 6 with 5. The two slots lie in different banks, whose lists must differ.
    EXPECT_EQ(list(2), m->profile().fxTypeNames(1));
    EXPECT_EQ(list(6), m->profile().fxTypeNames(5));
    EXPECT_NE(list(2), list(6));
}

TEST_F(ControlRead, FxCatalogueAnswersAskedTypesUpToSix)
{
    // Names are asked in lower case and answered in upper case, and the keys come out sorted.
    QJsonObject cat = server->fxCatalog({ "plat", "dly", "nope" }, *m);
    const QJsonObject params = cat.value("params").toObject();
    EXPECT_EQ(params.keys(), (QStringList { "DLY", "NOPE", "PLAT" }));
    // An unknown name is answered by a single text saying so, not left out. That is why a known
    // type is checked for more than one entry.
    EXPECT_EQ(params.value("NOPE").toArray(), QJsonArray { QStringLiteral("모르는 종류") });
    EXPECT_GT(params.value("PLAT").toArray().size(), 1);
    EXPECT_FALSE(cat.contains("note"));

    // Eight names are asked and the first six answered. Unknown names use up the limit as well,
    // and A7 and A8 are dropped.
    cat = server->fxCatalog({ "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8" }, *m);
    EXPECT_EQ(cat.value("params").toObject().size(), 6);
    EXPECT_FALSE(cat.value("params").toObject().contains("A7"));

    // Without names the reply turns into a listing of types and slots, with a note in place of the
    // parameters.
    cat = server->fxCatalog({}, *m);
    EXPECT_FALSE(cat.contains("params"));
    EXPECT_TRUE(cat.contains("note"));
    EXPECT_TRUE(cat.value("types").isArray());
    EXPECT_EQ(cat.value("slots").toArray().size(), 4);

    rebuild(QStringLiteral("X32"));
    // On the X32 the types are an object with one list per slot bank, where the XR18 gives a
    // single array.
    EXPECT_EQ(server->fxCatalog({}, *m).value("types").toObject().keys(), (QStringList { "1~4", "5~8" }));
}

TEST_F(ControlRead, FxCatalogueSaysWhoUsesASlot)
{
    hear("/fx/1/type", OSC::Arg::i(0));
    // On the XR18 send 7 feeds FX slot 1, so an open send there means the slot is in use. 0.6 is
    // 40 * 0.6 - 30 = -6.0 dB.
    hear("/ch/01/mix/07/level", OSC::Arg::f(0.6f));
    hear("/ch/02/mix/07/level", OSC::Arg::f(0.6f));
    const QJsonArray slotList = server->fxCatalog({}, *m).value("slots").toArray();
    const QJsonObject one = slotList[0].toObject();
    EXPECT_EQ(one.value("free"), false);
    EXPECT_FALSE(one.value("uses").toString().isEmpty());
    // The senders are listed in channel order. Only the start is compared, so further uses may
    // follow.
    EXPECT_TRUE(one.value("uses").toString().startsWith(QStringLiteral("센드 ch1 -6.0 dB · 센드 ch2 -6.0 dB")))
        << one.value("uses").toString().toStdString();
}

} // namespace
