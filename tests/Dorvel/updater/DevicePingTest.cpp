/*
 * Checks the device ping against a local server: the date, tag and body rules first, then whole
 * sends with their receipts, device id and eligibility. DevicePing takes its inputs from one
 * static set of seams, which the fixture fills before each of its tests and resets after. A test
 * changes a fixture value, sends, waits until sending ends, then reads the server's request list
 * and the stored settings. The first two tests call plain functions and need no fixture.
 */
#include "updater/DevicePing.h"

#include "FakeVendorServer.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The ping's world: a public build, settings in a temporary folder, a fake
// server for the endpoint and a chosen moment.
class PingFixture : public ::testing::Test {
protected:
    FakeVendorServer server;
    // Declared before the settings, whose initialisers ask it for paths; it is also destroyed
    // after them.
    QTemporaryDir dir;
    QSettings defaults { dir.filePath("defaults.ini"), QSettings::IniFormat };
    QSettings prefs { dir.filePath("prefs.ini"), QSettings::IniFormat };
    QNetworkAccessManager network;
    QDateTime now = QDateTime(QDate(2026, 11, 2), QTime(3, 0), Qt::UTC);
    QString version = QStringLiteral("1.4");
    bool automated = false;
    QString edition = QStringLiteral("public");

    void SetUp() override
    {
        auto& s = DevicePing::seams();
        s.automated = [this] { return automated; };
        s.info = std::nullopt;
        s.defaults = &defaults;
        s.preferences = &prefs;
        s.now = [this] { return now; };
        s.os = Updater::OSVersion { 2, 36, 1 };
        s.network = &network;
        s.endpoint = server.url("/dorvel/ping");
        refreshInfo();
        server.routes["dorvel/ping"] = FakeVendorServer::Answer { 204 };
    }
    // The seams hold pointers and lambdas into this fixture, so they must not outlast it.
    void TearDown() override { DevicePing::seams() = DevicePing::Seams {}; }
    // The info map is a snapshot: after changing version or edition, call this again. The moment
    // and the automated flag are read through lambdas and take effect at once.
    void refreshInfo()
    {
        DevicePing::seams().info = QVariantMap { { "CFBundleShortVersionString", version }, { "CFBundleVersion", "57" },
                                                 { "DorvelEdition", edition }, { "CFBundleIdentifier", "cc.ombrett.dorvel" } };
    }
    size_t pings() { return server.requests("dorvel/ping").size(); }
    // Also fits a send that makes no request, since sending is then already false.
    void sendAndSettle()
    {
        DevicePing::send();
        ASSERT_TRUE(waitFor([] { return !DevicePing::sending(); }));
    }
};

TEST(DevicePingRulesTest, SeoulDateSwitchesAtSeoulMidnight)
{
    // Seoul is nine hours ahead of UTC, so 14:59:59 is 23:59:59 there and one second later is the
    // next day.
    EXPECT_EQ(DevicePing::today(QDateTime(QDate(2026, 11, 1), QTime(14, 59, 59), Qt::UTC)), QStringLiteral("2026-11-01"));
    EXPECT_EQ(DevicePing::today(QDateTime(QDate(2026, 11, 1), QTime(15, 0, 0), Qt::UTC)), QStringLiteral("2026-11-02"));
}

