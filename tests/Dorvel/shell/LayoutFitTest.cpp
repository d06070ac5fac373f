// The main window on both demo consoles at the laptop and desktop sizes, in
// Korean and English, page by page on a channel and on a bus: no text cut
// that is not shortened by design, no control off the window without a
// scroll bar that reaches it, no parts drawn over each other. With
// DORVEL_TEST_SHOTS naming a folder each view is written there; with
// DORVEL_LAYOUT_ALL set every fault is printed, also of views not yet held
// to the probe.
#include "LayoutProbe.h"
#include "ParamNames.h"
#include "ScopedEnv.h"
#include "WaitFor.h"
#include "WidgetPlaces.h"

#include "environment/AppHooks.h"
#include "environment/OfflineControl.h"
#include "environment/TabKeys.h"
#include "inout/InOutSheet.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "model/UnsentEdits.h"
#include "model/ViewChoices.h"
#include "assistant/AIAssistant.h"
#include "feedback/FeedbackCore.h"
#include "setup/SetupSheet.h"
#include "setup/SetupTab.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "shell/SideDrawer.h"
#include "shell/UnsentEditsKey.h"
#include "shell/UnsentEditsNotice.h"
#include "strips/X32Row.h"
#include "updater/Updater.h"
#include "utility/UtilitySheet.h"
#include "controls/Card.h"
#include "controls/Knob.h"
#include "look/CoveredPart.h"
#include "pages/eq/EQCurve.h"
#include "pages/eq/EQControls.h"
#include "pages/eq/EQPage.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <map>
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
        for (const auto& named : { std::pair { QStringLiteral("ch1"), Strip::ch(1) },
                                   std::pair { QStringLiteral("bus1"), Strip::bus(1) } }) {
            const Strip strip = named.second;
            views.push_back({ pageName(page) + QLatin1Char('-') + named.first, [page, strip](MixerModel& m) {
                                 m.viewChoices().setFxDetail(false);
                                 m.viewChoices().setMeterBus(false);
                                 m.setFxSlot(1);
                                 m.setSelected(strip);
                                 m.setPage(page);
                             } });
        }
    }
    views.push_back({ QStringLiteral("fx-detail"), [](MixerModel& m) {
                         m.setSelected(Strip::ch(1));
                         m.setFxSlot(1);
                         m.setPage(Page::fx);
                         m.viewChoices().setFxDetail(true);
                     } });
    // The meters of the buses, where a console has that tab.
    views.push_back({ QStringLiteral("meter-bus"), [](MixerModel& m) {
                         m.setSelected(Strip::ch(1));
                         m.viewChoices().setMeterBus(true);
                         m.setPage(Page::meter);
                     } });
    // The second bank of four slots, where a console has one.
    views.push_back({ QStringLiteral("fx-bank5"), [](MixerModel& m) {
                         m.setSelected(Strip::ch(1));
                         m.viewChoices().setFxDetail(false);
                         m.viewChoices().setMeterBus(false);
                         m.setPage(Page::fx);
                         m.setFxSlot(m.profile().fxSlots > 4 ? 5 : 1);
                     } });
    return views;
}

const QList<QSize>& sizes()
{
    static const QList<QSize> all { { 1280, 800 }, { 1440, 900 }, { 1600, 980 } };
    return all;
}

// The program on one demo console (the family the test is given).
class LayoutFitBase : public ::testing::Test {
protected:
    virtual QString family() const = 0;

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
    // first shown; with `content`, on a screen just large enough for a
    // window whose content is that size.
    void start(const std::optional<QRect>& screen, const std::optional<QSize>& content = std::nullopt)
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
        app->offline().startDemo(app->model(), family());
        if (screen)
            app->mainWindow().openWithin(*screen);
        if (content) {
            screen_ = *content;
            main().openWithin(QRect(QPoint(0, 0), *content + QSize(0, main().menuBar()->sizeHint().height())));
        }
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

    void expectResizedMatchesFresh(const QSize& from, const QSize& to);

