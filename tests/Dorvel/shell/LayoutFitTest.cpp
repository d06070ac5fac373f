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
#include "inout/InOutSheet.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "model/ViewChoices.h"
#include "assistant/AIAssistant.h"
#include "feedback/FeedbackCore.h"
#include "setup/SetupSheet.h"
#include "setup/SetupTab.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "strips/X32Row.h"
#include "utility/UtilitySheet.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

namespace {

void settle()
{
    for (int k = 0; k < 8; ++k) {
        QApplication::processEvents();
        // What the views let go goes, as the event loop would do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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
    void SetUp() override { start(std::nullopt); }
    void TearDown() override
    {
        stop();
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
        settle();
    }

    // The program on the demo console; with `screen`, its window opens
    // within that area (at its default size on a large one) before it is
    // first shown.
    void start(const std::optional<QRect>& screen)
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        AppHooks hooks = AppWiring::hooks();
        // The Utility sheet sizes itself from the screen: the offscreen one
        // is smaller than any laptop, so the sheet is told the screen of the
        // size under test, as a laptop of that size would tell it.
        hooks.views.sheet = [inner = hooks.views.sheet, this](AppEnvironment& env, MixerModel::Sheet sheet,
                                                             QWidget* parent) -> QDialog* {
            if (sheet == MixerModel::Sheet::utility)
                return new UtilitySheet(env.model, screen_, parent);
            return inner(env, sheet, parent);
        };
        app = std::make_unique<DorvelApp>(std::move(hooks), settings.get());
        app->offline().startDemo(app->model(), GetParam());
        if (screen)
            app->mainWindow().openWithin(*screen);
        app->launch();
        ASSERT_TRUE(waitFor([&] { return app->model().status() == MixerModel::Status::connected; }));
        settle();
    }
    void stop()
    {
        settle();
        app->offline().detach(app->model());
        settle();
        app.reset();
        // Pages let go while the program closed go before anything else runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settings.reset();
    }

    MainWindow& main() { return app->mainWindow(); }

    // Sizes the window's content area (below the menu bar) and settles.
    void size(const QSize& content)
    {
        main().resize(content.width(), content.height() + (main().height() - main().centralWidget()->height()));
        screen_ = content;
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
    QSize screen_ { 1280, 800 };
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<DorvelApp> app;
};

// Probes `window` and either prints every fault (DORVEL_LAYOUT_ALL) or
// fails on any.
void expectFits(QWidget* window, const QString& where)
{
    const QStringList faults = LayoutProbe::faults(window);
    if (qEnvironmentVariableIsSet("DORVEL_LAYOUT_ALL")) {
        for (const QString& f : faults)
            std::cout << where.toStdString() << ": " << f.toStdString() << "\n";
        return;
    }
    EXPECT_TRUE(faults.isEmpty()) << where.toStdString() << "\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// Where every shown widget of `window` stands, by its place in the tree,
// once the strip rows have built all their strips (they build the ones out
// of sight in the background, at their own pace).
QStringList geometryOf(QWidget* window)
{
    for (X32Row* row : window->findChildren<X32Row*>()) {
        while (row->mountNext()) { }
    }
    settle();
    QStringList out;
    std::function<void(QWidget*, const QString&)> walk = [&](QWidget* w, const QString& path) {
        out << path + QStringLiteral(" ") + QString::fromLatin1(w->metaObject()->className())
                + QStringLiteral(" %1,%2 %3×%4").arg(w == window ? 0 : w->x()).arg(w == window ? 0 : w->y()).arg(w->width()).arg(w->height());
        int k = 0;
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child && !child->isWindow() && child->isVisible())
                walk(child, path + QLatin1Char('/') + QString::number(k++));
        }
    };
    walk(window, QStringLiteral("."));
    return out;
}

TEST_P(LayoutFitTest, EveryPageFitsAtEachSizeInBothLanguages)
{
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : sizes()) {
            size(s);
            for (const View& view : mainViews()) {
                view.show(app->model());
                settle();
                const QString where = QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), view.name);
                keep(QStringLiteral("%1-%2-%3-%4").arg(GetParam()).arg(s.width()).arg(view.name, tag()));
                expectFits(&main(), where);
            }
        }
    }
}

// Between and beyond the three sizes: the smallest window, the largest
// screen, and the odd shapes (wide and low, narrow and tall) where one
// direction is tight and the other generous.
TEST_P(LayoutFitTest, EveryPageFitsAcrossTheRangeOfSizes)
{
    const QList<QSize> range { { MainWindow::minimumWidth, MainWindow::minimumHeight },
                               { 1920, MainWindow::minimumHeight },
                               { MainWindow::minimumWidth, 1200 },
                               { 1360, 850 },
                               { 1760, 1100 },
                               { 1920, 1200 } };
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : range) {
            size(s);
            ASSERT_EQ(main().centralWidget()->size(), s);
            for (const View& view : mainViews()) {
                view.show(app->model());
                settle();
                keep(QStringLiteral("%1-%2x%3-%4-%5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(view.name, tag()));
                expectFits(&main(), QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), view.name));
            }
        }
    }
}

