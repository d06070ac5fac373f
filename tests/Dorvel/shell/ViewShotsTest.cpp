// The main window as a user meets it at a show, drawn offscreen in Korean
// and English: a lost link at two widths, the channel display editor beside
// the strips, a strip popover, the offline start sheet over the start
// screen, a "-oo" readout. Each run checks what a look would catch (a word
// cut in the pill, a console key still live while the link is lost, a
// popover left over a closed demo); with DORVEL_TEST_SHOTS naming a folder
// the pictures are written there to be looked at.
#include "WaitFor.h"

#include "assistant/panel/AICardStyle.h"
#include "controls/SheetBackdrop.h"
#include "environment/AppHooks.h"
#include "environment/OfflineControl.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"
#include "environment/TabKeys.h"
#include "controls/shared/DorSegment.h"
#include "shell/AppSettingsView.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "shell/WorkingScreen.h"
#include "sim/FakeXAir.h"
#include "strips/AssignCircles.h"
#include "strips/AutomixPopover.h"
#include "strips/DCAAssignPopover.h"
#include "strips/ChannelDisplayEditor.h"
#include "strips/ConsoleButton.h"
#include "strips/FaderReadout.h"
#include "strips/NameHeader.h"
#include "strips/StripView.h"
#include "topbar/ConnectionPill.h"
#include "topbar/TopBar.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A layout, repaint or queued call handled in one pass can post more work, so a fixed six passes
// let such chains run out before a check or a picture. Nothing here waits for a set time; anything
// that depends on the console needs waitFor instead.
void settleViews()
{
    for (int k = 0; k < 6; ++k)
        QApplication::processEvents();
}

// Without the variable this returns before touching the disk, so an ordinary run does the checks
// and leaves no pictures behind.
void keep(const QPixmap& shot, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name));
}

// The window with every other shown top-level window (popovers, sheets)
// drawn where it stands over it, as the screen shows them.
QPixmap onScreen(QWidget& window)
{
    // Grabbing a widget renders it and its children only. Popovers and sheets are top-level
    // windows of their own, so they have to be painted on afterwards.
    QPixmap shot = window.grab();
    QPainter p(&shot);
    const QPoint origin = window.geometry().topLeft();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &window || !top->isVisible())
            continue;
        // Both geometries are in screen coordinates, so the difference is the place inside the
        // shot: with the window at (100, 50), a popover at (300, 200) is drawn at (200, 150).
        // Whatever hangs over the window's edge is cut off.
        p.drawPixmap(top->geometry().topLeft() - origin, top->grab());
    }
    return shot;
}

// Goes into each picture's name, so the English pass doesn't overwrite the Korean one.
QString tag()
{
    return L10n::language() == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
}

class ViewShotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings live in a file inside the temporary folder, so each test starts from
        // defaults and leaves the user's own settings alone.
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app = std::make_unique<DorvelApp>(AppWiring::hooks(), settings.get());
    }
    void TearDown() override
    {
        // The offline control is reached through the app, so it must be detached from the model
        // while the app still exists. The fake console goes after the app, its client.
        app->offline().detach(app->model());
        app.reset();
        sim.reset();
        // The language and the two key hooks are reached through static calls and aren't owned by
        // the fixture, so they are put back by hand; otherwise the next test would start with what
        // this one left.
        L10n::setLanguage(AppLanguage::korean);
        TabKeys::uninstall();
        ManualUndoKeys::uninstall();
        settleViews();
    }

    MainWindow& main() { return app->mainWindow(); }
    TopBar* topBar()
    {
        return qobject_cast<TopBar*>(main().rootView()->workingScreen()->topBar());
    }
    // Takes the first match in child order and skips hidden widgets. Without a predicate, any
    // visible T will do; the result is null when there is none, so callers assert on it.
    template<class T> T* first(const std::function<bool(T*)>& wanted = nullptr)
    {
        for (T* w : main().findChildren<T*>()) {
            if (w->isVisible() && (!wanted || wanted(w)))
                return w;
        }
        return nullptr;
    }
    // An ASSERT that fails inside `shoot` leaves only that lambda: the other language still runs
    // and Korean is still restored at the end.
    void inEach(const std::function<void()>& shoot)
    {
        for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            LanguageSettings::shared().setLanguage(language);
            settleViews();
            shoot();
        }
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
    }

    // The order matters for destruction, which runs from the bottom up: the app uses the settings,
    // and the settings file lies in this folder.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<DorvelApp> app;
    std::unique_ptr<FakeXAir> sim;
};

