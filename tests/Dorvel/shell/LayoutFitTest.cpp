// The main window on both demo consoles at the laptop and desktop sizes, in
// Korean and English, page by page on a channel and on a bus: no text cut
// that is not shortened by design, no control off the window without a
// scroll bar that reaches it, no parts drawn over each other. With
// DORVEL_TEST_SHOTS naming a folder each view is written there; with
// DORVEL_LAYOUT_ALL set every fault is printed, also of views not yet held
// to the probe.
#include "LayoutProbe.h"
#include "WaitFor.h"

#include "environment/AppHooks.h"
#include "environment/OfflineControl.h"
#include "environment/TabKeys.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "model/ViewChoices.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

void settle()
{
    for (int k = 0; k < 8; ++k)
        QApplication::processEvents();
}

QString tag()
{
    return L10n::language() == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
}

struct View {
    QString name;
    std::function<void(MixerModel&)> show;
};

QString pageName(Page page) { return Pages::rawValue(page); }

// Every page on a channel and on a bus, and the FX page's one-slot detail.
std::vector<View> mainViews()
{
    std::vector<View> views;
    for (const Page page : Pages::all()) {
        for (const auto& [label, strip] : { std::pair { QStringLiteral("ch1"), Strip::ch(1) },
                                            std::pair { QStringLiteral("bus1"), Strip::bus(1) } }) {
            views.push_back({ pageName(page) + QLatin1Char('-') + label, [page, strip](MixerModel& m) {
                                 m.viewChoices().setFxDetail(false);
                                 m.setSelected(strip);
                                 m.setPage(page);
                             } });
        }
    }
    views.push_back({ QStringLiteral("fx-detail"), [](MixerModel& m) {
                         m.setSelected(Strip::ch(1));
                         m.setPage(Page::fx);
                         m.viewChoices().setFxDetail(true);
                     } });
    return views;
}

const QList<QSize>& sizes()
{
    static const QList<QSize> all { { 1280, 800 }, { 1440, 900 }, { 1600, 980 } };
    return all;
}

class LayoutFitTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app = std::make_unique<DorvelApp>(AppWiring::hooks(), settings.get());
        app->offline().startDemo(app->model(), GetParam());
        app->launch();
        ASSERT_TRUE(waitFor([&] { return app->model().status() == MixerModel::Status::connected; }));
        settle();
    }
    void TearDown() override
    {
        settle();
        app->offline().detach(app->model());
        settle();
        app.reset();
        // Pages let go while the program closed go before anything else runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
        settle();
    }

    MainWindow& main() { return app->mainWindow(); }

    // Sizes the window's content area (below the menu bar) and settles.
    void size(const QSize& content)
    {
        main().resize(content.width(), content.height() + (main().height() - main().centralWidget()->height()));
        settle();
    }

    void keep(const QString& name)
    {
        const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        main().grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<DorvelApp> app;
};

TEST_P(LayoutFitTest, EveryPageFitsAtEachSizeInBothLanguages)
{
    const bool all = qEnvironmentVariableIsSet("DORVEL_LAYOUT_ALL");
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : sizes()) {
            size(s);
            for (const View& view : mainViews()) {
                view.show(app->model());
                settle();
                const QString where = QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), view.name);
                keep(QStringLiteral("%1-%2-%3-%4").arg(GetParam()).arg(s.width()).arg(view.name, tag()));
                const QStringList faults = LayoutProbe::faults(&main());
                if (all) {
                    for (const QString& f : faults)
                        std::cout << where.toStdString() << ": " << f.toStdString() << "\n";
                    continue;
                }
                EXPECT_TRUE(faults.isEmpty()) << where.toStdString() << "\n" << faults.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, LayoutFitTest, ::testing::Values(QStringLiteral("X32"), QStringLiteral("XR18")),
                         [](const auto& info) { return info.param.toStdString(); });

} // namespace