    // One sheet of the tool row and the menus, on one of its tabs.
    struct SheetView {
        QString name;
        MixerModel::Sheet kind;
        std::function<void(QDialog*)> choose;
    };
    // Every sheet on each of its tabs; Library only where the console
    // family has it.
    std::vector<SheetView> sheetViews() const
    {
        using Sheet = MixerModel::Sheet;
        const MixerProfile& profile = app->model().profile();
        std::vector<SheetView> out;
        for (const SetupTab tab : SetupTabs::captureTabs(profile))
            out.push_back({ QStringLiteral("setup-") + SetupTabs::rawValue(tab).remove(QLatin1Char('/')).remove(QLatin1Char(' ')),
                            Sheet::setup, [tab](QDialog* d) { qobject_cast<SetupSheet*>(d)->setTab(tab); } });
        for (const auto& [name, kind] : { std::pair { QStringLiteral("scenes"), Sheet::scenes },
                                          std::pair { QStringLiteral("presets"), Sheet::presets },
                                          std::pair { QStringLiteral("copy"), Sheet::copy },
                                          std::pair { QStringLiteral("paste"), Sheet::paste } })
            out.push_back({ name, kind, [](QDialog*) { } });
        if (profile.family == MixerFamily::x32)
            out.push_back({ QStringLiteral("library"), Sheet::library, [](QDialog*) { } });
        for (const InOutSheet::Tab tab : InOutSheet::tabs(profile))
            out.push_back({ QStringLiteral("inout-") + InOutSheet::rawValue(tab).remove(QLatin1Char('/')).remove(QLatin1Char(' ')),
                            Sheet::inOut, [tab](QDialog* d) { qobject_cast<InOutSheet*>(d)->setTab(tab); } });
        for (const UtilityTab tab : UtilityTabs::allCases())
            out.push_back({ QStringLiteral("utility-") + UtilityTabs::rawValue(tab), Sheet::utility,
                            [tab](QDialog* d) { qobject_cast<UtilitySheet*>(d)->setTab(tab); } });
        return out;
    }
    // Opens `sheet` on its tab; null when no sheet came up.
    QDialog* openSheet(const SheetView& sheet)
    {
        app->model().setSheet(sheet.kind);
        settle();
        QDialog* dialog = main().rootView()->attachedSheet();
        if (!dialog)
            return nullptr;
        sheet.choose(dialog);
        settle();
        return dialog;
    }

    // The layout does not move with the meters; the demo's meter stream
    // would only keep the event loop busy between views.
    ScopedEnv stillMeters { "DORVEL_DEMO_METERS", QByteArray("0") };
    QTemporaryDir dir;
    QSize screen_ { 1280, 800 };
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<DorvelApp> app;
};

class LayoutFitTest : public LayoutFitBase, public ::testing::WithParamInterface<QString> {
protected:
    QString family() const override { return GetParam(); }
};

// Probes `window` and either prints every fault (DORVEL_LAYOUT_ALL) or
// fails on any.
void expectFits(QWidget* window, const QString& where)
{
    // A console's answer read in the last turn (a sheet's status line that
    // changes once its values are in) has posted layouts the event loop
    // runs before it paints: the probe sees the window after them too.
    for (int k = 0; k < 3; ++k)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList faults = qEnvironmentVariableIsSet("DORVEL_LAYOUT_ALL") ? LayoutProbe::faultsWithPainted(window) : LayoutProbe::faults(window);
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
    return widgetPlaces(window);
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

// With an update offered, its notice above the top bar takes height from
// the rows below it: at the smallest window, the laptop and the desktop
// size every card of the right panel still shows whole (none cut off at the
// window's bottom or scrolled out of sight), and the notice and all the
// rest fit: a channel page with its side meters, the Mixer page with its
// strips, and each drawer panel over the row.
TEST_P(LayoutFitTest, EveryCardOfTheRightPanelShowsWholeBelowTheUpdateNotice)
{
    Updater::Release release;
    release.version = QStringLiteral("9.9");
    release.build = Updater::shared().currentBuild() + 1;
    release.url = QStringLiteral("https://example.invalid/Dorvel-9.9.tar.gz");
    release.sha256 = QStringLiteral("ab");
    release.notes = QStringList { QStringLiteral("Faster meters"), QStringLiteral("Fixes for the scene list and the strips") };
    Updater::shared().stage(Updater::Phase::of(Updater::Phase::Kind::available), release);
    struct Shown {
        QString name;
        Page page;
        bool feedback;
        bool assistant;
    };
    const Shown shown[] = {
        { QStringLiteral("Channel"), Page::channel, false, false },
        { QStringLiteral("Mixer"), Page::mixer, false, false },
        { QStringLiteral("feedback"), Page::channel, true, false },
        { QStringLiteral("assistant"), Page::channel, false, true },
    };
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : { QSize(MainWindow::minimumWidth, MainWindow::minimumHeight), QSize(1280, 800), QSize(1600, 980) }) {
            size(s);
            for (const Shown& view : shown) {
                app->model().setPage(view.page);
                app->feedback().setVisible(view.feedback);
                app->assistant().setVisible(view.assistant);
                settle();
                // A drawer closing lies over the row until it has faded out.
                auto* drawer = main().findChild<SideDrawer*>();
                ASSERT_TRUE(drawer && waitFor([&] { return drawer->isVisible() == (view.feedback || view.assistant); }));
                const QString where = QStringLiteral("%1 %2×%3 %4 %5 with the update notice").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), view.name);
                keep(QStringLiteral("%1-%2x%3-%4-update-%5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(view.name, tag()));
                QWidget* notice = main().findChild<QWidget*>(QStringLiteral("update-notice"));
                ASSERT_TRUE(notice && notice->isVisible()) << where.toStdString();
                expectFits(&main(), where);
                QWidget* panel = main().findChild<QWidget*>(QStringLiteral("RightSidebar"));
                ASSERT_TRUE(panel) << where.toStdString();
                for (Card* card : panel->findChildren<Card*>()) {
                    // Under an open drawer the panel is out of sight whole.
                    if (!LayoutProbe::seen(card))
                        continue;
                    EXPECT_EQ(card->visibleRegion().boundingRect(), card->rect())
                        << where.toStdString() << ": " << LayoutProbe::describe(card).toStdString() << " shows in part";
                }
            }
        }
    }
    app->feedback().setVisible(false);
    app->assistant().setVisible(false);
    Updater::shared().stage(Updater::Phase::of(Updater::Phase::Kind::idle), std::nullopt);
    settle();
}

