/*
 * Drives an account object through sign-in, refresh, pack loading, sign-out and restart, against a
 * fake HTTP server and a clock that moves when a test moves it. The fixture hands the account its
 * token store, transport, timer and cache path, then checks what the account reports, what the
 * server logged and what lies in the store and the cache file. Answers arrive through the real
 * event loop while sleeps end on the driven clock, so a ten-minute deadline passes without a
 * ten-minute wait. Accounts made from one fixture share its store and cache, which is how a
 * restart is played.
 */
#include "account/OmbrettAccount.h"

#include "FakeVendorServer.h"
#include "HostileFiles.h"
#include "ScopedEnv.h"
#include "WaitFor.h"
#include "presets/AccountPresetStore.h"
#include "presets/NetworkAccountTransport.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <set>

namespace {

using Answer = FakeVendorServer::Answer;

// A pack as the server would list it. Without a download the key is left out altogether rather
// than set to null, and the cache test expects the same of the file the account writes.
QJsonObject samplePack(const QString& id, bool withDownload)
{
    QJsonObject p { { "packId", id },       { "name", "Church " + id },  { "maker", "Ombrett" },
                    { "version", "1.0" },   { "description", "Hall set" }, { "presetCount", 12 },
                    { "mixers", QJsonArray { "XR18", "X32" } }, { "purchasedAt", 7.5e8 } };
    if (withDownload)
        p.insert("download", QJsonObject { { "url", "https://ombrett.cc/p/" + id }, { "size", 2048 } });
    return p;
}

// A driven timer that also tells when its next wake is due, so a test can
// move the clock exactly to it.
class DueTimer final : public TaskTimer {
public:
    // The inner timer runs on the same clock that the due times are computed from, so advancing it
    // by the distance to the next due time lands exactly on that wake.
    explicit DueTimer(ManualClock& clock) : clock_(clock), inner_(clock) {}
    void after(double seconds, std::function<void()> wake) override
    {
        // Due times are absolute. A sleep of 2 s asked for at 10 is kept as 12, and a negative
        // sleep counts as due now.
        const double due = clock_.now() + std::max(0.0, seconds);
        dues_.insert(due);
        // The wake carries its own due time so that it can strike itself off the list when it
        // runs.
        inner_.after(seconds, [this, due, wake = std::move(wake)] {
            // Erasing through an iterator takes out one entry; erasing by value would also drop
            // other wakes due at the same moment. It happens before wake(), which may ask for the
            // next sleep and must find the list up to date.
            dues_.erase(dues_.find(due));
            wake();
        });
    }
    size_t pending() const { return inner_.pending(); }
    // The set is sorted, so its first entry is the earliest wake; empty when nothing sleeps.
    std::optional<double> nextDue() const
    {
        return dues_.empty() ? std::nullopt : std::optional(*dues_.begin());
    }
    void advance(double dt) { inner_.advance(dt); }

private:
    ManualClock& clock_;
    ManualTaskTimer inner_;
    // A multiset, because two sleeps may end at the same time and each needs its own entry.
    std::multiset<double> dues_;
};

// One account against a fresh fake server, its sleeps and deadline on a
// driven clock, its cache in a temporary folder.
class AccountFixture : public ::testing::Test {
protected:
    // The clock must stay declared before the timer, which takes a reference to it on
    // construction. Accounts get bare pointers to both and a callback into the fixture, so they
    // have to be gone before the fixture is; the tests keep them as locals.
    FakeVendorServer server { "/acct/" };
    ManualClock clock;
    DueTimer timer { clock };
    QTemporaryDir dir;
    // Shared by the accounts a test makes one after another, so a token saved by one is found by
    // the next.
    std::shared_ptr<MemoryTokenStore> store = std::make_shared<MemoryTokenStore>();
    std::shared_ptr<NetworkAccountTransport> transport = std::make_shared<NetworkAccountTransport>();
    std::vector<QUrl> opened;

    // Without a poll interval the account follows the pace the server's start answer names, within
    // its own limits.
    OmbrettAccount::Config config(std::optional<double> pollInterval = std::nullopt)
    {
        OmbrettAccount::Config c;
        c.base = server.base();
        c.store = store;
        c.session = transport;
        c.cachePath = dir.filePath("ombrett-account.json");
        c.deviceName = QStringLiteral("stage-left");
        c.pollInterval = pollInterval;
        c.openURL = [this](const QUrl& url) { opened.push_back(url); };
        c.timer = &timer;
        c.clock = &clock;
        return c;
    }
    std::unique_ptr<OmbrettAccount> make(std::optional<double> pollInterval = std::nullopt)
    {
        return std::make_unique<OmbrettAccount>(config(pollInterval));
    }