TEST_P(LayoutFitTest, BothDrawerPanelsFit)
{
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : sizes()) {
            size(s);
            for (const bool feedback : { true, false }) {
                app->feedback().setVisible(feedback);
                app->assistant().setVisible(!feedback);
                settle();
                const QString name = feedback ? QStringLiteral("feedback") : QStringLiteral("assistant");
                keep(QStringLiteral("%1-%2-%3-%4").arg(GetParam()).arg(s.width()).arg(name, tag()));
                expectFits(&main(), QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), name));
            }
            app->feedback().setVisible(false);
            app->assistant().setVisible(false);
            settle();
        }
    }
}

TEST_P(LayoutFitTest, EverySetupTabFits)
{
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : sizes()) {
            size(s);
            app->model().setSheet(MixerModel::Sheet::setup);
            settle();
            auto* sheet = qobject_cast<SetupSheet*>(main().rootView()->attachedSheet());
            ASSERT_TRUE(sheet);
            for (const SetupTab tab : SetupTabs::captureTabs(app->model().profile())) {
                sheet->setTab(tab);
                settle();
                const QString name = QStringLiteral("setup-") + SetupTabs::rawValue(tab).remove(QLatin1Char('/')).remove(QLatin1Char(' '));
                const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
                if (!folder.isEmpty())
                    sheet->grab().save(QDir(folder).filePath(QStringLiteral("%1-%2-%3-%4.png").arg(GetParam()).arg(s.width()).arg(name, tag())));
                expectFits(sheet, QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), name));
            }
            app->model().setSheet(std::nullopt);
            settle();
        }
    }
}

// The other sheets of the tool row and the Mixer menu, each In/Out and
// Utility tab on its own; Library only where the console family has it.
TEST_P(LayoutFitTest, EveryOtherSheetFits)
{
    using Sheet = MixerModel::Sheet;
    const bool x32 = app->model().profile().family == MixerFamily::x32;
    std::vector<std::pair<QString, Sheet>> sheets { { QStringLiteral("scenes"), Sheet::scenes },
                                                    { QStringLiteral("presets"), Sheet::presets },
                                                    { QStringLiteral("copy"), Sheet::copy },
                                                    { QStringLiteral("paste"), Sheet::paste },
                                                    { QStringLiteral("inout"), Sheet::inOut } };
    if (x32)
        sheets.push_back({ QStringLiteral("library"), Sheet::library });
    sheets.push_back({ QStringLiteral("utility"), Sheet::utility });
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : sizes()) {
            size(s);
            for (const auto& [name, kind] : sheets) {
                app->model().setSheet(kind);
                settle();
                QDialog* sheet = main().rootView()->attachedSheet();
                ASSERT_TRUE(sheet) << name.toStdString();
                std::vector<std::pair<QString, std::function<void()>>> shown { { name, [] { } } };
                if (auto* inOut = qobject_cast<InOutSheet*>(sheet)) {
                    shown.clear();
                    for (const InOutSheet::Tab tab : InOutSheet::tabs(app->model().profile()))
                        shown.push_back({ name + QLatin1Char('-') + InOutSheet::rawValue(tab).remove(QLatin1Char('/')).remove(QLatin1Char(' ')),
                                          [inOut, tab] { inOut->setTab(tab); } });
                }
                if (auto* utility = qobject_cast<UtilitySheet*>(sheet)) {
                    shown.clear();
                    for (const UtilityTab tab : UtilityTabs::allCases())
                        shown.push_back({ name + QLatin1Char('-') + UtilityTabs::rawValue(tab), [utility, tab] { utility->setTab(tab); } });
                }
                for (const auto& [label, choose] : shown) {
                    choose();
                    settle();
                    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
                    if (!folder.isEmpty() && QDir().mkpath(folder))
                        sheet->grab().save(QDir(folder).filePath(QStringLiteral("%1-%2-%3-%4.png").arg(GetParam()).arg(s.width()).arg(label, tag())));
                    expectFits(sheet, QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), label));
                }
                app->model().setSheet(std::nullopt);
                settle();
            }
        }
    }
}

// The layout is a function of the size alone: a window grown from the
// laptop size to 1600 × 980 looks like one opened at 1600 × 980.
TEST_P(LayoutFitTest, AWindowResizedUpMatchesAFreshOne)
{
    const std::vector<Page> pages { Page::channel, Page::sends, Page::fx, Page::meter };
    size(QSize(1280, 800));
    size(QSize(1600, 980));
    std::vector<QStringList> resized;
    for (const Page page : pages) {
        app->model().setPage(page);
        settle();
        resized.push_back(geometryOf(&main()));
    }
    stop();
    start(QRect(0, 0, 1920, 1200));
    ASSERT_EQ(main().centralWidget()->size(), QSize(1600, 980));
    for (size_t p = 0; p < pages.size(); ++p) {
        app->model().setPage(pages[p]);
        settle();
        const QStringList fresh = geometryOf(&main());
        QStringList differ;
        for (qsizetype k = 0; k < std::max(fresh.size(), resized[p].size()) && differ.size() < 12; ++k) {
            const QString a = fresh.value(k), b = resized[p].value(k);
            if (a != b)
                differ << a + QStringLiteral("  →  ") + b;
        }
        EXPECT_TRUE(differ.isEmpty()) << pageName(pages[p]).toStdString() << "\n" << differ.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, LayoutFitTest, ::testing::Values(QStringLiteral("X32"), QStringLiteral("XR18")),
                         [](const auto& info) { return info.param.toStdString(); });

} // namespace
