/*
 * Checks what the updater decides before an install: how a manifest is read, which phase a check
 * ends in, when the schedule asks, and what holds an install back. The rule tests run tables of
 * values through the updater's own functions. The fixture tests build a config around a fake
 * server, settings in a temporary folder and a timer moved by hand; they set the manifest's route,
 * start a check or advance the timer, and wait until the phase has left checking. The last test
 * sets up an assistant, a feedback core and an offline session per case and compares the reason
 * given.
 */
#include "updater/Updater.h"

#include "Dorvel/model/RecordingModel.h"
#include "FakeVendorServer.h"
#include "WaitFor.h"
#include "assistant/AIAssistant.h"
#include "environment/OfflineControl.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using Kind = Updater::Phase::Kind;
using Answer = FakeVendorServer::Answer;

// The build is passed as text because the updater reads a number stored as a number as build 0. An
// empty edition is treated as an internal build.
QVariantMap buildInfo(const QString& build, const QString& edition = QString())
{
    return { { "CFBundleShortVersionString", "1.4" }, { "CFBundleVersion", build }, { "DorvelEdition", edition },
             { "CFBundleIdentifier", "cc.ombrett.dorvel" } };
}

// A complete release whose fields `extra` replaces or extends. The short digest is enough here,
// since these tests do not download the archive.
QJsonObject release(qint64 build, const QJsonObject& extra = {})
{
    QJsonObject r { { "version", "1.5" }, { "build", double(build) }, { "url", "https://ombrett.cc/dorvel/download/Dorvel-1.5.tar.gz" },
                    { "sha256", "ab" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// An updater whose manifest comes from a fake server, whose schedule runs
// on a driven timer and whose settings live in a temporary folder.
class UpdaterFixture : public ::testing::Test {
protected:
    FakeVendorServer server;
    ManualClock clock;
    // The timer refers to the clock, and the settings take their path from dir, so clock and dir
    // must stay declared above them.
    ManualTaskTimer timer { clock };
    QTemporaryDir dir;
    QSettings settings { dir.filePath("defaults.ini"), QSettings::IniFormat };
    QNetworkAccessManager network;
    // The environment that the updater sees. It is read through the fixture at the time of the
    // call, so a change made after config() still counts.
    std::map<QByteArray, QString> env;

    Updater::Config config(const QVariantMap& info = buildInfo("10"))
    {
        // Each call puts the test address back, so a test that wants none has to clear env after
        // calling config().
        env["DORVEL_UPDATE_URL"] = server.url("/dorvel/latest.json").toString();
        Updater::Config c;
        c.automated = [] { return false; };
        c.info = info;
        c.environment = [this](const char* name) -> std::optional<QString> {
            const auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional(it->second);
        };
        c.settings = &settings;
        c.timer = &timer;
        c.network = &network;
        c.os = Updater::OSVersion { 2, 36, 0 };
        return c;
    }
    void manifest(const QJsonObject& doc, int status = 200)
    {
        server.routes["dorvel/latest.json"] = Answer::json(doc, status);
    }
    // Waits for a running check to end. If none is running it returns at once, which the schedule
    // test uses for steps where nothing fires.
    void settle(Updater& u)
    {
        ASSERT_TRUE(waitFor([&] { return !u.phase().is(Kind::checking); }));
    }
};

TEST(UpdaterRulesTest, SystemVersionTest)
{
    const Updater::OSVersion v2_36 { 2, 36, 0 };
    const std::tuple<std::optional<QString>, Updater::OSVersion, bool> cases[] = {
        { std::nullopt, v2_36, true },     { QString(), v2_36, true },
        { "2.36", v2_36, true },           { "2", v2_36, true },
        { "2.37", { 2, 36, 9 }, false },   { "2.35.1", v2_36, true },
        { "x.2", { 0, 2, 0 }, true },      { "x.3", { 0, 2, 0 }, false },
        { "99", v2_36, false },            { "2.36.0.7", v2_36, true },
        { "..2", { 2, 0, 0 }, true },
    };
    for (const auto& [minOS, os, ok] : cases) {
        SCOPED_TRACE(minOS.value_or("(none)").toStdString());
        EXPECT_EQ(Updater::osSupports(minOS, os), ok);
    }
}

TEST(UpdaterRulesTest, BuildNumbersAreWholeDecimalTexts)
{
    // A sign is allowed, but a blank, a fraction or a number too large for 64 bits gives 0. So
    // does the integer 57, because the value must be text.
    const std::pair<QVariant, qint64> cases[] = {
        { "57", 57 }, { "+57", 57 }, { "-3", -3 }, { "1.2", 0 }, { "", 0 }, { " 57", 0 },
        { "99999999999999999999", 0 }, { QVariant(57), 0 }, { QVariant(), 0 },
    };
    for (const auto& [text, build] : cases) {
        SCOPED_TRACE(text.toString().toStdString());
        EXPECT_EQ(Updater::buildNumber(text), build);
    }
    Updater::Config c;
    c.info = QVariantMap { { "CFBundleVersion", 57 } };
    // This info has its build as an integer and no version text at all, so both fall back: the
    // build to 0 and the version to "0".
    EXPECT_EQ(Updater(c).currentBuild(), 0);
    EXPECT_EQ(Updater(c).currentVersion(), QStringLiteral("0"));
    c.info = buildInfo("57");
    EXPECT_EQ(Updater(c).userAgent(), QByteArray("Dorvel/1.4 (57)"));
}

TEST(UpdaterRulesTest, ManifestDecoding)
{
    // A manifest without a linux entry is readable and offers nothing, while a linux entry with a
    // missing or mistyped field makes the whole manifest unreadable. Notes and size may be absent
    // but must have the right type when present, and build 11.5 is refused, not rounded.
    const std::tuple<const char*, QByteArray, bool, bool> cases[] = {
        // name, document, readable, has a release
        { "full", QJsonDocument(QJsonObject { { "linux", release(11, QJsonObject { { "notes", QJsonArray { "a", "b" } }, { "size", 10 }, { "minOS", "2.31" }, { "sig", "c2ln" } }) } }).toJson(), true, true },
        { "no linux", R"({"mac": {"version": "1"}})", true, false },
        { "no sha256", QJsonDocument(QJsonObject { { "linux", QJsonObject { { "version", "1" }, { "build", 2 }, { "url", "u" } } } }).toJson(), false, false },
        { "build as text", QJsonDocument(QJsonObject { { "linux", release(11, QJsonObject { { "build", "11" } }) } }).toJson(), false, false },
        { "fractional build", QJsonDocument(QJsonObject { { "linux", release(11, QJsonObject { { "build", 11.5 } }) } }).toJson(), false, false },
        { "note not text", R"({"linux": {"version": "1", "build": 11, "url": "u", "sha256": "a", "notes": [1]}})", false, false },
        { "size as text", QJsonDocument(QJsonObject { { "linux", release(11, QJsonObject { { "size", "10" } }) } }).toJson(), false, false },
        { "not json", "<html>", false, false },
        { "array", "[]", false, false },
    };
    for (const auto& [name, doc, readable, has] : cases) {
        SCOPED_TRACE(name);
        const auto m = Updater::Manifest::decode(doc);
        EXPECT_EQ(m.has_value(), readable);
        if (m) {
            EXPECT_EQ(m->release.has_value(), has);
        }
    }
    // Uses the first case again, so that one must keep its optional fields filled: the round trip
    // through toJson() is meant to bring them back equal.
    const auto full = Updater::Manifest::decode(std::get<1>(cases[0]));
    ASSERT_TRUE(full && full->release);
    EXPECT_EQ(Updater::Release::fromJson(full->release->toJson()), full->release);
    EXPECT_FALSE(full->release->toJson().contains("dmg"));
}

TEST_F(UpdaterFixture, CheckOutcomes)
{
    struct Case {
        const char* name;
        Answer answer;
        bool quiet;
        Updater::Phase phase;
        // Whether latest() holds a release after the check, which is separate from whether that
        // release is offered.
        bool latest;
    };
    // An error status gives this text. An answer that arrives but cannot be read as a manifest
    // gives the one below.
    const QString unreachable = QStringLiteral("업데이트 정보를 못 받았어요");
    const QString internet = QStringLiteral("인터넷 연결을 확인해 주세요");
    // A release that needs a newer system ends as up to date yet is still kept in latest(). A
    // manifest for another system also ends as up to date, but with nothing kept. The same 404 is
    // shown as a failure in a visible check and ends as idle in a quiet one.
    const Case cases[] = {
        { "newer", Answer::json({ { "linux", release(11) } }), false, Updater::Phase::of(Kind::available), true },
        { "same build", Answer::json({ { "linux", release(10) } }), false, Updater::Phase::of(Kind::upToDate), true },
        { "needs a newer system", Answer::json({ { "linux", release(11, QJsonObject { { "minOS", "99" } }) } }), false,
          Updater::Phase::of(Kind::upToDate), true },
        { "supported system", Answer::json({ { "linux", release(11, QJsonObject { { "minOS", "2.36" } }) } }), false,
          Updater::Phase::of(Kind::available), true },
        { "nothing offered", Answer::json({ { "mac", release(99) } }), false, Updater::Phase::of(Kind::upToDate), false },
        { "404 visible", Answer { 404, "{}" }, false, Updater::Phase::failed(unreachable), false },
        { "404 quiet", Answer { 404, "{}" }, true, Updater::Phase::of(Kind::idle), false },
        { "not json", Answer { 200, "<html>" }, false, Updater::Phase::failed(internet), false },
        { "no sha256", Answer::json({ { "linux", QJsonObject { { "version", "1" }, { "build", 11 }, { "url", "u" } } } }),
          false, Updater::Phase::failed(internet), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The updater is new in each case but the settings are shared. Cases that expect no
        // release come after cases that found one, so latest() must not carry over.
        Updater u(config());
        server.routes["dorvel/latest.json"] = c.answer;
        u.check(c.quiet);
        // The phase has to change inside check(), before an answer can arrive; otherwise settle()
        // would return too early.
        EXPECT_TRUE(u.phase().is(Kind::checking));
        settle(u);
        EXPECT_EQ(u.phase(), c.phase);
        EXPECT_EQ(u.latest().has_value(), c.latest);
        // The time of the check is noted when a manifest was read, including one that offers
        // nothing, but not after a visible or a quiet failure.
        EXPECT_EQ(u.checkedAt().has_value(), c.phase.kind != Kind::failed && c.phase.kind != Kind::idle);
    }
    const auto asked = server.requests("dorvel/latest.json");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].header("user-agent"), QByteArray("Dorvel/1.4 (10)"));
}

// A quiet failure takes the phase back to idle without a message but keeps the release found
// earlier. The next good check makes it available again.
TEST_F(UpdaterFixture, QuietFailureKeepsTheRelease)
{
    Updater u(config());
    manifest({ { "linux", release(11) } });
    u.check(false);
    settle(u);
    ASSERT_TRUE(u.phase().is(Kind::available));
    server.routes["dorvel/latest.json"] = Answer { 500, "" };
    u.check(true);
    settle(u);
    EXPECT_TRUE(u.phase().is(Kind::idle));
    EXPECT_TRUE(u.latest());
    manifest({ { "linux", release(11) } });
    u.check(true);
    settle(u);
    EXPECT_TRUE(u.phase().is(Kind::available));
}

TEST_F(UpdaterFixture, ScheduleRunsInPublicBuildsOrWithATestManifest)
{
    const std::tuple<const char*, QVariantMap, bool, bool> cases[] = {
        { "public", buildInfo("10", "public"), false, true },
        { "public with a test manifest", buildInfo("10", "public"), true, true },
        { "internal with a test manifest", buildInfo("10"), true, true },
        { "internal", buildInfo("10"), false, false },
    };
    for (const auto& [name, info, testManifest, started] : cases) {
        SCOPED_TRACE(name);
        auto cfg = config(info);
        // config() has just stored the test address and the updater looks it up through env, so it
        // must be cleared here, after config() and before the updater is built.
        if (!testManifest)
            env.clear();
        // A clock and timer of its own for each case, so that pending() counts what this updater
        // has scheduled and nothing from the cases before.
        ManualClock c;
        ManualTaskTimer t(c);
        cfg.timer = &t;
        Updater u(cfg);
        u.start();
        u.start(); // once per process
        EXPECT_EQ(u.started(), started);
        // Two entries are the first check and the six-hour repeat. A second start() that scheduled
        // again would make it four.
        EXPECT_EQ(t.pending(), started ? 2u : 0u); // nothing fired: no request leaves
    }
}

TEST_F(UpdaterFixture, ScheduleFiresAtEightSecondsAndEverySixHours)
{
    manifest({ { "linux", release(11) } });
    // The second round runs with the switch off. It expects no request at all, so the timers of
    // the first round's updater must have ended with it.
    for (const bool autoCheck : { true, false }) {
        SCOPED_TRACE(autoCheck);
        Updater u(config());
        u.setAutoCheck(autoCheck);
        const size_t before = server.requests("dorvel/latest.json").size();
        // Clock and server log run on through both rounds, so times and counts are taken relative
        // to the start of the round.
        const double t0 = clock.now();
        u.start();
        // Seconds since start(). Six hours are 6 * 3600 = 21600 and count from start(), not from
        // the first check, which would give 21608.
        const std::pair<double, int> steps[] = {
            { 7.9, 0 }, { 8, 1 }, { 21599.9, 1 }, { 21600, 2 }, { 43199.9, 2 }, { 43200, 3 },
        };
        for (const auto& [at, expected] : steps) {
            // advance() takes a step and not a time: going from 7.9 to 8 moves the clock by 0.1.
            timer.advance(t0 + at - clock.now());
            // Lets a check that has just fired finish, so that its request is in the log before it
            // is counted.
            settle(u);
            EXPECT_EQ(int(server.requests("dorvel/latest.json").size() - before), autoCheck ? expected : 0) << at;
        }
        // A visible check runs whatever the switch says.
        u.check(false);
        EXPECT_TRUE(u.phase().is(Kind::checking));
        settle(u);
    }
}

TEST_F(UpdaterFixture, AutomatedRunsNeitherScheduleNorCheck)
{
    auto cfg = config(buildInfo("10", "public"));
    // Takes precedence over the public edition, which would otherwise start the schedule, and over
    // a visible check, which would otherwise enter checking at once.
    cfg.automated = [] { return true; };
    Updater u(cfg);
    u.start();
    EXPECT_FALSE(u.started());
    EXPECT_EQ(timer.pending(), 0u);
    u.check(false);
    EXPECT_TRUE(u.phase().is(Kind::idle));
    EXPECT_TRUE(server.log.empty());
}

TEST_F(UpdaterFixture, AutoCheckIsStoredEvenWhenUnchanged)
{
    {
        Updater u(config());
        EXPECT_TRUE(u.autoCheck());
        EXPECT_FALSE(settings.contains("autoUpdateCheck"));
        // On is already the default, but the choice is written all the same, so the key exists
        // afterwards.
        u.setAutoCheck(true);
        EXPECT_EQ(settings.value("autoUpdateCheck").toBool(), true);
        u.setAutoCheck(false);
    }
    // The first updater is gone by now, so the value can only come from the settings.
    Updater again(config());
    EXPECT_FALSE(again.autoCheck());
    // Text that is neither true nor false leaves the check switched on.
    settings.setValue("autoUpdateCheck", "maybe");
    EXPECT_TRUE(Updater(config()).autoCheck());
}

TEST(UpdaterRulesTest, TestManifestAddressesAreReadOnlyWhenTheyAreAddresses)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        { "http://127.0.0.1:8080/latest.json", true },
        { "not a url", false },
        { "", false },
        { std::nullopt, false },
    };
    for (const auto& [text, present] : cases) {
        Updater::Config c;
        // The init capture gives the function its own copy of the text; before C++20 a structured
        // binding cannot be captured by its plain name.
        c.environment = [text = text](const char*) { return text; };
        EXPECT_EQ(Updater(c).envURL().has_value(), present);
    }
}

