// The whole program in English on the demo of each family: every page (the
// FX page in both views and banks), every sheet with each of its tabs and
// both drawer panels, walked with the Hangul probe after a start in English
// and after a live switch from Korean (with a failed update's banner shown).
// In English the only Korean left on screen may be data; a Hangul text the
// probe finds is a translation to add. With DORVEL_TEST_SHOTS naming a
// folder the feedback panel with its log, Setup's X-Touch tab and the FX
// page are written there after the switch.
#include "HangulProbe.h"
#include "WaitFor.h"

#include "environment/AppHooks.h"
#include "environment/AssistantHandle.h"
#include "environment/OfflineControl.h"
#include "environment/TabKeys.h"
#include "feedback/FeedbackCore.h"
#include "inout/InOutSheet.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "model/ViewChoices.h"
#include "setup/SetupSheet.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "shell/SideDrawer.h"
#include "shell/WorkingScreen.h"
#include "strips/AssignCircles.h"
#include "strips/AutomixPopover.h"
#include "strips/DCAAssignPopover.h"
#include "topbar/TopBar.h"
#include "updater/UpdateBanner.h"
#include "updater/Updater.h"
#include "utility/UtilitySheet.h"
#include "ParamNames.h"
#include "Dorvel/controls/ControlsSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lets the simulated console answer for a moment.
void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void keep(const QPixmap& shot, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name));
}

// The main window with the shown sheets and popovers drawn where they stand
// (pages a scaled viewport embeds are no windows of their own).
QPixmap onScreen(QWidget& window)
{
    QPixmap shot = window.grab();
    QPainter p(&shot);
    const QPoint origin = window.geometry().topLeft();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &window && top->isVisible() && !top->inherits("QTipLabel") && !top->graphicsProxyWidget())
            p.drawPixmap(top->geometry().topLeft() - origin, top->grab());
    }
    return shot;
}

class EnglishScreensTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The language menu names each language in its own tongue (both
        // languages show "한국어" and "English").
        probe.data << QStringLiteral("한국어");
    }
    void TearDown() override
    {
        if (app) {
            app->model().setSheet(std::nullopt);
            app->offline().detach(app->model());
            app.reset();
        }
        L10n::setLanguage(AppLanguage::korean);
        Updater::shared().stage(Updater::Phase::of(Updater::Phase::Kind::idle), std::nullopt);
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
        controls_test::settleLayouts(6);
    }

    bool start()
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app = std::make_unique<DorvelApp>(AppWiring::hooks(), settings.get());
        app->offline().startDemo(app->model(), QString::fromLatin1(GetParam()));
        app->launch();
        if (!waitFor([&] { return app->model().status() == MixerModel::Status::connected; }))
            return false;
        app->mainWindow().resize(1600, 980);
        controls_test::settleLayouts(6);
        return true;
    }
    MixerModel& m() { return app->model(); }
    QDialog* sheet() { return app->mainWindow().rootView()->attachedSheet(); }

    // Probes every visible window; `what` says where the walk stands.
    void look(const QString& what)
    {
        controls_test::settleLayouts(6);
        const std::vector<HangulProbe::Finding> found = probe.scanWindows();
        EXPECT_TRUE(found.empty()) << GetParam() << ", " << what.toStdString() << ":\n"
                                   << HangulProbe::report(found).toStdString();
    }

    // Every page, the FX page in both views and banks, both drawer panels,
    // every sheet and each of its tabs.
    void walk()
    {
        for (Page page : Pages::all()) {
            m().setPage(page);
            look(QStringLiteral("page ") + Pages::rawValue(page));
        }
        m().setPage(Page::fx);
        for (const bool detail : { false, true }) {
            m().viewChoices().setFxDetail(detail);
            // The send slots, and on X32 the insert slots too.
            for (const int slot : { 1, m().profile().isX32() ? 5 : 4 }) {
                m().setFxSlot(slot);
                look(QStringLiteral("FX page, slot %1%2").arg(slot).arg(detail ? QStringLiteral(", detail") : QString()));
            }
        }
        m().setPage(Page::mixer);
        app->feedback().setVisible(true);
        look(QStringLiteral("feedback panel"));
        app->feedback().setVisible(false);
        app->assistantHandle().setVisible(true);
        look(QStringLiteral("AI panel"));
        app->assistantHandle().setVisible(false);

        for (const MixerModel::Sheet kind :
             { MixerModel::Sheet::scenes, MixerModel::Sheet::setup, MixerModel::Sheet::inOut, MixerModel::Sheet::utility,
               MixerModel::Sheet::library, MixerModel::Sheet::copy, MixerModel::Sheet::paste,
               MixerModel::Sheet::presets }) {
            m().setSheet(kind);
            controls_test::settleLayouts(6);
            const QString name = MixerModel::sheetRaw(kind);
            look(QStringLiteral("sheet ") + name);
            if (auto* s = qobject_cast<SetupSheet*>(sheet())) {
                for (const SetupTab tab : SetupTabs::captureTabs(m().profile())) {
                    s->setTab(tab);
                    look(QStringLiteral("Setup tab ") + SetupTabs::rawValue(tab));
                    if (tab == SetupTab::connection)
                        keep(s->grab(), QStringLiteral("setup-connection-%1-en.png")
                                            .arg(QString::fromLatin1(GetParam()).toLower()));
                }
            }
            if (auto* s = qobject_cast<InOutSheet*>(sheet())) {
                for (const InOutSheet::Tab tab : InOutSheet::tabs(m().profile())) {
                    s->setTab(tab);
                    look(QStringLiteral("In/Out tab ") + InOutSheet::rawValue(tab));
                }
            }
            if (auto* s = qobject_cast<UtilitySheet*>(sheet())) {
                for (const UtilityTab tab : UtilityTabs::allCases()) {
                    s->setTab(tab);
                    look(QStringLiteral("Utility tab ") + UtilityTabs::rawValue(tab));
                }
            }
            m().setSheet(std::nullopt);
            controls_test::settleLayouts(6);
        }
    }

    // The feedback controller's log with lines of several kinds: on, a
    // notch, a deeper cut, a restore and a refusal with its reason.
    void fillFeedbackLog()
    {
        FeedbackCore& fb = app->feedback();
        fb.setVisible(true);
        fb.setEnabled(true);
        fb.act(1000);
        fb.act(1000);
        fb.act(2500);
        pause(300);
        fb.undoAll();
        pause(300);
        m().setInt(QStringLiteral("/lr/eq/on"), 0);
        pause(300);
        fb.act(1000);
        controls_test::settleLayouts(6);
        ASSERT_GE(fb.log().size(), 5u);
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<DorvelApp> app;
    HangulProbe probe;
};