    // Runs the sign-in: answers arrive from the server, sleeps end when the
    // driven clock reaches them. Stops when `until` holds or the attempt ends.
    bool drive(OmbrettAccount& a, const std::function<bool()>& until = {})
    {
        // Having no sleep pending is not enough to call the attempt over: while a request is out
        // nothing sleeps either, but the account is still starting or still shows its code.
        auto idle = [&] { return !a.starting() && !a.linkCode() && timer.pending() == 0; };
        auto reached = [&] { return until && until(); };
        // The bound stops an attempt that never settles. It leaves ample room for the longest case
        // here, which takes 303 polls with one sleep before each.
        for (int turn = 0; turn < 5000; ++turn) {
            if (reached())
                return true;
            // Lets the real event loop deliver answers until the account goes to sleep again. The
            // driven clock stands still meanwhile, so network time does not eat into the sign-in
            // deadline.
            watchFor(300, [&] { return timer.pending() > 0 || reached(); });
            if (reached())
                return true;
            // Jumps to the earliest wake and no further. A larger step would make polls late and
            // spoil the exact counts and times the pace test expects.
            if (const auto due = timer.nextDue())
                timer.advance(*due - clock.now());
            else if (idle())
                return !until;
        }
        return false;
    }

    // A failed ASSERT leaves this helper but not the test that called it; the failure is recorded
    // and the caller goes on.
    void run(GuiTask<void> task)
    {
        bool done = false;
        startTask(std::move(task), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }

    // Signs in through the fake server and waits for the packs.
    void signIn(OmbrettAccount& a)
    {
        a.startLink();
        // The account counts as signed in as soon as the token is stored, before the profile and
        // packs are read. Waiting for the approval page to be cleared and the packs to be loaded
        // makes sure that no sign-in request is still out when the test goes on.
        ASSERT_TRUE(drive(a, [&] { return a.signedIn() && !a.starting() && !a.linkCode() && !a.verifyURL()
                                       && !a.packsLoading() && a.packsLoadedAt(); }));
    }

    // A missing or unreadable file gives an empty object. That differs from the cleared cache,
    // which is an object with an empty "packs" list, so the tests can tell a file that was emptied
    // from one that is not there.
    QJsonObject cacheFile() const
    {
        QFile f(dir.filePath("ombrett-account.json"));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
};

TEST(OmbrettAccountBaseTest, OnlyPlainHttpOnThisMachineIsLocal)
{
    const std::pair<const char*, bool> cases[] = {
        { "http://127.0.0.1:8080/acct/", true }, { "http://localhost/", true },
        { "https://127.0.0.1:8080/", false },    { "http://127.0.0.2/", false },
        { "http://127.0.0.1.example/", false },  { "http://example.com/", false },
        { "127.0.0.1:8080", false },             { "", false },
    };
    for (const auto& [text, local] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(OmbrettAccount::isLocal(QUrl(QString::fromLatin1(text))), local);
    }
}

TEST(OmbrettAccountBaseTest, TestRunUsesOnlyALocalFakeServer)
{
    // This process is a test run: the environment may only name a local server.
    const std::pair<std::optional<QByteArray>, std::optional<QString>> cases[] = {
        { QByteArray("http://127.0.0.1:5999/acct/"), QStringLiteral("http://127.0.0.1:5999/acct/") },
        { QByteArray("http://localhost:1/"), QStringLiteral("http://localhost:1/") },
        { QByteArray("https://127.0.0.1:5999/"), std::nullopt },
        { QByteArray("http://127.0.0.2:5999/"), std::nullopt },
        { QByteArray("http://ombrett.cc/"), std::nullopt },
        { QByteArray("http://[::1"), std::nullopt },
        { std::nullopt, std::nullopt },
    };
    // A refused or absent address leaves the account without a base, and so unavailable, instead
    // of falling back to a public one. The address that does not parse goes the same way.
    for (const auto& [env, base] : cases) {
        SCOPED_TRACE(env.value_or("(absent)").constData());
        ScopedEnv scoped("DORVEL_ACCOUNT_BASE", env);
        const auto account = OmbrettAccount::live();
        EXPECT_EQ(account->available(), base.has_value());
        if (base) {
            EXPECT_EQ(account->base()->toString(), *base);
        }
        EXPECT_FALSE(account->signedIn());
        EXPECT_TRUE(account->deviceName().contains(QStringLiteral("Dorvel")));
    }
}

// The display name is the first of nickname, name and email that is present, even if it is empty.
// Device names are cut to 80 characters.
TEST(OmbrettAccountBaseTest, NamesAndDeviceNameFollowTheirRules)
{
    struct Case {
        std::optional<QString> nickname, google, email, expected;
    };
    const Case cases[] = {
        { "ana", "Ana Kim", "a@x.kr", "ana" },
        { "", "Ana Kim", "a@x.kr", "" }, // an empty nickname is still a nickname
        { std::nullopt, "Ana Kim", "a@x.kr", "Ana Kim" },
        { std::nullopt, std::nullopt, "a@x.kr", "a@x.kr" },
        { std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        FakeVendorServer server;
        QJsonObject profile { { "accountId", 7 } };
        if (c.nickname)
            profile.insert("nickname", *c.nickname);
        if (c.google)
            profile.insert("name", *c.google);
        if (c.email)
            profile.insert("email", *c.email);
        server.profile = profile;
        OmbrettAccount::Config config;
        config.base = server.base();
        // With a token already in the store the account starts out linked, so refresh() can read
        // the profile without a sign-in.
        config.store = std::make_shared<MemoryTokenStore>(QStringLiteral("dvl_fake-token-1"));
        config.session = std::make_shared<NetworkAccountTransport>();
        OmbrettAccount account(config);
        bool done = false;
        startTask(account.refresh(), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(account.displayName(), c.expected);
    }

    const QString long90 = QString(90, QLatin1Char('a'));
    EXPECT_EQ(OmbrettAccount::clippedDeviceName(long90).size(), 80);
    // Characters, not code units: a flag is one character of four units.
    const QString flags = QString(85, QLatin1Char('b')).prepend(QStringLiteral("\U0001F1F0\U0001F1F7"));
    // The input is 86 characters long. The 80 that stay are the flag with its four code units and
    // 79 letters, 83 units in all; cutting at 80 units would lose three letters too many.
    EXPECT_EQ(OmbrettAccount::clippedDeviceName(flags), flags.left(4 + 79));
}

// The server may choose the page the browser opens, but only with the scheme and host of the
// account's base address; the port may differ. Everything else falls back to the link page under
// the base, and the sign-in still goes on.
TEST_F(AccountFixture, ApprovalPageStaysOnTheAccountSite)
{
    const QString link = server.base().toString() + QStringLiteral("ko/app/link");
    const QString port = QString::number(server.port());
    const std::pair<QJsonValue, QString> cases[] = {
        { QJsonValue(), link },
        { QJsonValue("http://127.0.0.1:" + port + "/acct/approve?c=1"), "http://127.0.0.1:" + port + "/acct/approve?c=1" },
        { QJsonValue("http://127.0.0.1:1/elsewhere"), "http://127.0.0.1:1/elsewhere" }, // host and scheme only
        { QJsonValue("https://127.0.0.1:" + port + "/approve"), link },
        { QJsonValue("http://evil.example/approve"), link },
        { QJsonValue("not a url at all"), link },
        { QJsonValue(17), link },
    };
    for (const auto& [verify, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        QJsonObject start { { "userCode", "CODE-1" }, { "deviceCode", "dev" } };
        if (!verify.isUndefined())
            start.insert("verifyUrl", verify);
        server.startAnswer = start;
        auto account = make();
        // The list belongs to the fixture, so pages opened in earlier cases would upset the count
        // below.
        opened.clear();
        account->startLink();
        EXPECT_TRUE(account->starting());
        ASSERT_TRUE(waitFor([&] { return account->linkCode().has_value(); }));
        EXPECT_EQ(account->linkCode(), QStringLiteral("CODE-1"));
        EXPECT_FALSE(account->starting());
        ASSERT_TRUE(account->verifyURL());
        EXPECT_EQ(account->verifyURL()->toString(), expected);
        // The page is opened once, by the account itself, and is the same one it reports for the
        // user to open again.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], *account->verifyURL());
        account->cancelLink();
    }
    EXPECT_EQ(server.requests("api/app/device/start").front().json().value("deviceName").toString(),
              QStringLiteral("stage-left"));
    EXPECT_EQ(server.requests("api/app/device/start").front().json().value("app").toString(), QStringLiteral("dorvel"));
}

// The account sleeps before each poll and gives up 5 s after the lifetime the server states. With
// 2 s and 600 s that makes polls at 2, 4 and so on to 604, which is 302, and a last one at 605
// after a shortened sleep.
TEST_F(AccountFixture, PollsAtTheChosenPaceUntilTheDeadline)
{
    struct Case {
        QJsonValue interval, expiresIn;
        std::optional<double> configured;
        int polls;
        double elapsed;
    };
    // In the third case 0.2 s is raised to 1 s, and 10 + 5 s gives 15 polls. The configured 0.5 s
    // is not raised: 4 + 5 s holds 18 of them. Without a usable number the pace is 2 s, so 9 + 5 s
    // gives 7.
    const Case cases[] = {
        { QJsonValue(), QJsonValue(), std::nullopt, 303, 605 },   // 2 s, 600 + 5 s; the last sleep is cut to 1 s
        { QJsonValue(), 600, std::nullopt, 303, 605 },
        { 0.2, 10, std::nullopt, 15, 15 },                        // at least 1 s apart
        { 3600, 60, std::nullopt, 3, 65 },                        // at most 30 s apart: 30, 60, 65
        { 5, 4, 0.5, 18, 9 },                                     // a configured pace wins
        { "fast", 9, std::nullopt, 7, 14 },                       // not a number: 2 s
    };
    // Zero keeps the fake server from approving however often it is asked, so each attempt runs
    // into its deadline.
    server.approveAfterPolls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.polls);
        QJsonObject start { { "userCode", "C" }, { "deviceCode", "D" } };
        if (!c.interval.isUndefined())
            start.insert("interval", c.interval);
        if (!c.expiresIn.isUndefined())
            start.insert("expiresIn", c.expiresIn);
        server.startAnswer = start;
        server.polls = 0;
        auto account = make(c.configured);
        account->startLink();
        ASSERT_TRUE(waitFor([&] { return account->linkCode().has_value(); }));
        // Time is measured from the moment the code is shown. The driven clock moves only inside
        // drive(), so the difference is exactly the sum of the sleeps.
        const double opened = clock.now();
        ASSERT_TRUE(drive(*account));
        EXPECT_EQ(server.polls, c.polls);
        EXPECT_DOUBLE_EQ(clock.now() - opened, c.elapsed);
        EXPECT_EQ(account->error(), QStringLiteral("로그인 시간이 지났습니다. 다시 눌러 주세요"));
        EXPECT_FALSE(account->signedIn());
        EXPECT_FALSE(account->linkCode());
        EXPECT_FALSE(account->verifyURL());
    }
}

// Each case spoils one step of the sign-in. Whatever the step, the account must come back to rest
// with a message, no code or page left over and no token stored.
TEST_F(AccountFixture, FailedSignInsSayWhyAndStoreNothing)
{
    struct Case {
        const char* name;
        QByteArray path;
        std::optional<Answer> answer; // none: the server is gone
        QString error;
    };
    // The redirect is reported as an error by its own number, which shows that it is not followed.
    // A token is accepted only as text of the expected form: "abc_123" lacks the "dvl_" that the
    // accepted tokens here begin with.
    const Case cases[] = {
        { "no user code", "api/app/device/start", Answer::json({ { "deviceCode", "d" } }), "로그인을 시작하지 못했습니다" },
        { "no device code", "api/app/device/start", Answer::json({ { "userCode", "u" } }), "로그인을 시작하지 못했습니다" },
        { "start not json", "api/app/device/start", Answer { 200, "<html>" }, "로그인을 시작하지 못했습니다" },
        { "start refused", "api/app/device/start", Answer { 503, "{}" }, "옴브렛 서버 오류 503" },
        { "poll too many", "api/app/device/poll", Answer { 429, "{}" }, "잠시 뒤 다시 시도하세요 (요청이 많음)" },
        { "poll broken", "api/app/device/poll", Answer { 500, "{}" }, "옴브렛 서버 오류 500" },
        { "poll 401", "api/app/device/poll", Answer { 401, "{}" }, "옴브렛 계정 연결이 끊겼습니다" },
        { "poll redirected", "api/app/device/poll", Answer { 302, "", { { "Location", "http://127.0.0.2/x" } } },
          "옴브렛 서버 오류 302" },
        { "expired", "api/app/device/poll", Answer::json({ { "status", "expired" } }),
          "로그인 시간이 지났습니다. 다시 눌러 주세요" },
        { "approved without token", "api/app/device/poll", Answer::json({ { "status", "approved" } }),
          "로그인 응답이 이상합니다" },
        { "foreign token", "api/app/device/poll",
          Answer::json({ { "status", "approved" }, { "token", "abc_123" } }), "로그인 응답이 이상합니다" },
        { "token not text", "api/app/device/poll", Answer::json({ { "status", "approved" }, { "token", 5 } }),
          "로그인 응답이 이상합니다" },
        { "no server", "", std::nullopt, "옴브렛 서버에 연결하지 못했습니다 (인터넷 확인)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OmbrettAccount> account;
        if (c.answer) {
            // Only the named path is scripted. In the poll cases the start request gets its usual
            // answer, so the attempt reaches the step under test.
            server.script[c.path] = { *c.answer };
            account = make();
        } else {
            FakeVendorServer gone;
            auto cfg = config();
            // The address is taken while the server still listens, so it names a port that was
            // real and has nobody behind it once the block ends.
            cfg.base = gone.base();
            account = std::make_unique<OmbrettAccount>(cfg);
        } // `gone` stops listening here
        account->startLink();
        ASSERT_TRUE(drive(*account));
        EXPECT_EQ(account->error(), c.error);
        EXPECT_FALSE(account->signedIn());
        // The store is shared by all cases, so a token left by an earlier one would show here as
        // well.
        EXPECT_FALSE(store->read());
        EXPECT_FALSE(account->starting());
        EXPECT_FALSE(account->linkCode());
        EXPECT_FALSE(account->verifyURL());
        server.script.clear();
    }
}

// A cancelled attempt must leave no message and no later effect, whether it was asleep between
// polls or waiting for the start answer.
TEST_F(AccountFixture, CancelIsQuietAndAFreshStartBeginsAgain)
{
    server.approveAfterPolls = 0;
    auto account = make();
    account->startLink();
    account->startLink(); // already starting: nothing more
    ASSERT_TRUE(waitFor([&] { return account->linkCode().has_value(); }));
    account->startLink(); // a code is shown: nothing more
    EXPECT_EQ(server.requests("api/app/device/start").size(), 1u);

    account->cancelLink();
    EXPECT_FALSE(account->starting());
    EXPECT_FALSE(account->linkCode());
    EXPECT_FALSE(account->verifyURL());
    // Moves well past the sleep before the first poll. If cancelling left that sleep able to go
    // on, a poll would reach the server in the short watch that follows.
    timer.advance(60);
    watchFor(100);
    EXPECT_EQ(server.polls, 0);
    EXPECT_FALSE(account->error());

    // Cancelled while the start request is out: its answer changes nothing.
    server.held.insert("api/app/device/start");
    account->startLink();
    ASSERT_TRUE(waitFor([&] { return server.waiting() == 1; }));
    account->cancelLink();
    server.release();
    watchFor(100);
    EXPECT_FALSE(account->linkCode());
    EXPECT_FALSE(account->error());
    EXPECT_EQ(timer.pending(), 0u);

    server.held.clear();
    server.approveAfterPolls = 2;
    server.polls = 0;
    signIn(*account);
    // Three starts in all: the first, the one cancelled while its request was out, and this one.
    // The repeated calls further up added none.
    EXPECT_EQ(server.requests("api/app/device/start").size(), 3u);
    EXPECT_FALSE(account->error());
}

// The fake server is running but the account is not told of it, so its empty log proves that
// neither startLink() nor refresh() sent anything.
TEST_F(AccountFixture, NoAccountServerStartsNothing)
{
    auto cfg = config();
    cfg.base.reset();
    store->save(QStringLiteral("dvl_kept"));
    OmbrettAccount account(cfg);
    EXPECT_FALSE(account.signedIn()); // the stored token is not even read
    account.startLink();
    EXPECT_FALSE(account.starting());
    EXPECT_FALSE(account.error());
    run(account.refresh());
    EXPECT_TRUE(server.log.empty());
}

// Holding back the profile answer freezes the sign-in between storing the token and finishing, so
// that the state in between can be looked at.
TEST_F(AccountFixture, ApprovalStoresTheTokenBeforeTheProfileIsRead)
{
    server.approveAfterPolls = 3;
    server.packs = QJsonArray { samplePack("p1", true), samplePack("p2", false) };
    server.held.insert("api/app/me");
    auto account = make();
    account->startLink();
    ASSERT_TRUE(drive(*account, [&] { return server.waiting() == 1; }));
    EXPECT_EQ(server.polls, 3);
    // Finishing: linked, the code gone, the approval page still known.
    EXPECT_EQ(store->read(), QStringLiteral("dvl_fake-token-1"));
    EXPECT_TRUE(account->signedIn());
    EXPECT_FALSE(account->linkCode());
    EXPECT_TRUE(account->verifyURL());
    EXPECT_EQ(server.requests("api/app/me").front().header("authorization"), QByteArray("Bearer dvl_fake-token-1"));
    // Polls are made before there is a token to send; they identify the attempt in other ways and
    // must carry no authorization.
    for (const auto& r : server.requests("api/app/device/poll"))
        EXPECT_TRUE(r.header("authorization").isEmpty());

    server.release();
    // The approval page is dropped only when finishing is complete, so its absence is part of the
    // wait.
    ASSERT_TRUE(waitFor([&] { return account->packsLoadedAt().has_value() && !account->verifyURL(); }));
    EXPECT_EQ(account->accountId(), 42);
    EXPECT_EQ(account->displayName(), QStringLiteral("ana"));
    EXPECT_TRUE(account->syncedAt());
    ASSERT_EQ(account->myPacks().size(), 2u);
    EXPECT_EQ(account->myPacks()[0].packId, QStringLiteral("p1"));
    EXPECT_EQ(account->myPacks()[0].download->size, 2048);
    EXPECT_FALSE(account->myPacks()[1].download);
    EXPECT_FALSE(account->error());
    // The preset store learns its owner from the profile's account id.
    EXPECT_EQ(account->presets().ownerId(), 42);
}

// A 401 means the token is no longer good, so token, profile, packs and cache all go. refresh()
// explains this to the user, while loadPacks() drops the link without a message.
TEST_F(AccountFixture, UnauthorisedAnswersDropTheLink)
{
    struct Case {
        QByteArray path;
        std::optional<QString> error;
    };
    const Case cases[] = {
        { "api/app/me", QStringLiteral("옴브렛 계정 연결이 끊겼습니다 (마이페이지에서 끊었거나 오래 안 씀). 다시 로그인하세요") },
        { "api/app/dorvel/packs", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.constData());
        server.polls = 0;
        auto account = make();
        signIn(*account);
        // Scripted after the sign-in, which asks for the same paths and has to succeed first.
        server.script[c.path] = { Answer { 401, "{}" } };
        run(c.path == "api/app/me" ? account->refresh() : account->loadPacks());
        EXPECT_FALSE(account->signedIn());
        EXPECT_FALSE(store->read());
        EXPECT_EQ(account->error(), c.error);
        EXPECT_TRUE(account->myPacks().empty());
        EXPECT_FALSE(account->displayName());
        EXPECT_FALSE(account->packsLoading());
        // The cache is overwritten with an empty list, not deleted, so no personal data is left in
        // it.
        EXPECT_EQ(cacheFile(), QJsonObject({ { "packs", QJsonArray() } }));
    }
}

// Only a 401 ends the link. A bad list or a server error keeps what was last known on show.
TEST_F(AccountFixture, FailuresWithoutAnswerKeepTheLastValues)
{
    server.packs = QJsonArray { samplePack("p1", false) };
    auto account = make();
    signIn(*account);
    const QString name = *account->displayName();

    // This pack has an id and nothing else. The list is refused as a whole, so the pack from the
    // sign-in stays.
    server.script["api/app/dorvel/packs"] = { Answer::json({ { "packs", QJsonArray { QJsonObject { { "packId", "x" } } } } }) };
    run(account->loadPacks()); // a list that does not decode
    EXPECT_TRUE(account->offline());
    EXPECT_EQ(account->myPacks().size(), 1u);
    EXPECT_FALSE(account->packsLoading());

    server.script["api/app/me"] = { Answer { 502, "{}" } };
    run(account->refresh());
    EXPECT_EQ(account->error(), QStringLiteral("옴브렛 서버 오류 502"));
    EXPECT_EQ(account->displayName(), name);
    // The scripted 502 was used up by the call before, so this one gets the usual profile and
    // clears the message.
    run(account->refresh());
    EXPECT_FALSE(account->error());
    EXPECT_FALSE(account->offline());
}

// Two answers are still out when the user signs out. When they arrive they belong to a link that
// is gone, and must neither bring its data back nor show an error.
TEST_F(AccountFixture, AnswersForAnEarlierLinkChangeNothing)
{
    auto account = make();
    signIn(*account);
    server.held = { "api/app/me", "api/app/dorvel/packs" };
    bool refreshed = false, loaded = false;
    startTask(account->refresh(), [&] { refreshed = true; });
    startTask(account->loadPacks(), [&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return server.waiting() == 2; }));
    EXPECT_TRUE(account->packsLoading());
    run(account->loadPacks()); // one load at a time: returns at once
    // One request came from the sign-in and one from the load still held back; the second
    // loadPacks() sent none.
    EXPECT_EQ(server.requests("api/app/dorvel/packs").size(), 2u);

    server.held.clear();
    run(account->signOut());
    server.release();
    // Both tasks still have to finish, although their answers are thrown away.
    ASSERT_TRUE(waitFor([&] { return refreshed && loaded; }));
    EXPECT_FALSE(account->signedIn());
    EXPECT_FALSE(account->displayName());
    EXPECT_FALSE(account->accountId());
    EXPECT_FALSE(account->syncedAt());
    EXPECT_FALSE(account->offline());
    EXPECT_FALSE(account->error());
    EXPECT_FALSE(account->packsLoading());
}

// Signing out must take effect here even if the server is slow or away, so the local state is
// checked while the logout request is held back.
TEST_F(AccountFixture, SignOutForgetsHereFirstThenTellsTheServer)
{
    auto account = make();
    signIn(*account);
    server.held.insert("api/app/logout");
    bool done = false;
    startTask(account->signOut(), [&] { done = true; });
    // Before the server has heard anything.
    EXPECT_FALSE(account->signedIn());
    // Nothing has been waited for since startTask(), so the token and the cache were cleared
    // before the task first gave way.
    EXPECT_FALSE(store->read());
    EXPECT_EQ(cacheFile(), QJsonObject({ { "packs", QJsonArray() } }));
    ASSERT_TRUE(waitFor([&] { return server.waiting() == 1; }));
    const auto logout = server.requests("api/app/logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].method, QByteArray("POST"));
    // The request still carries the token although the store is already empty; it has to be picked
    // up before the store is cleared.
    EXPECT_EQ(logout[0].header("authorization"), QByteArray("Bearer dvl_fake-token-1"));
    EXPECT_TRUE(logout[0].body.isEmpty());
    EXPECT_TRUE(logout[0].header("content-type").isEmpty());
    server.release();
    ASSERT_TRUE(waitFor([&] { return done; }));

    // Signed out already, or no network: nothing sent, nothing shown.
    const size_t before = server.log.size();
    run(account->signOut());
    EXPECT_EQ(server.log.size(), before);
    EXPECT_FALSE(account->error());
}

TEST_F(AccountFixture, CacheRoundTripsAndIsTheOwnersAlone)
{
    server.packs = QJsonArray { samplePack("p1", true), samplePack("p2", false) };
    {
        // The first account is destroyed at the end of this block, so what the next one shows can
        // only come from the store and the file.
        auto account = make();
        signIn(*account);
    }
    const QString path = dir.filePath("ombrett-account.json");
    // Masks out everything but group and other access; nothing may be left.
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                           | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QJsonObject written = cacheFile();
    EXPECT_FALSE(written.value("packs").toArray()[1].toObject().contains("download"));
    // The token belongs in the token store alone and must not leak into this plain file.
    EXPECT_FALSE(written.contains("token"));

    // A new run, still linked, offline: the last known values come back.
    auto restored = make();
    EXPECT_TRUE(restored->signedIn());
    EXPECT_EQ(restored->accountId(), 42);
    EXPECT_EQ(restored->displayName(), QStringLiteral("ana"));
    EXPECT_EQ(restored->email(), QStringLiteral("ana@example.com"));
    ASSERT_EQ(restored->myPacks().size(), 2u);
    EXPECT_EQ(restored->myPacks()[0], OmbrettAccount::Pack::fromJson(samplePack("p1", true)));
    EXPECT_TRUE(restored->syncedAt());
    // The restored packs are there, but the load time stays empty because this run has not fetched
    // a list yet.
    EXPECT_FALSE(restored->packsLoadedAt());
    restored.reset();

    // One pack without "presetCount" spoils the whole cache.
    QJsonObject broken = written;
    QJsonArray packs = broken.value("packs").toArray();
    QJsonObject p = packs[0].toObject();
    p.remove("presetCount");
    // Qt's JSON values are copies, so the changed pack has to be put back into the array and the
    // array into the object.
    packs[0] = p;
    broken.insert("packs", packs);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(broken).toJson());
    }
    auto ignored = make();
    // The link rests on the token, not on the cache, so a spoiled file costs the remembered values
    // but does not sign the user out.
    EXPECT_TRUE(ignored->signedIn());
    EXPECT_FALSE(ignored->displayName());
    EXPECT_TRUE(ignored->myPacks().empty());
    ignored.reset();

    // A cache without a token is not read.
    store->remove();
    auto signedOut = make();
    EXPECT_FALSE(signedOut->signedIn());
    EXPECT_TRUE(signedOut->myPacks().empty());
}

TEST_F(AccountFixture, AHostileCacheIsPassedOverAtOnce)
{
    // Linked, so the cache would be read; whatever lies at its path instead
    // of a cache file is passed over without waiting or growing memory.
    store->save(QStringLiteral("dvl_fake-token-1"));
    HostileFiles files;
    // The email serves as the mark: it is present only if this cache was really read.
    const QByteArray cached = R"({"accountId": 42, "email": "ana@example.com", "packs": []})";
    struct Case {
        const char* name;
        QString path;
        bool restored;
    };
    const Case cases[] = {
        { "missing", files.missing(), false },
        { "folder", files.folder(), false },
        { "endless device", HostileFiles::endless(), false },
        { "100 MB", files.huge(), false },
        { "not JSON", files.bytes(QStringLiteral("garbage"), "{\"packs\": ["), false },
        { "a cache", files.bytes(QStringLiteral("cache"), cached), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmbrettAccount::Config cfg = config();
        cfg.cachePath = c.path;
        OmbrettAccount account(std::move(cfg));
        // Holds in each case, since the token comes from the store whatever lies at the cache
        // path.
        EXPECT_TRUE(account.signedIn());
        EXPECT_EQ(account.email().has_value(), c.restored);
    }

    // Opening a pipe for reading normally blocks until somebody opens the other end. It is kept
    // out of the table so that it can run under a time limit, where a hang fails the test instead
    // of stopping the whole run.
    const QString fifo = files.fifo();
    HostileFiles::withinTime(fifo, [&] {
        OmbrettAccount::Config cfg = config();
        cfg.cachePath = fifo;
        OmbrettAccount account(std::move(cfg));
        EXPECT_TRUE(account.signedIn());
        EXPECT_FALSE(account.email());
    });
}

TEST_F(AccountFixture, PresetStoreAsksWithTheTokenOnlyWhileLinked)
{
    // A 404 is enough here: the callback has to come in any case, and the test looks at the
    // request, not at the presets.
    server.routes["api/app/dorvel/presets"] = Answer { 404, "{}" };
    auto account = make();
    signIn(*account);
    bool done = false;
    account->presets().refresh([&](const auto&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    auto asked = server.requests("api/app/dorvel/presets");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, QByteArray("GET"));
    EXPECT_EQ(asked[0].header("authorization"), QByteArray("Bearer dvl_fake-token-1"));

    run(account->signOut());
    done = false;
    account->presets().refresh([&](const auto&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    // The callback came although nothing was asked: the count is still the one request from before
    // the sign-out.
    EXPECT_EQ(server.requests("api/app/dorvel/presets").size(), 1u);
    EXPECT_FALSE(account->presets().ownerId());
}

TEST(KeychainTokenStoreTest, RoundTripWhereASecretServiceRuns)
{
    KeychainTokenStore keychain(QStringLiteral("kr.tallowbeck.dorvel.ombrett.test"), QStringLiteral("app-token"),
                                std::chrono::seconds(3));
    keychain.save(QStringLiteral("dvl_round-trip"));
    // Saving reports nothing here, so reading the value back is how the test learns whether a
    // secret service is there at all.
    const auto read = keychain.read();
    if (!read)
        GTEST_SKIP() << "no secret service on this machine";
    EXPECT_EQ(*read, QStringLiteral("dvl_round-trip"));
    // Also clears the entry from the user's real secret service, so that a run leaves nothing
    // behind.
    keychain.remove();
    EXPECT_FALSE(keychain.read());
}

} // namespace
