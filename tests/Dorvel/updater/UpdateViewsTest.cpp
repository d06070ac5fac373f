/*
 * Checks how the update banner, its notice and the settings section present the updater's state,
 * and draws these views and the account section as pictures. Most tests put an Updater straight
 * into a phase with stage(), so no download runs, then read the static rules or the widgets built
 * on it. The language is shared by the whole process, so the tests that switch it set it back to a
 * definite value at their end. The picture test also drives accounts against a local server,
 * moving each through its states in order and drawing it after each step.
 */
#include "account/OmbrettAccount.h"
#include "account/OmbrettAccountSection.h"
#include "updater/DevicePing.h"
#include "updater/UpdateBanner.h"
#include "updater/UpdateNotice.h"
#include "updater/UpdateSettingsSection.h"
#include "updater/Updater.h"

#include "FakeVendorServer.h"
#include "HangulProbe.h"
#include "WaitFor.h"
#include "l10n/L10n.h"
#include "presets/NetworkAccountTransport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

using Kind = Updater::Phase::Kind;
using Phase = Updater::Phase;

// The running build is 10, which decides what counts as newer: build 11 can be installed, build 10
// cannot. An empty edition makes an internal build, "public" a public one. The environment lambda
// gives no value, so variables set on the machine do not reach the updater.
Updater::Config viewConfig(const QString& edition = QString())
{
    Updater::Config c;
    c.automated = [] { return false; };
    c.info = QVariantMap { { "CFBundleShortVersionString", "1.4" }, { "CFBundleVersion", "10" },
                           { "DorvelEdition", edition }, { "CFBundleIdentifier", "cc.ombrett.dorvel" } };
    c.environment = [](const char*) { return std::optional<QString>(); };
    c.os = Updater::OSVersion { 2, 36, 0 };
    return c;
}

// With build 11 the views name this release "1.5 (11)". One note carries markup on purpose, to go
// with the check that notes are shown as plain text. A minimum system of "99" lies above the
// configured 2.36.0 and rules the release out.
Updater::Release offered(qint64 build, std::optional<QString> minOS = std::nullopt)
{
    Updater::Release r;
    r.version = QStringLiteral("1.5");
    r.build = build;
    r.url = QStringLiteral("https://ombrett.cc/dorvel/download/Dorvel-1.5.tar.gz");
    r.sha256 = QStringLiteral("ab");
    r.notes = QStringList { QStringLiteral("Faster scenes"), QStringLiteral("<b>Fixes</b>") };
    r.minOS = minOS;
    return r;
}