TEST_P(EnglishScreensTest, StartInEnglish)
{
    L10n::setLanguage(AppLanguage::english);
    ASSERT_TRUE(start());
    fillFeedbackLog();
    app->feedback().setVisible(false);
    walk();
}

TEST_P(EnglishScreensTest, LiveSwitchFromKorean)
{
    L10n::setLanguage(AppLanguage::korean);
    // A download that failed, its message made in Korean, in the banner
    // above the pages.
    Updater::Release release;
    release.version = QStringLiteral("9.0");
    release.build = Updater::shared().currentBuild() + 1;
    Updater::shared().stage(Updater::Phase::failed(L10n::text(QStringLiteral("받은 파일이 손상됐어요. 다시 시도해 주세요"))),
                            release);
    ASSERT_TRUE(start());
    // Every view built once in Korean, so none is made fresh after the switch.
    for (Page page : Pages::all()) {
        m().setPage(page);
        controls_test::settleLayouts(6);
    }
    app->assistantHandle().setVisible(true);
    controls_test::settleLayouts(6);
    app->assistantHandle().setVisible(false);

    // Open while switching: the FX page, the feedback panel with its log,
    // Setup on its X-Touch tab (the automix card stands in the sidebar).
    m().setPage(Page::fx);
    m().viewChoices().setFxDetail(false);
    m().setFxSlot(m().profile().isX32() ? 5 : 2);
    fillFeedbackLog();
    m().setSheet(MixerModel::Sheet::setup);
    controls_test::settleLayouts(6);
    auto* setup = qobject_cast<SetupSheet*>(sheet());
    ASSERT_TRUE(setup);
    setup->setTab(SetupTab::xtouch);
    controls_test::settleLayouts(6);
    const QString family = QString::fromLatin1(GetParam()).toLower();
    keep(onScreen(app->mainWindow()), QStringLiteral("switch-xtouch-%1-ko.png").arg(family));

    auto* banner = app->mainWindow().findChild<UpdateBanner*>();
    ASSERT_TRUE(banner && banner->isVisible() && banner->notice());

    L10n::setLanguage(AppLanguage::english);
    look(QStringLiteral("just after the switch"));
    keep(onScreen(app->mainWindow()), QStringLiteral("switch-xtouch-%1-en.png").arg(family));
    m().setSheet(std::nullopt);
    controls_test::settleLayouts(6);
    keep(app->mainWindow().grab(), QStringLiteral("switch-fx-%1-en.png").arg(family));
    QWidget* drawer = app->mainWindow().rootView()->workingScreen()->drawer();
    ASSERT_TRUE(drawer && drawer->isVisible());
    keep(drawer->grab(), QStringLiteral("switch-feedback-%1-en.png").arg(family));
    app->feedback().setVisible(false);

    walk();

    // Popovers open while switching: the connection popover and a strip's
    // DCA and automix popovers.
    L10n::setLanguage(AppLanguage::korean);
    m().setPage(Page::mixer);
    controls_test::settleLayouts(6);
    auto* topBar = qobject_cast<TopBar*>(app->mainWindow().rootView()->workingScreen()->topBar());
    ASSERT_TRUE(topBar);
    const auto popovers = [&](const QString& where) {
        for (const bool automix : { false, true }) {
            // The first shown strip that has the circle (a main strip has
            // no DCA or automix circle).
            bool opened = false;
            for (AssignCircles* c : app->mainWindow().findChildren<AssignCircles*>()) {
                if (c->isVisible() && (automix ? c->openAutomix() != nullptr : c->openDca() != nullptr)) {
                    opened = true;
                    break;
                }
            }
            ASSERT_TRUE(opened);
            controls_test::settleLayouts(6);
            bool shown = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                shown = shown || (top->isVisible() && top->windowFlags().testFlag(Qt::Popup));
            EXPECT_TRUE(shown) << (automix ? "automix" : "DCA");
            L10n::setLanguage(AppLanguage::english);
            look(where + (automix ? QStringLiteral(": automix popover") : QStringLiteral(": DCA popover")));
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->windowFlags().testFlag(Qt::Popup))
                    top->close();
            }
            L10n::setLanguage(AppLanguage::korean);
            controls_test::settleLayouts(6);
        }
        topBar->toggleConnect();
        controls_test::settleLayouts(6);
        EXPECT_TRUE(topBar->connectShown());
        L10n::setLanguage(AppLanguage::english);
        look(where + QStringLiteral(": connection popover"));
        topBar->closeConnect();
        controls_test::settleLayouts(6);
    };
    popovers(QStringLiteral("strip popovers"));
}

INSTANTIATE_TEST_SUITE_P(Families, EnglishScreensTest, ::testing::Values("X32", "XR18"), test_names::model);

} // namespace