// Edits a lost link kept from the console, offered on every page at the
// laptop and the desktop size: their key comes in the top bar's empty gap,
// nothing else moves or is cut, and the notice it opens fits.
TEST_P(LayoutFitTest, TheUnsentEditsNoticeMovesNothing)
{
    const UnsentEdits::Edit edit { Strip::ch(1).base() + QStringLiteral("/mix/fader"), OSC::Arg::f(0.75f),
                                   OSC::Arg::f(0.5f) };
    const auto without = [](QStringList places) {
        places.removeIf([](const QString& line) { return line.contains(QLatin1String("UnsentEditsKey")); });
        return places;
    };
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : { QSize(1280, 800), QSize(1600, 980) }) {
            size(s);
            for (const View& view : mainViews()) {
                if (!view.name.endsWith(QLatin1String("-ch1")))
                    continue;
                view.show(app->model());
                settle();
                const QString where = QStringLiteral("%1 %2×%3 %4 %5 with edits unsent").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), view.name);
                const QStringList before = geometryOf(&main());
                app->model().unsentEdits().offer(edit);
                settle();
                auto* key = main().findChild<UnsentEditsKey*>();
                ASSERT_TRUE(key && key->isVisible()) << where.toStdString();
                keep(QStringLiteral("%1-%2-%3-unsent-%4").arg(GetParam()).arg(s.width()).arg(view.name, tag()));
                const QStringList after = without(geometryOf(&main()));
                QStringList differ;
                for (qsizetype k = 0; k < std::max(before.size(), after.size()) && differ.size() < 12; ++k) {
                    if (before.value(k) != after.value(k))
                        differ << before.value(k) + QStringLiteral("  →  ") + after.value(k);
                }
                EXPECT_TRUE(differ.isEmpty()) << where.toStdString() << ": moved\n" << differ.join(QLatin1Char('\n')).toStdString();
                expectFits(&main(), where);
                key->click();
                settle();
                ASSERT_TRUE(key->notice()) << where.toStdString();
                expectFits(key->notice()->window(), where + QStringLiteral(", its notice open"));
                app->model().unsentEdits().keepConsole();
                settle();
                EXPECT_FALSE(key->isVisible()) << where.toStdString();
            }
        }
    }
}