TEST_F(ViewShotsTest, LostLinkKeepsWholeWordsAndStillKeys)
{
    FakeXAir::Options options;
    options.meters = false;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server);
    sim = std::move(created.server);
    app->launch();
    MixerModel& m = app->model();
    ASSERT_TRUE(m.connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitFor([&] { return m.status() == MixerModel::Status::connected; }));
    // The console really goes away, but the lost status is handed to the model directly, so the
    // test needn't sit through a link timeout. Passing the model's own info keeps the same mixer
    // named.
    sim.reset();
    m.handleStatus(MixerModel::Status::lost, m.info());
    settleViews();

    for (const int width : { 1600, 1280 }) {
        main().resize(width, width == 1600 ? 980 : 800);
        inEach([&] {
            settleViews();
            ConnectionPill* pill = topBar()->pill();
            const QString full = L10n::text(QStringLiteral("끊김 · 다시 붙는 중"));
            const QString shown = ConnectionPill::fitted(full, QFontMetricsF(pill->font()), pill->textWidth());
            // With no room for text there is no wording to check. Otherwise the pill may show the
            // whole phrase or just the part before the separator, here \"끊김\", but never a word
            // cut in the middle.
            if (pill->textWidth() > 0) {
                EXPECT_TRUE(shown == full || shown == full.section(QStringLiteral(" · "), 0, 0))
                    << width << ": " << shown.toStdString();
            }
            // Hidden keys are checked too, since there is no visibility filter: a key on a page
            // not now shown must be dead as well.
            for (ConsoleButton* key : main().findChildren<ConsoleButton*>())
                EXPECT_FALSE(key->isEnabled()) << key->address().toStdString();
            keep(onScreen(main()), QStringLiteral("lost-%1-%2.png").arg(width).arg(tag()));
        });
    }
}