// An offline session with unsaved changes, as the shell's control reports it.
class UnsavedOffline final : public OfflineControl {
public:
    int unsaved = 0;
    // The port follows the count: with unsaved changes a session seems to be running, and with
    // none the port is 0.
    uint16_t port() const override { return unsaved ? 5000 : 0; }
    bool demo() const override { return false; }
    bool confirmDiscard(MixerModel&) override { return true; }
    void startDemo(MixerModel&, const std::optional<QString>&) override { }
    int changedCount(MixerModel&) override { return unsaved; }
};

using UpdaterReasonTest = RecordingModel;

TEST_F(UpdaterReasonTest, FirstReasonWins)
{
    const QString feedback = QStringLiteral("Feedback 자동 감지가 켜져 있어요 — 끈 다음 설치해 주세요");
    const QString assistant = QStringLiteral("AI 가 적용 · 확인 중이에요 — 끝난 다음 설치해 주세요");
    // The text contains the number, so the cases that expect it must set unsaved to 3.
    const QString unsaved3 = QStringLiteral("오프라인 문서에 저장 안 한 변경 3개 — 저장한 다음 설치해 주세요");
    struct Case {
        bool fb, aiRunning, aiApplied, sceneLoading;
        int unsaved;
        // Whether unsaved changes are looked at too. The same 3 changes block with true and give
        // no reason with false.
        bool full;
        std::optional<QString> reason;
    };
    // The order is feedback, assistant, unsaved changes. The first case has all three and must
    // name feedback, the second has the last two and must name the assistant.
    const Case cases[] = {
        { true, true, false, false, 3, true, feedback },
        { false, true, false, false, 3, true, assistant },
        { false, false, true, false, 0, true, assistant }, // applied, still being checked
        { false, false, false, false, 3, true, unsaved3 },
        { false, false, false, false, 3, false, std::nullopt },
        { false, false, false, false, 0, true, std::nullopt },
    };
    for (const Case& c : cases) {
        // New objects for each case, so a switch or a pending proposal from one does not reach the
        // next.
        AIAssistant ai(AIAssistant::Options { &clock, false, nullptr, {} });
        FeedbackCore fb(&clock);
        UnsavedOffline offline;
        fb.setEnabled(c.fb);
        ai.setRunning(c.aiRunning);
        // The assistant is not running here. A proposal that is applied and still waiting for its
        // check has to block the install by itself.
        if (c.aiApplied) {
            AIProposal p;
            p.applied = true;
            p.check = AICheck::waiting;
            ai.setPending({ p });
        }
        ASSERT_FALSE(c.sceneLoading);
        offline.unsaved = c.unsaved;
        EXPECT_EQ(Updater::reason(*m, &ai, &fb, &offline, c.full),
                  c.reason ? std::optional(L10n::text(*c.reason)) : std::nullopt);
    }
}

} // namespace
