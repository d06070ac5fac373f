// The start screen's routes: what each tile, button and key leads to, and
// what the choice card shows in each route.
#include "StartupFixture.h"

#include "l10n/L10n.h"
#include "start/PlainButton.h"
#include "start/StartCard.h"
#include "start/StartupCard.h"
#include "start/StartupOption.h"
#include "updater/UpdateBanner.h"
#include "updater/UpdateNotice.h"
#include "look/TestMark.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives a StartupWorkspace through the model's startup route and through real clicks and keys,
// then compares the route the model holds with the one the workspace shows. Setting a route on the
// model makes the workspace change its card once events have run, so cards and tiles are looked up
// again after each change. The offline session is a fake that counts demo starts, so nothing here
// connects to a console. The last test adds an updater of its own to check how the feedback switch
// blocks installing.
class StartupScreenTest : public StartupFixture {
protected:
    StartupOption* tile(const char* mark) const
    {
        // Searches the workspace as it stands now, and gives null when the current card has no
        // such tile or the mark belongs to another kind of widget.
        return qobject_cast<StartupOption*>(TestMark::find(workspace, QString::fromLatin1(mark)));
    }
    void clickTile(const char* mark)
    {
        StartupOption* option = tile(mark);
        // ASSERT leaves only this helper, not the test that called it, so a missing tile is
        // recorded as a failure and the caller carries on.
        ASSERT_TRUE(option) << mark;
        option->click();
        QApplication::processEvents();
    }
};

TEST_F(StartupScreenTest, RoutesTable)
{
    show();
    using R = StartupRoute;
    struct Step {
        const char* what;
        R from;
        std::function<void()> act;
        R expected;
    };
    // Each action finds its button when it runs, not when the table is built, because the card
    // does not exist before its route is set. The offline tile comes last: it leaves a sheet set
    // on the model, which is checked after the loop.
    const std::vector<Step> steps = {
        { "connect tile", R::choices, [&] { clickTile("startup-connect"); }, R::connection },
        { "connection card back", R::connection,
          [&] { qobject_cast<QPushButton*>(shown<StartCard>()->backButton())->click(); }, R::choices },
        { "demo tile", R::choices, [&] { clickTile("startup-demo"); }, R::demo },
        { "demo card back", R::demo, [&] { shown<StartupCard>()->backButton()->click(); }, R::choices },
        { "decide later", R::choices, [&] { shown<StartupCard>()->laterButton()->click(); }, R::idle },
        { "begin from idle", R::idle,
          [&] { workspace->findChild<QPushButton*>(QStringLiteral("startup-begin"))->click(); }, R::choices },
        { "escape on the choice card", R::choices, [&] { pressEscape(); }, R::idle },
        { "escape on the demo card", R::demo, [&] { pressEscape(); }, R::idle },
        { "connection card close", R::connection, [&] { shown<StartCard>()->closeButton()->click(); }, R::idle },
        { "escape on the connection card", R::connection, [&] { pressEscape(); }, R::idle },
        { "offline tile keeps the route", R::choices, [&] { clickTile("startup-offline"); }, R::choices },
    };
    for (const Step& s : steps) {
        // Every row sets its own starting route, so it does not depend on where the row before
        // ended. "demo card back", for instance, starts at demo and must end at choices, though
        // the row before it already ended at demo.
        m->setStartupRoute(s.from);
        QApplication::processEvents();
        // Stops before acting if the workspace has not caught up with the model; the action would
        // then look for its button on the wrong card.
        ASSERT_EQ(workspace->shownRoute(), s.from) << s.what;
        s.act();
        QApplication::processEvents();
        EXPECT_EQ(m->startupRoute(), s.expected) << s.what;
        EXPECT_EQ(workspace->shownRoute(), s.expected) << s.what;
    }
    // The offline tile asked for the offline start sheet.
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::offlineStart);
}

TEST_F(StartupScreenTest, IdleBeginsWithTheChoicesNotTheDemo)
{
    // Set before show(), so the workspace opens on the demo card and the choices have not been on
    // screen yet. Leaving for idle must not make the demo the place to resume.
    m->setStartupRoute(StartupRoute::demo);
    show();
    pressEscape();
    ASSERT_EQ(m->startupRoute(), StartupRoute::idle);
    workspace->findChild<QPushButton*>(QStringLiteral("startup-begin"))->click();
    EXPECT_EQ(m->startupRoute(), StartupRoute::choices);
}