// The EQ curve shown beside an open drawer, if any, with band 4 moved to
// `offset` points from the drawer's edge (0: the edge runs through its
// handle and its badge, as a user may well have it); gives the band back
// its place when it goes.
class BandAtTheEdge {
public:
    explicit BandAtTheEdge(MixerModel& model, int offset = 0) : model_(model)
    {
        for (QWidget* w : QApplication::allWidgets()) {
            auto* curve = qobject_cast<EQCurve*>(w);
            const QRect covered = curve && curve->isVisible() ? CoveredPart::of(curve->face()) : QRect();
            if (covered.isEmpty() || covered.left() <= 0)
                continue;
            address_ = curve->strip().base() + QStringLiteral("/eq/4/f");
            was_ = model.box(address_).v() ? model.box(address_).v()->asFloat().value_or(0.5f) : 0.5f;
            // The curve spreads a band's normalised frequency evenly across its width.
            model.set(address_, double(covered.left() + offset) / curve->face()->width());
            settle();
            curve->settle();
            settle();
            curve_ = curve;
            return;
        }
    }
    // The curve it lies on; null when no drawer lies beside one.
    EQCurve* curve() const { return curve_; }
    ~BandAtTheEdge()
    {
        if (!address_.isEmpty())
            model_.set(address_, double(was_));
        settle();
    }
    bool placed() const { return !address_.isEmpty(); }

private:
    MixerModel& model_;
    QString address_;
    float was_ = 0.5f;
    EQCurve* curve_ = nullptr;
};

// Band 4 of `curve` lies wholly in sight beside the drawer: its badge, its
// line and its handle are drawn whole.
void expectBandFourWhole(EQCurve* curve, const QString& where)
{
    QWidget* face = curve->face();
    const EQCurve::Geo geo { double(face->width()), double(face->height()) };
    std::optional<QPointF> at;
    for (const EQCurve::Handle& h : curve->handles(curve->bands(), geo)) {
        if (h.first == 4)
            at = h.second;
    }
    ASSERT_TRUE(at) << where.toStdString();
    const PaintedText::Marks marks = PaintedText::marksOf(face, true);
    const bool badge = std::any_of(marks.items.begin(), marks.items.end(), [&](const PaintedText::Item& item) {
        return item.text == QLatin1String("4") && std::abs(item.ink.center().x() - at->x()) < 6;
    });
    const bool handle = std::any_of(marks.shapes.begin(), marks.shapes.end(), [&](const PaintedText::Shape& shape) {
        return shape.box.contains(*at) && shape.box.width() >= 20 && shape.box.width() <= 40;
    });
    EXPECT_TRUE(badge) << where.toStdString() << ": band 4's badge is left out while in sight";
    EXPECT_TRUE(handle) << where.toStdString() << ": band 4's handle is left out while in sight";
}

// Only what the drawer's body lies over is blanked: a piece its shadow
// alone reaches stays in sight.
void expectNoneBlankedBeside(MainWindow& main, const QString& where)
{
    auto* drawer = main.findChild<SideDrawer*>();
    if (!drawer || !drawer->isOpen())
        return;
    const QRect body(drawer->mapTo(&main, QPoint(0, 0)), drawer->size());
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->isVisible() || w->mask() != CoveredPart::blankMask())
            continue;
        const QRect under = CoveredPart::inWindow(w) & body;
        EXPECT_TRUE(under.width() > 1 && under.height() > 1)
            << where.toStdString() << ": " << LayoutProbe::describe(w).toStdString() << " at "
            << CoveredPart::inWindow(w).x() << "," << CoveredPart::inWindow(w).y() << " is hidden beside the drawer";
    }
}

// The EQ page names the RTA source beside its RTA key: a drawer that
// blanks the key must not leave the name standing alone beside it.
void expectNoLoneRtaSource(MixerModel& model, const QString& where)
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* page = qobject_cast<EQPage*>(w);
        if (!page || !page->isVisible() || !page->rtaKey() || !CoveredPart::blanked(page->rtaKey()))
            continue;
        const std::optional<QString> source = model.rtaSourceName();
        if (!source)
            continue;
        for (const PaintedText::Item& item : PaintedText::of(page->rtaKey()->parentWidget()))
            EXPECT_FALSE(item.text.startsWith(*source)) << where.toStdString() << ": \"" << item.text.toStdString()
                                                         << "\" stands alone beside the drawer";
    }
}