TEST(DevicePingRulesTest, TaggingAndBody)
{
    const QString d = QStringLiteral("3f2a9c1e-0000-4000-8000-000000000000");
    // Only the first address gains a device segment; one already tagged, another host and another
    // path come back unchanged.
    const std::pair<QString, QString> cases[] = {
        { "https://ombrett.cc/dorvel/download/Dorvel-1.5.tar.gz", "https://ombrett.cc/dorvel/download/d/" + d + "/Dorvel-1.5.tar.gz" },
        { "https://ombrett.cc/dorvel/download/d/x/Dorvel-1.5.tar.gz", "https://ombrett.cc/dorvel/download/d/x/Dorvel-1.5.tar.gz" },
        { "https://other.example/dorvel/download/a", "https://other.example/dorvel/download/a" },
        { "https://ombrett.cc/other/a", "https://ombrett.cc/other/a" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DevicePing::tagged(in, d), out);
    const QJsonObject body = DevicePing::body(d, "1.4", Updater::OSVersion { 2, 36, 1 });
    EXPECT_EQ(body, QJsonObject({ { "device", d }, { "platform", "linux" }, { "version", "1.4" }, { "os", "2.36" } }));
}

TEST_F(PingFixture, SharingRuleByChoiceAndDate)
{
    const QDateTime before = QDateTime(QDate(2026, 11, 1), QTime(14, 0), Qt::UTC); // 23:00 in Seoul
    const QDateTime from = QDateTime(QDate(2026, 11, 1), QTime(15, 0), Qt::UTC);   // midnight in Seoul
    // Without a stored choice the date decides; a stored choice wins on either side of it.
    const std::tuple<std::optional<bool>, QDateTime, bool> cases[] = {
        { std::nullopt, before, false }, { std::nullopt, from, true },
        { false, from, false },          { true, before, true },
    };
    for (const auto& [choice, at, on] : cases) {
        prefs.clear();
        if (choice)
            prefs.setValue("deviceStatisticsSharing", *choice);
        now = at;
        EXPECT_EQ(DevicePing::sharing(), on);
        EXPECT_EQ(DevicePing::tagged("https://ombrett.cc/dorvel/download/a").contains("/d/"), on);
    }
}

TEST_F(PingFixture, ReceiptsCountOneVersionADay)
{
    sendAndSettle();
    EXPECT_EQ(pings(), 1u);
    EXPECT_EQ(defaults.value("devicePingReceipt").toString(), QStringLiteral("2026-11-02:1.4"));
    const auto first = server.requests("dorvel/ping").front();
    EXPECT_EQ(first.header("user-agent"), QByteArray("Dorvel/1.4 (57)"));
    EXPECT_EQ(first.json().value("device").toString(), defaults.value("deviceID").toString());
    sendAndSettle();
    EXPECT_EQ(pings(), 1u); // counted today
    version = "1.5";
    refreshInfo();
    sendAndSettle();
    EXPECT_EQ(pings(), 2u); // a new version the same day
    EXPECT_EQ(defaults.value("devicePingReceipt").toString(), QStringLiteral("2026-11-02:1.5"));
    // On the new day both sends go out, taking the count from 2 to 4.
    now = now.addDays(1);
    server.routes["dorvel/ping"] = FakeVendorServer::Answer { 200 };
    sendAndSettle();
    sendAndSettle();
    EXPECT_EQ(pings(), 4u); // 200 is not a receipt: it tries again
}

TEST_F(PingFixture, DeviceIdKeptOrReplaced)
{
    // A valid id is kept as written, capitals included; an invalid one is replaced by a lower-case
    // UUID and stored.
    defaults.setValue("deviceID", "3F2A9C1E-0000-4000-8000-000000000000");
    EXPECT_EQ(DevicePing::deviceID(), QStringLiteral("3F2A9C1E-0000-4000-8000-000000000000"));
    defaults.setValue("deviceID", "not-a-uuid");
    const QString fresh = DevicePing::deviceID();
    EXPECT_EQ(fresh.size(), 36);
    EXPECT_EQ(fresh, fresh.toLower());
    EXPECT_EQ(defaults.value("deviceID").toString(), fresh);
}

TEST_F(PingFixture, IneligibleCopiesNeitherPingNorTag)
{
    // Each pass breaks one condition: first an automated run of a public edition, then a normal
    // run without an edition.
    for (int which = 0; which < 2; ++which) {
        automated = which == 0;
        edition = which == 1 ? QString() : QStringLiteral("public");
        refreshInfo();
        defaults.remove("deviceID");
        EXPECT_FALSE(DevicePing::eligible());
        DevicePing::send();
        EXPECT_EQ(DevicePing::tagged("https://ombrett.cc/dorvel/download/a"), QStringLiteral("https://ombrett.cc/dorvel/download/a"));
        EXPECT_FALSE(defaults.contains("deviceID"));
    }
    // Sending is asynchronous, so a stray ping gets time to arrive before the count.
    watchFor(50);
    EXPECT_EQ(pings(), 0u);
}

} // namespace