TEST_F(StartupScreenTest, ChoiceAndDemoCards)
{
    show();
    StartupCard* card = shown<StartupCard>();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->backButton());
    ASSERT_EQ(card->options().size(), 3u);
    EXPECT_EQ(card->titleLabel()->text(), L10n::text(QStringLiteral("어떻게 시작할까요?")));
    EXPECT_EQ(card->options()[0]->accessibleName(),
              L10n::text(QStringLiteral("믹서 연결")) + QStringLiteral(", ")
                  + L10n::text(QStringLiteral("같은 네트워크의 믹서를 찾거나 IP로 연결")));
    // Not the public edition: no statistics choice; "decide later" at the right.
    EXPECT_FALSE(card->sharingPreference());
    // The button has to start beyond the middle: on a card 600 wide, its left edge must be at 301
    // or more.
    EXPECT_GT(card->laterButton()->geometry().left(), card->width() / 2);

    m->setStartupRoute(StartupRoute::demo);
    QApplication::processEvents();
    // The route change brings another card, so the earlier pointer must not be used from here on.
    card = shown<StartupCard>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->backButton());
    EXPECT_EQ(card->titleLabel()->text(), L10n::text(QStringLiteral("데모로 둘러보기")));
    EXPECT_EQ(card->subtitleLabel()->text(), L10n::text(QStringLiteral("둘러볼 믹서 화면을 선택하세요.")));
    ASSERT_EQ(card->options().size(), 2u);
    EXPECT_EQ(card->options()[0]->title(), QStringLiteral("XR18 / X AIR"));
    EXPECT_EQ(card->options()[1]->title(), QStringLiteral("X32 / M32"));
    // Every tile is wide enough for its texts, and the tiles of a row share it.
    for (StartupOption* option : card->options()) {
        // A tile too narrow for its texts shows up as a content height above the fixed tile
        // height.
        EXPECT_LE(option->contentHeight(), StartupOption::tileHeight) << option->title().toStdString();
        EXPECT_EQ(option->width(), card->options()[0]->width());
    }
}

TEST_F(StartupScreenTest, DemoTilesStartTheDemoAndLeaveTheRoute)
{
    m->setStartupRoute(StartupRoute::demo);
    show();
    StartupOption* xair = tile("startup-demo-xair");
    StartupOption* x32 = tile("startup-demo-x32");
    ASSERT_TRUE(xair && x32);
    // Both tiles were looked up before the first click. The second can still be clicked because
    // starting a demo leaves the route, and with it the card, alone; the fake counts one start for
    // each.
    xair->click();
    x32->click();
    EXPECT_EQ(offline.demos, 2);
    EXPECT_EQ(m->startupRoute(), StartupRoute::demo);
}

TEST_F(StartupScreenTest, ConnectionCardIsMadeAfreshEachTimeTheRouteIsEntered)
{
    m->setStartupRoute(StartupRoute::connection);
    show();
    // A QPointer turns null when its object is deleted. Comparing addresses would prove little,
    // since a new card may land in the memory of the old one.
    QPointer<StartCard> first = shown<StartCard>();
    ASSERT_TRUE(first);
    m->setStartupRoute(StartupRoute::choices);
    m->setStartupRoute(StartupRoute::connection);
    // Carries out deletions queued with deleteLater now; without this the old card could still be
    // alive at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_TRUE(shown<StartCard>());
}

TEST_F(StartupScreenTest, UpdateBannerFollowsTheFeedbackSwitch)
{
    Updater::Config config;
    config.automated = [] { return false; };
    config.info = QVariantMap { { "CFBundleShortVersionString", "1.4" }, { "CFBundleVersion", "10" } };
    config.environment = [](const char*) { return std::optional<QString>(); };
    config.os = Updater::OSVersion { 2, 36, 0 };
    Updater updater(config);
    Updater::Release release;
    release.version = QStringLiteral("1.5");
    release.build = 11;
    updater.stage(Updater::Phase::of(Updater::Phase::Kind::available), release);
    // As the program wires it: detection switched on blocks installing.
    updater.blockReason = [this](bool full) { return Updater::reason(*m, nullptr, &feedback, nullptr, full); };
    show(QSize(1280, 860), &updater);
    StartupCard* card = shown<StartupCard>();
    ASSERT_TRUE(card && card->updateBanner());
    const QString blocked = L10n::text(QStringLiteral("Feedback 자동 감지가 켜져 있어요 — 끈 다음 설치해 주세요"));
    // On, off and on again covers the change in both directions, not just the first state the
    // banner is built with.
    for (const bool on : { true, false, true }) {
        SCOPED_TRACE(on);
        feedback.setEnabled(on);
        QApplication::processEvents();
        UpdateNotice* notice = card->updateBanner()->notice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->installButton()->isEnabled(), !on);
        // isHidden() tells whether the line itself was hidden, whatever its parents do, while
        // isVisible() would also depend on them.
        EXPECT_EQ(!notice->blockedLine()->isHidden(), on);
        if (on) {
            EXPECT_EQ(notice->blockedLine()->text(), blocked);
        }
    }
    feedback.setEnabled(false);
    // The workspace was given this test's local updater, which is gone before TearDown runs, so
    // the window has to go first.
    window.reset();
}

} // namespace