// Where the screenshots go when DORVEL_VIEW_SHOTS names a folder.
void shoot(QWidget& w, const QString& name)
{
    // Without the variable nothing is written, but the callers still build and lay out their
    // widgets, so the picture test also runs as a plain check of that.
    const QString folder = qEnvironmentVariable("DORVEL_VIEW_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST(UpdateViewsTest, BannerShowsWhenANoticeIsDue)
{
    struct Case {
        const char* name;
        Phase phase;
        std::optional<Updater::Release> latest;
        bool dismissed;
        bool due;
    };
    // Choosing later hides an available or failed update, but not one being downloaded or
    // installed. A failure needs a release that can still be installed: with build 10, or a
    // minimum system of 99, there is nothing to retry and no banner. Progress without a known
    // release shows nothing either.
    const Case cases[] = {
        { "available", Phase::of(Kind::available), offered(11), false, true },
        { "available after later", Phase::of(Kind::available), offered(11), true, false },
        { "failed with an installable release", Phase::failed("x"), offered(11), false, true },
        { "failed after later", Phase::failed("x"), offered(11), true, false },
        { "failed, nothing known", Phase::failed("x"), std::nullopt, false, false },
        { "failed, not newer", Phase::failed("x"), offered(10), false, false },
        { "failed, system too old", Phase::failed("x"), offered(11, "99"), false, false },
        { "downloading after later", Phase::downloading(0.5), offered(11), true, true },
        { "installing", Phase::of(Kind::installing), offered(11), true, true },
        { "downloading, nothing known", Phase::downloading(0.5), std::nullopt, false, false },
        { "checking", Phase::of(Kind::checking), offered(11), false, false },
        { "up to date", Phase::of(Kind::upToDate), offered(11), false, false },
        { "idle", Phase::of(Kind::idle), offered(11), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Updater u(viewConfig());
        u.stage(c.phase, c.latest);
        u.setDismissed(c.dismissed);
        EXPECT_EQ(UpdateBanner::due(u), c.due);
        // The widget must agree with the static rule from its constructor on, without waiting for
        // a change signal.
        UpdateBanner banner(u, false);
        EXPECT_EQ(banner.notice() != nullptr, c.due);
    }
}

TEST(UpdateViewsTest, NoticeFollowsPhaseAndReason)
{
    Updater u(viewConfig());
    u.stage(Phase::of(Kind::available), offered(11));
    // The function returns a reason why installing must wait; while it gives one, the install
    // button is off and the reason line is shown.
    UpdateBanner blocked(u, true, [] { return std::optional(QStringLiteral("Feedback 자동 감지가 켜져 있어요 — 끈 다음 설치해 주세요")); });
    ASSERT_TRUE(blocked.notice());
    EXPECT_FALSE(blocked.notice()->installButton()->isEnabled());
    // The banner is never shown on screen here, so isVisible() would be false for its children
    // whatever their state; isHidden() tells whether the line itself was hidden.
    EXPECT_FALSE(blocked.notice()->blockedLine()->isHidden());
    EXPECT_EQ(blocked.notice()->titleLine()->text(), L10n::text(QStringLiteral("Dorvel {0} 업데이트가 있습니다"), QStringLiteral("1.5 (11)")));
    // Release notes come from outside the program, so their tags must appear as text and not be
    // rendered.
    EXPECT_EQ(blocked.notice()->notesLine()->textFormat(), Qt::PlainText);

    // The click reaches the updater and the notice is gone before the next statement, with no
    // event loop turn between.
    blocked.notice()->laterButton()->click();
    EXPECT_TRUE(u.dismissed());
    EXPECT_FALSE(blocked.notice());
    // The same banner gets a notice again although later was chosen. Ask the banner for it each
    // time, since a pointer kept from before the click would be stale. A fraction of 0.5 becomes
    // 50 on the bar.
    u.stage(Phase::downloading(0.5), offered(11));
    ASSERT_TRUE(blocked.notice());
    EXPECT_EQ(blocked.notice()->progress()->value(), 50);
    EXPECT_EQ(blocked.notice()->titleLine()->text(), L10n::text(QStringLiteral("새 {0} 받는 중"), QStringLiteral("1.5 (11)")));
    EXPECT_TRUE(blocked.notice()->spinner());
    EXPECT_FALSE(blocked.notice()->installButton());
}

TEST(UpdateViewsTest, SettingsTitleNoteAndButton)
{
    const QDateTime at = QDateTime(QDate(2026, 11, 2), QTime(9, 30), Qt::UTC);
    struct Case {
        const char* name;
        Phase phase;
        std::optional<Updater::Release> latest;
        QString title;
        std::optional<QString> note;
        bool canInstall;
    };
    const QString available = L10n::text(QStringLiteral("행사가 끝난 뒤 누르세요 (Feedback 자동 · AI 적용 중엔 막힘). 끝나면 앱이 다시 켜져요"));
    // The time is converted to local time and the locale's short format, so the expected text
    // holds in whatever time zone the test runs.
    const QString last = L10n::text(QStringLiteral("마지막 확인 {0}"), QLocale().toString(at.toLocalTime().time(), QLocale::ShortFormat));
    // The note is the last check time unless there is something more pressing: the warning about
    // when to install, or the failure's own message. A failed install still has build 11 to offer
    // and can be retried; a failed check knows no release and cannot. The titles are translated in
    // the loop, except that the available one is filled in here because it needs the version.
    const Case cases[] = {
        { "idle", Phase::of(Kind::idle), std::nullopt, "업데이트 확인", last, false },
        { "checking", Phase::of(Kind::checking), std::nullopt, "확인하는 중…", last, false },
        { "up to date", Phase::of(Kind::upToDate), offered(10), "최신 버전이에요", last, false },
        { "available", Phase::of(Kind::available), offered(11), L10n::text(QStringLiteral("새 버전 {0}이(가) 나왔어요"), QStringLiteral("1.5 (11)")), available, true },
        { "downloading", Phase::downloading(0.5), offered(11), "받는 중…", last, false },
        { "installing", Phase::of(Kind::installing), offered(11), "설치하고 다시 켜는 중…", last, false },
        { "failed check", Phase::failed("업데이트 정보를 못 받았어요"), std::nullopt, "업데이트", "업데이트 정보를 못 받았어요", false },
        { "failed install", Phase::failed("받은 파일이 손상됐어요. 다시 시도해 주세요"), offered(11), "업데이트",
          "받은 파일이 손상됐어요. 다시 시도해 주세요", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Updater u(viewConfig());
        // The third argument is the moment of the last check, which the expected notes are built
        // from.
        u.stage(c.phase, c.latest, at);
        EXPECT_EQ(UpdateSettingsSection::title(u), L10n::text(c.title));
        EXPECT_EQ(UpdateSettingsSection::note(u), c.note);
        EXPECT_EQ(UpdateSettingsSection::canInstall(u), c.canInstall);
        UpdateSettingsSection section(u);
        // "확인" is off while checking or installing, the install button never.
        const bool enabled = c.canInstall || !(c.phase.is(Kind::checking) || c.phase.is(Kind::installing));
        EXPECT_EQ(section.actionButton()->isEnabled(), enabled);
    }
    // In an automated run the note explains why no check is made, in place of the last check time,
    // and the button is off.
    auto cfg = viewConfig();
    cfg.automated = [] { return true; };
    Updater testRun(cfg);
    EXPECT_EQ(UpdateSettingsSection::note(testRun), L10n::text(QStringLiteral("시험 · 캡처 모드에선 확인하지 않아요")));
    EXPECT_FALSE(UpdateSettingsSection(testRun).actionButton()->isEnabled());
    // The number shown to people is the first six characters of the id in capitals: 3f2a9c1e gives
    // 3F2A9C.
    EXPECT_EQ(UpdateSettingsSection::deviceNumber(QStringLiteral("3f2a9c1e-0000-4000-8000-000000000000")), QStringLiteral("3F2A9C"));
}

// A failure made in Korean, in the banner and the settings (with the
// statistics choice), after a live switch to English: nothing Korean is
// left; back in Korean the failure reads in Korean again.
TEST(UpdateViewsTest, AFailureAndTheSharingChoiceFollowALiveSwitch)
{
    L10n::setLanguage(AppLanguage::korean);
    const QString damaged = QStringLiteral("받은 파일이 손상됐어요. 다시 시도해 주세요");
    // The public edition matters: the check box asserted below has to exist for the scan to cover
    // it. The updater is declared before the host so that it outlives the views that refer to it.
    Updater u(viewConfig("public"));
    // The message is stored already translated, so after the switch the views have to find its
    // text in the new language themselves.
    u.stage(Phase::failed(L10n::text(damaged)), offered(11));
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* banner = new UpdateBanner(u, true);
    auto* section = new UpdateSettingsSection(u);
    column->addWidget(banner);
    column->addWidget(section);
    host.resize(560, 720);
    host.show();
    QApplication::processEvents();
    ASSERT_TRUE(banner->notice());
    ASSERT_TRUE(host.findChild<QCheckBox*>());

    L10n::setLanguage(AppLanguage::english);
    // Several rounds, because handling one posted event can post another; the views should have
    // settled before they are scanned.
    for (int k = 0; k < 4; ++k)
        QApplication::processEvents();
    HangulProbe probe;
    const std::vector<HangulProbe::Finding> found = probe.scan(&host);
    EXPECT_TRUE(found.empty()) << HangulProbe::report(found).toStdString();
    // The notice is fetched anew, as the switch may have replaced it.
    ASSERT_TRUE(banner->notice());
    EXPECT_EQ(banner->notice()->titleLine()->text(), L10n::text(damaged));

    L10n::setLanguage(AppLanguage::korean);
    for (int k = 0; k < 4; ++k)
        QApplication::processEvents();
    ASSERT_TRUE(banner->notice());
    // Korean texts are themselves the keys, so in Korean the line must equal the untranslated
    // string.
    EXPECT_EQ(banner->notice()->titleLine()->text(), damaged);
    EXPECT_EQ(UpdateSettingsSection::note(u), damaged);
}

TEST(UpdateViewsTest, InternalBuildsShowTheirMarkAndNoSwitches)
{
    for (const bool isPublic : { true, false }) {
        Updater u(viewConfig(isPublic ? QStringLiteral("public") : QString()));
        UpdateSettingsSection section(u);
        EXPECT_EQ(section.versionRow()->text().contains(L10n::text(QStringLiteral(" · 내부판"))), !isPublic);
        EXPECT_EQ(section.autoCheckToggle() != nullptr, isPublic);
    }
}

// Offscreen pictures of the views in both languages, for a person to look at
// (DORVEL_VIEW_SHOTS=<folder>).
TEST(UpdateViewsTest, Screenshots)
{
    const AppLanguage before = L10n::language();
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        // Keeps the two languages' pictures apart, as in banner-main-ko.png and
        // banner-main-en.png.
        const QString suffix = language == AppLanguage::korean ? QStringLiteral("-ko") : QStringLiteral("-en");
        struct BannerShot {
            const char* name;
            Phase phase;
            bool compact;
            std::optional<QString> blocked;
        };
        // Built inside the language loop because the messages are translated while the table is
        // filled.
        const BannerShot banners[] = {
            { "banner-main", Phase::of(Kind::available), false, std::nullopt },
            { "banner-start", Phase::of(Kind::available), true, std::nullopt },
            { "banner-downloading", Phase::downloading(0.42), false, std::nullopt },
            { "banner-failed", Phase::failed(L10n::text(QStringLiteral("받은 파일이 손상됐어요. 다시 시도해 주세요"))), false, std::nullopt },
            { "banner-shared-folder",
              Phase::failed(L10n::text(QStringLiteral("이 설치 폴더에는 다른 파일도 있어서 바꾸지 않아요 — 새로 빌드해 설치해 주세요"))),
              false, std::nullopt },
            { "banner-blocked", Phase::of(Kind::available), false,
              L10n::text(QStringLiteral("Feedback 자동 감지가 켜져 있어요 — 끈 다음 설치해 주세요")) },
        };
        for (const BannerShot& b : banners) {
            Updater u(viewConfig("public"));
            u.stage(b.phase, offered(11));
            QWidget host;
            host.setStyleSheet(QStringLiteral("background: #131416; color: #ebebeb;"));
            auto* column = new QVBoxLayout(&host);
            // A copy, so the lambda owns its text and does not depend on the table row.
            const auto blocked = b.blocked;
            column->addWidget(new UpdateBanner(u, b.compact, [blocked] { return blocked; }));
            // Fixes the width, then lets the layout settle. adjustSize() may change the width as
            // well, so the last resize puts it back and takes only the height from the size hint.
            host.resize(b.compact ? 560 : 900, 10);
            host.adjustSize();
            host.resize(b.compact ? 560 : 900, host.sizeHint().height());
            shoot(host, QString::fromLatin1(b.name) + suffix);
        }
        struct SettingsShot {
            const char* name;
            Phase phase;
            QString edition;
        };
        const SettingsShot settings[] = {
            { "settings-checking", Phase::of(Kind::checking), "public" },
            { "settings-available", Phase::of(Kind::available), "public" },
            { "settings-downloading", Phase::downloading(0.5), "public" },
            { "settings-failed", Phase::failed(L10n::text(QStringLiteral("업데이트 정보를 못 받았어요"))), "public" },
            { "settings-shared-folder",
              Phase::failed(L10n::text(QStringLiteral("이 설치 폴더에는 다른 파일도 있어서 바꾸지 않아요 — 새로 빌드해 설치해 주세요"))),
              "public" },
            { "settings-internal", Phase::of(Kind::upToDate), "" },
        };
        for (const SettingsShot& s : settings) {
            Updater u(viewConfig(s.edition));
            u.stage(s.phase, offered(11), QDateTime::currentDateTimeUtc());
            UpdateSettingsSection section(u);
            section.setStyleSheet(QStringLiteral("background: #131416; color: #ebebeb;"));
            // heightForWidth() gives -1 when the height does not depend on the width; the size
            // hint is used then.
            section.resize(520, section.heightForWidth(520) > 0 ? section.heightForWidth(520) : section.sizeHint().height());
            shoot(section, QString::fromLatin1(s.name) + suffix);
        }
        // The account section, 620 wide with 20 of margin, in each state.
        FakeVendorServer server;
        server.approveAfterPolls = 0;
        server.packs = QJsonArray { QJsonObject { { "packId", "p" }, { "name", "n" }, { "maker", "m" }, { "version", "1" },
                                                  { "description", "d" }, { "presetCount", 3 }, { "mixers", QJsonArray() },
                                                  { "purchasedAt", 1.0 } } };
        QTemporaryDir dir;
        QSettings prefs(dir.filePath("p.ini"), QSettings::IniFormat);
        // Makes an account in a chosen starting state: without a base address there is no server,
        // without a token it is signed out. The token sits in a memory store and openURL does
        // nothing, so no browser opens.
        auto account = [&](bool withServer, std::optional<QString> token) {
            OmbrettAccount::Config c;
            if (withServer)
                c.base = server.base();
            c.store = std::make_shared<MemoryTokenStore>(token);
            c.session = std::make_shared<NetworkAccountTransport>();
            c.deviceName = QStringLiteral("stage-left");
            c.openURL = [](const QUrl&) {};
            return std::make_unique<OmbrettAccount>(c);
        };
        // Builds a new section for the account as it stands now, so one account can be drawn again
        // after each step.
        auto show = [&](OmbrettAccount& a, const QString& name) {
            QWidget sheet;
            sheet.setStyleSheet(QStringLiteral("background: #131416; color: #ebebeb;"));
            auto* column = new QVBoxLayout(&sheet);
            column->setContentsMargins(20, 20, 20, 20);
            auto* section = new OmbrettAccountSection(a, &prefs);
            column->addWidget(section);
            // As a sheet lays it out: the width is fixed, wrapped texts decide the height.
            const int height = sheet.layout()->hasHeightForWidth() ? sheet.layout()->totalHeightForWidth(620)
                                                                   : sheet.sizeHint().height();
            // A layout can hold a window to its contents' minimum size, so the height is never
            // asked below that, and the width is checked afterwards to catch contents that need
            // more than 620.
            sheet.resize(620, std::max(height, sheet.minimumSizeHint().height()));
            EXPECT_EQ(sheet.width(), 620);
            shoot(sheet, name + suffix);
        };
        auto none = account(false, std::nullopt);
        show(*none, "account-no-server");
        auto out = account(true, std::nullopt);
        show(*out, "account-signed-out");
        out->startLink();
        // Drawn before the event loop runs again, while the request for a code is still
        // unanswered; waiting first would lose this state.
        show(*out, "account-starting");
        ASSERT_TRUE(waitFor([&] { return out->linkCode().has_value(); }));
        show(*out, "account-code");
        // Ends the link attempt before the same server is used for the signed-in account.
        out->cancelLink();
        auto in = account(true, QStringLiteral("dvl_fake-token-1"));
        bool done = false;
        startTask(in->refresh(), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // Without this reset the next wait would end at once on the previous task's result.
        done = false;
        startTask(in->loadPacks(), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        show(*in, "account-signed-in");
        // Set only after the signed-in picture, so the error is drawn on an account that already
        // has its profile and packs.
        server.script["api/app/me"] = { FakeVendorServer::Answer { 503, "{}" } };
        done = false;
        startTask(in->refresh(), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        show(*in, "account-error");
        // The inner server is destroyed at the end of its block, which leaves a well-formed
        // address where nothing listens any more.
        QUrl goneBase;
        {
            FakeVendorServer gone;
            goneBase = gone.base();
        }
        // Filled by hand because the helper above can only point at the running server or at none.
        OmbrettAccount::Config oc;
        oc.base = goneBase;
        oc.store = std::make_shared<MemoryTokenStore>(QStringLiteral("dvl_fake-token-1"));
        oc.session = std::make_shared<NetworkAccountTransport>();
        oc.deviceName = QStringLiteral("stage-left");
        auto offline = std::make_unique<OmbrettAccount>(oc);
        done = false;
        startTask(offline->refresh(), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // An unreachable server must count as offline, unlike the 503 before, where a server did
        // answer.
        EXPECT_TRUE(offline->offline());
        show(*offline, "account-offline");
    }
    L10n::setLanguage(before);
}

} // namespace