// Every page with a drawer open beside it, at the laptop and the desktop
// size: what the drawer covers in part is blanked whole, no sliver of a
// card, a control or a text shows beside it, and all of it is back once
// the drawer closes.
TEST_P(LayoutFitTest, EveryPageBesideAnOpenDrawerShowsNoSliver)
{
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : { QSize(1280, 800), QSize(1600, 980) }) {
            size(s);
            for (const View& view : mainViews()) {
                view.show(app->model());
                settle();
                const QStringList closed = geometryOf(&main());
                for (const bool feedback : { true, false }) {
                    app->feedback().setVisible(feedback);
                    app->assistant().setVisible(!feedback);
                    settle();
                    const QString name = view.name + (feedback ? QStringLiteral("-feedback") : QStringLiteral("-assistant"));
                    keep(QStringLiteral("%1-%2-%3-%4").arg(GetParam()).arg(s.width()).arg(name, tag()));
                    expectFits(&main(), QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), name));
                    expectNoLoneRtaSource(app->model(), QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), name));
                    expectNoneBlankedBeside(main(), QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), name));
                    // A band whose handle the drawer's edge runs through
                    // (either drawer's edge is the same to the curve).
                    if (feedback)
                        continue;
                    if (const BandAtTheEdge band(app->model()); band.placed()) {
                        keep(QStringLiteral("%1-%2-%3-band4-%4").arg(GetParam()).arg(s.width()).arg(name, tag()));
                        expectFits(&main(), QStringLiteral("%1 %2×%3 %4 %5, band 4 at the drawer's edge").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), name));
                    }
                    // Just clear of the drawer's edge, handle and all.
                    if (const BandAtTheEdge band(app->model(), -22); band.placed())
                        expectBandFourWhole(band.curve(), QStringLiteral("%1 %2×%3 %4 %5, band 4 beside the drawer").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), name));
                }
                app->feedback().setVisible(false);
                app->assistant().setVisible(false);
                ASSERT_TRUE(waitFor([&] { return !main().findChild<SideDrawer*>()->isVisible(); }));
                settle();
                const QStringList open = geometryOf(&main());
                QStringList differ;
                for (qsizetype k = 0; k < std::max(open.size(), closed.size()) && differ.size() < 12; ++k) {
                    if (open.value(k) != closed.value(k))
                        differ << closed.value(k) + QStringLiteral("  →  ") + open.value(k);
                }
                EXPECT_TRUE(differ.isEmpty()) << view.name.toStdString() << ": the page is whole again once the drawer closed\n"
                                              << differ.join(QLatin1Char('\n')).toStdString();
            }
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