TEST_F(ViewShotsTest, DemoViewsPopoversAndSheets)
{
    app->offline().startDemo(app->model(), QStringLiteral("X32"));
    app->launch();
    MixerModel& m = app->model();
    // The profile is awaited along with the status, because the strips and addresses used below
    // are those of an X32.
    ASSERT_TRUE(waitFor([&] { return m.status() == MixerModel::Status::connected && m.profile().isX32(); }));
    main().resize(1600, 980);
    settleViews();

    // Plates: red with a guitar, inverted red with a microphone; a fader at -oo.
    m.setInt(QStringLiteral("/ch/01/config/color"), 1);
    m.setInt(QStringLiteral("/ch/01/config/icon"), 17);
    m.setInt(QStringLiteral("/ch/02/config/color"), 9);
    m.setInt(QStringLiteral("/ch/02/config/icon"), 48);
    m.manualWrite(QStringLiteral("/ch/03/mix/fader"), OSC::Arg::f(0.0f));
    ASSERT_TRUE(waitFor([&] { return m.i(QStringLiteral("/ch/02/config/color")) == 9 && m.f(QStringLiteral("/ch/03/mix/fader")) == 0.0; }));
    settleViews();

    // This pointer is used in both language passes, so a change of language has to update the
    // strips in place; rebuilding them would leave it dangling.
    StripView* strip1 = first<StripView>([](StripView* v) { return v->strip() == Strip::ch(1); });
    ASSERT_TRUE(strip1);
    inEach([&] {
        // The first strips with their plates and readouts.
        const QRect row(strip1->mapTo(&main(), QPoint(0, -44)), QSize(strip1->width() * 4 + 12, strip1->height() + 44));
        // The area starts 44 px above strip 1, to take in what stands over it, and is four strips
        // wide plus 12 px, so the lowered fader of channel 3 is in the picture.
        keep(main().grab(row), QStringLiteral("strips-oo-%1.png").arg(tag()));
        for (const int ch : { 1, 2 }) {
            NameHeader* header = first<NameHeader>([ch](NameHeader* h) { return h->strip() == Strip::ch(ch); });
            ASSERT_TRUE(header);
            header->openDisplayEditor();
            settleViews();
            ChannelDisplayEditor* editor = header->displayEditor();
            ASSERT_TRUE(editor);
            const QPixmap sheet = editor->grab();
            const QPixmap strips = main().grab(row);
            // Strips on the left, editor on the right, 24 px between them; the taller of the two
            // sets the height.
            QPixmap both(strips.width() + 24 + sheet.width(), std::max(strips.height(), sheet.height()));
            both.fill(QColor(30, 30, 30));
            QPainter p(&both);
            p.drawPixmap(0, 0, strips);
            p.drawPixmap(strips.width() + 24, 0, sheet);
            // The painter is still in scope at the save below, so it has to be ended by hand
            // before the pixmap is read.
            p.end();
            keep(both, QStringLiteral("display-editor-ch%1-%2.png").arg(ch).arg(tag()));
            editor->reject();
            settleViews();
        }

        // A strip popover: the DCA circle of channel 1.
        AssignCircles* circles = strip1->findChild<AssignCircles*>();
        // A strip without these circles just skips the popover picture; it isn't a failure.
        if (circles) {
            circles->openDca();
            settleViews();
            keep(onScreen(main()).copy(QRect(0, row.top() - 40, 700, 600)), QStringLiteral("strip-popover-%1.png").arg(tag()));
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != &main() && top->isVisible() && top->windowFlags().testFlag(Qt::Popup))
                    top->close();
            }
            settleViews();
        }

        // The connect popover over the demo, then Close Demo: the popover
        // goes with the view it points at.
        topBar()->toggleConnect();
        settleViews();
        ASSERT_TRUE(topBar()->connectShown());
        keep(onScreen(main()), QStringLiteral("connect-popover-%1.png").arg(tag()));
        // The call that opens the popover is a toggle, so it must be closed here, or the next
        // language pass would close it instead of opening it.
        topBar()->closeConnect();
        settleViews();
    });

    topBar()->toggleConnect();
    settleViews();
    QWidget* popover = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QStringLiteral("ConnectPopover") && top->isVisible())
            popover = top;
    }
    ASSERT_TRUE(popover);
    // Closing the demo may delete the popover or only hide it. The guarded pointer turns null on
    // deletion, so the check below accepts either without touching a dead widget.
    QPointer<QWidget> watched(popover);
    auto* closeDemo = popover->findChild<QPushButton*>(QStringLiteral("offline-close"));
    ASSERT_TRUE(closeDemo);
    closeDemo->click();
    ASSERT_TRUE(waitFor([&] { return m.needsStartup(); }));
    settleViews();
    EXPECT_TRUE(!watched || !watched->isVisible());

    // The offline start sheet over the start screen, the window dimmed.
    inEach([&] {
        m.setSheet(MixerModel::Sheet::offlineStart);
        settleViews();
        EXPECT_TRUE(SheetBackdrop::over(&main()));
        keep(onScreen(main()), QStringLiteral("offline-sheet-%1.png").arg(tag()));
        // The sheet is taken down within each pass, which also checks that the dimming goes with
        // it and doesn't stay over the window.
        m.setSheet(std::nullopt);
        settleViews();
        EXPECT_FALSE(SheetBackdrop::over(&main()));
    });
}

TEST_F(ViewShotsTest, SettingsShowTheChosenCardStyle)
{
    // The program's own colours for Qt's controls, as at launch.
    const QPalette original = QApplication::palette();
    QApplication::setPalette(DorvelApp::darkPalette());
    inEach([&] {
        AppSettingsView view(app->environment(), settings.get());
        view.show();
        settleViews();
        auto* segment = view.findChild<DorSegment*>(QStringLiteral("cardStyleSegment"));
        ASSERT_TRUE(segment);
        // Without the animation the chosen segment is at its final place when the picture is
        // taken.
        segment->setReduceMotion(true);
        EXPECT_EQ(segment->selected(), 0);
        segment->click(1);
        settleViews();
        // The stored number is the segment's index plus one: the second segment, index 1, stores
        // 2.
        EXPECT_EQ(settings->value(AICardStyle::key).toInt(), 2);
        EXPECT_EQ(segment->selected(), 1);
        keep(view.grab(), QStringLiteral("settings-%1.png").arg(tag()));
        // Puts back the value of the first segment, because the next language pass builds a new
        // view on the same settings and expects index 0.
        AICardStyle::of(settings.get()).setValue(1);
    });
    // The palette belongs to the whole application. A failed ASSERT above leaves only the lambda,
    // so this line is still reached.
    QApplication::setPalette(original);
}

} // namespace