// What custom controls paint shows whole at the laptop and the desktop
// size in both languages: every FX slot's parameter knobs (each line of a
// knob in the face of the same line of its neighbours, and every row on
// screen without scrolling), the names and routing of the FX slot cards,
// the meter page's texts on each of its tabs (whole, or scrolled out of
// sight whole) and the support window's texts.
TEST_P(LayoutFitTest, PaintedValuesShowWhole)
{
    struct Case {
        QString name;
        std::function<void(MixerModel&)> show;
        std::function<bool(const QWidget*)> picks;
        bool oneFace;
        // A text the page scrolled out of sight whole counts as whole.
        bool scrolls = false;
    };
    const auto inside = [](const QWidget* w, const char* type) {
        for (; w; w = w->parentWidget()) {
            if (w->inherits(type))
                return true;
        }
        return false;
    };
    std::vector<Case> cases;
    const auto showSlot = [](int slot) {
        return [slot](MixerModel& m) {
            m.setPage(Page::fx);
            m.viewChoices().setFxDetail(true);
            m.setFxSlot(slot);
        };
    };
    // Every slot with knobs (a graphic EQ has its own editor instead).
    for (int slot = 1; slot <= app->model().profile().fxSlots; ++slot) {
        const std::optional<FXType> type = app->model().fxType(slot);
        if (type && !type->isGraphicEQ())
            cases.push_back({ QStringLiteral("fx%1-knobs").arg(slot), showSlot(slot),
                              [](const QWidget* w) { return qobject_cast<const Knob*>(w) != nullptr; }, true });
    }
    // The cards of each bank of four slots.
    for (int slot = 1; slot <= app->model().profile().fxSlots; slot += 4)
        cases.push_back({ QStringLiteral("fx%1-cards").arg(slot), showSlot(slot),
                          [inside](const QWidget* w) { return inside(w, "FXSlotCard"); }, false });
    // The meter page on each of its tabs, as it opens: every title, number
    // and scale mark whole, or out of sight whole where the page scrolls.
    for (const bool bus : { false, true }) {
        if (bus && !app->model().profile().isX32())
            continue;
        cases.push_back({ bus ? QStringLiteral("meter-bus") : QStringLiteral("meter"),
                          [bus](MixerModel& m) {
                              m.viewChoices().setFxDetail(false);
                              m.viewChoices().setMeterBus(bus);
                              m.setPage(Page::meter);
                          },
                          [inside](const QWidget* w) { return inside(w, "MeterPage"); }, false, true });
    }

    const auto expectWhole = [](const std::vector<LayoutProbe::Painted>& painted, const QString& where, bool oneFace,
                                bool scrolls = false) {
        QStringList cut;
        // The size of each line (first, second, …) of each control.
        std::map<int, std::map<double, QStringList>> faces;
        std::map<const QWidget*, int> lines;
        for (const LayoutProbe::Painted& p : painted) {
            if (!p.whole && !(scrolls && p.unseen && !p.item.cut()))
                cut << QStringLiteral("\"%1\" in %2").arg(p.item.text, LayoutProbe::describe(p.widget));
            faces[lines[p.widget]++][std::round(p.item.pixelSize * 10) / 10] << p.item.text;
        }
        EXPECT_FALSE(painted.empty()) << where.toStdString();
        EXPECT_TRUE(cut.isEmpty()) << where.toStdString() << ": not whole\n" << cut.join(QLatin1Char('\n')).toStdString();
        if (!oneFace)
            return;
        for (const auto& [line, sizes] : faces) {
            QStringList seen;
            for (const auto& [px, texts] : sizes)
                seen << QStringLiteral("%1 px: %2").arg(px).arg(texts.join(QStringLiteral(", ")));
            EXPECT_EQ(sizes.size(), 1u) << where.toStdString() << " line " << line << " in several faces\n"
                                        << seen.join(QLatin1Char('\n')).toStdString();
        }
    };

    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (const QSize& s : { QSize(1280, 800), QSize(1600, 980) }) {
            size(s);
            for (const Case& c : cases) {
                c.show(app->model());
                settle();
                keep(QStringLiteral("%1-%2-%3-%4").arg(GetParam()).arg(s.width()).arg(c.name, tag()));
                std::vector<LayoutProbe::Painted> picked;
                for (const LayoutProbe::Painted& p : LayoutProbe::painted(&main())) {
                    if (c.picks(p.widget))
                        picked.push_back(p);
                }
                expectWhole(picked, QStringLiteral("%1 %2×%3 %4 %5").arg(GetParam()).arg(s.width()).arg(s.height()).arg(tag(), c.name),
                            c.oneFace, c.scrolls);
            }
        }
        QWidget* support = app->openWindow(QStringLiteral("dorvel-support"));
        ASSERT_TRUE(support);
        settle();
        const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            support->grab().save(QDir(folder).filePath(QStringLiteral("%1-support-%2.png").arg(GetParam(), tag())));
        expectWhole(LayoutProbe::painted(support), QStringLiteral("%1 %2 support window").arg(GetParam(), tag()), false);
        support->close();
    }
}

// The layout is a function of the size alone: a window resized while a
// page shows looks like one opened at the new size, page by page.
void LayoutFitBase::expectResizedMatchesFresh(const QSize& from, const QSize& to)
{
    std::vector<QStringList> resized;
    for (const Page page : Pages::all()) {
        size(from);
        app->model().setPage(page);
        settle();
        size(to);
        resized.push_back(geometryOf(&main()));
    }
    // The fresh window opens within a screen just large enough for it,
    // its frame included (the window keeps its frame on the screen).
    const QSize frame = main().frameGeometry().size() - main().size();
    stop();
    start(std::nullopt, to + frame);
    ASSERT_EQ(main().centralWidget()->size(), to);
    for (size_t p = 0; p < Pages::all().size(); ++p) {
        app->model().setPage(Pages::all()[p]);
        settle();
        const QStringList fresh = geometryOf(&main());
        QStringList differ;
        for (qsizetype k = 0; k < std::max(fresh.size(), resized[p].size()) && differ.size() < 12; ++k) {
            const QString a = fresh.value(k), b = resized[p].value(k);
            if (a != b)
                differ << a + QStringLiteral("  →  ") + b;
        }
        EXPECT_TRUE(differ.isEmpty()) << pageName(Pages::all()[p]).toStdString() << " "
                                      << from.width() << "×" << from.height() << " → " << to.width() << "×"
                                      << to.height() << "\n"
                                      << differ.join(QLatin1Char('\n')).toStdString();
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

// The layout is a function of the size alone: a window shrunk from
// 1600 × 980 to a laptop's 1280 × 772, where the channel page draws its
// cards smaller, looks like one opened at 1280 × 772.
TEST_P(LayoutFitTest, AWindowResizedDownMatchesAFreshOne)
{
    expectResizedMatchesFresh(QSize(1600, 980), QSize(1280, 772));
}

// A window made smaller while each view shows: from the default size down
// to the laptop size, and from a large screen's down to the smallest window
// a laptop keeps for it. One language per case, so each stays short.
struct Shrink {
    QSize from;
    QSize to;
    friend void PrintTo(const Shrink& s, std::ostream* os) { *os << s.from.width() << "to" << s.to.width(); }
};

class ShrunkLayoutFitTest : public LayoutFitBase,
                            public ::testing::WithParamInterface<std::tuple<QString, Shrink, AppLanguage>> {
protected:
    QString family() const override { return std::get<0>(GetParam()); }
    const Shrink& shrink() const { return std::get<1>(GetParam()); }

    QString where(const QString& view) const
    {
        return QStringLiteral("%1 %2×%3→%4×%5 %6 %7")
            .arg(family())
            .arg(shrink().from.width()).arg(shrink().from.height())
            .arg(shrink().to.width()).arg(shrink().to.height())
            .arg(tag(), view);
    }
    QString shot(const QString& view) const
    {
        return QStringLiteral("%1-%2to%3x%4-%5-%6")
            .arg(family()).arg(shrink().from.width()).arg(shrink().to.width()).arg(shrink().to.height()).arg(view, tag());
    }
};

TEST_P(ShrunkLayoutFitTest, EveryPageAndDrawerFitsInAWindowMadeSmaller)
{
    LanguageSettings::shared().setLanguage(std::get<2>(GetParam()));
    for (const View& view : mainViews()) {
        size(shrink().from);
        view.show(app->model());
        settle();
        size(shrink().to);
        keep(shot(view.name));
        expectFits(&main(), where(view.name));
    }
    for (const bool feedback : { true, false }) {
        size(shrink().from);
        app->feedback().setVisible(feedback);
        app->assistant().setVisible(!feedback);
        settle();
        size(shrink().to);
        const QString name = feedback ? QStringLiteral("feedback") : QStringLiteral("assistant");
        keep(shot(name));
        expectFits(&main(), where(name));
    }
}

TEST_P(ShrunkLayoutFitTest, EverySheetFitsInAWindowMadeSmaller)
{
    LanguageSettings::shared().setLanguage(std::get<2>(GetParam()));
    const std::vector<SheetView> sheets = sheetViews();
    for (size_t k = 0; k < sheets.size(); ++k) {
        const SheetView& sheet = sheets[k];
        size(shrink().from);
        // The tabs of one sheet in turn, each chosen at the larger size.
        QDialog* dialog = k > 0 && sheets[k - 1].kind == sheet.kind ? main().rootView()->attachedSheet() : openSheet(sheet);
        ASSERT_TRUE(dialog) << sheet.name.toStdString();
        sheet.choose(dialog);
        settle();
        size(shrink().to);
        const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            dialog->grab().save(QDir(folder).filePath(shot(sheet.name) + QStringLiteral(".png")));
        expectFits(dialog, where(sheet.name));
        if (k + 1 == sheets.size() || sheets[k + 1].kind != sheet.kind) {
            app->model().setSheet(std::nullopt);
            settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, ShrunkLayoutFitTest,
                         ::testing::Combine(::testing::Values(QStringLiteral("X32"), QStringLiteral("XR18")),
                                            ::testing::Values(Shrink { { 1600, 980 }, { 1280, 800 } },
                                                              Shrink { { 1920, 1200 }, { 1240, 744 } }),
                                            ::testing::Values(AppLanguage::korean, AppLanguage::english)),
                         [](const auto& info) {
                             const Shrink& s = std::get<1>(info.param);
                             return std::get<0>(info.param).toStdString() + "_" + std::to_string(s.from.width()) + "to"
                                 + std::to_string(s.to.width())
                                 + (std::get<2>(info.param) == AppLanguage::english ? "_en" : "_ko");
                         });

INSTANTIATE_TEST_SUITE_P(Demos, LayoutFitTest, ::testing::Values(QStringLiteral("X32"), QStringLiteral("XR18")),
                         [](const auto& info) { return info.param.toStdString(); });

} // namespace
