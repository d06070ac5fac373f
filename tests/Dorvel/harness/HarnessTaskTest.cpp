// The harness task against a plain window and a model without a link, its
// waits driven by a manual clock.
#include "harness/HarnessTask.h"

#include "inout/InOutSheet.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "scenes/ScenesSheet.h"
#include "setup/SetupSheet.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// A window that notes the model's page, and when, each time it is drawn
// (a shot).
class PageNotingWindow : public QWidget {
public:
    // Keeps references, so the model and the clock must outlive the window. In these tests both
    // belong to the fixture, while the windows are locals of the test body.
    PageNotingWindow(const MixerModel& model, const ManualClock& clock) : model_(model), clock_(clock) {}
    // Grows in step with the times below: entry i of both lists comes from the same paint.
    std::vector<Page> drawn;
    std::vector<double> at;

protected:
    void paintEvent(QPaintEvent*) override
    {
        drawn.push_back(model_.page());
        at.push_back(clock_.now());
    }

private:
    const MixerModel& model_;
    const ManualClock& clock_;
};

// Holds what a run needs and what it leaves behind. Time moves only when a test advances the
// timer, so waits of many seconds pass at once and end at exact moments.
class HarnessTaskTest : public ::testing::Test {
protected:
    // Goes in steps of 0.05 s and stops as soon as a code has arrived. Once a run has ended, this
    // does nothing until the code is reset.
    void advance(double seconds)
    {
        for (double t = 0; t < seconds && !code; t += 0.05)
            timer.advance(0.05);
    }
    // Starts a run and drives it for up to the given seconds. Returns its exit code, or nullopt if
    // it is still waiting, in which case the test can go on with advance().
    std::optional<int> runWith(QHash<QString, QString> vars, QWidgetList windows, double seconds,
                               QSizeF size = QSizeF(1200, 700))
    {
        HarnessTask::Context context(model);
        vars.insert(QStringLiteral("DORVEL_SNAPSHOT"), dir.path());
        context.env = HarnessEnv(vars);
        context.folder = dir.path();
        context.size = size;
        context.token = TaskToken(timer);
        // The lambda keeps its own copy of the list, but the windows themselves stay the test's
        // and must live as long as the task may ask for them.
        context.windows = [windows] { return windows; };
        context.print = [this](const QString& line) { printed << line; };
        // Kept in the fixture because the tests go on using the task after its run, for its main
        // window and for single sheets.
        task = std::make_unique<HarnessTask>(std::move(context));
        start = clock.now();
        // Must be cleared before advance(), which would otherwise return at once on the code of an
        // earlier run.
        code.reset();
        startTask(task->run(), [this](int c) { code = c; });
        advance(seconds);
        return code;
    }
    // Sorted by name, so this shows which files exist but not in which order they were shot.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    ManualClock clock;
    // Built on the clock above it. Members are destroyed in reverse order, so the task further
    // down goes before the model and the timer it works with.
    ManualTaskTimer timer { clock };
    MixerModel model { [] {
        MixerModel::Options o;
        o.createLink = false;
        o.timers = false;
        return o;
    }() };
    std::unique_ptr<HarnessTask> task;
    QStringList printed;
    double start = 0;
    std::optional<int> code;
};

TEST_F(HarnessTaskTest, PageTourShootsTheAskedPagesInOrderRepeatsKept)
{
    QWidget small;
    small.setWindowTitle(QStringLiteral("small"));
    small.resize(800, 600);
    PageNotingWindow big(model, clock);
    big.resize(1300, 800);

    // "eq" is dropped for its lower case and "bogus" as unknown, which leaves Sends, Main, Main.
    // The second Main writes the same file again, so three draws leave two files.
    runWith({ { QStringLiteral("DORVEL_PAGES"), QStringLiteral("eq,Sends,Main,Main,bogus") } }, { &small, &big }, 30);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(files(), (QStringList { QStringLiteral("Main.png"), QStringLiteral("Sends.png") }));
    // The window is never shown, so the paints noted here come from the shots and not from the
    // screen.
    EXPECT_EQ(big.drawn, (std::vector<Page> { Page::sends, Page::main, Page::main }));
    EXPECT_EQ(task->main(), &big);
    EXPECT_EQ(big.size(), QSize(1200, 700));
    EXPECT_EQ(printed, QStringList { QStringLiteral("SNAPSHOT-WINDOW content=(1200.0, 700.0) minimum=(0.0, 0.0) "
                                                    "frame=(1200.0, 700.0)") });
    // A console that never connects holds the run 10 s, then 0.8 s to
    // settle and 0.45 s on the page.
    ASSERT_FALSE(big.at.empty());
    EXPECT_NEAR(big.at.front() - start, 11.25, 1e-9);
}

TEST_F(HarnessTaskTest, TheRootsMinimumGivesWayToASmallerRun)
{
    QMainWindow main;
    auto* root = new QWidget;
    // Larger than the run's 1180 × 692 in both directions. A main window keeps to the minimum of
    // its central widget, so the picture could not get that small if this minimum stayed in force.
    root->setMinimumSize(1240, 744);
    main.setCentralWidget(root);
    main.show();
    runWith({ { QStringLiteral("DORVEL_PAGES"), QStringLiteral("Mixer") } }, { &main }, 15, QSizeF(1180, 692));
    ASSERT_EQ(code, 0);
    EXPECT_EQ(root->size(), QSize(1180, 692));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("Mixer.png"))).size(), QSize(1180, 692));
}

TEST_F(HarnessTaskTest, WithoutAWideEnoughWindowTheRunEndsWithTwo)
{
    QWidget small;
    small.setWindowTitle(QStringLiteral("small"));
    small.resize(999, 600);
    EXPECT_EQ(runWith({}, { &small }, 2.9), std::nullopt); // it looks for 3 s
    // Brings the wait to about 3.4 s, past the 3 s limit that the 2.9 s before stayed short of.
    advance(0.5);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(printed.last(), QStringLiteral("SNAPSHOT-NO-MAIN [\"small:(999.0, 600.0)\"]"));
}

TEST_F(HarnessTaskTest, SheetRoutineShootsTheSheetThenClosesItAndClearsTheHints)
{
    PageNotingWindow main(model, clock);
    main.resize(1300, 800);
    main.show();
    // A complete tour comes first, so that the task has found its main window before single sheets
    // are asked of it.
    runWith({ { QStringLiteral("DORVEL_PAGES"), QStringLiteral("Mixer") } }, { &main }, 15);
    ASSERT_EQ(code, 0);

    // The shell presents the setup sheet as a window-modal dialog; a
    // confirmation hangs on it.
    QPointer<QDialog> sheet;
    QPointer<QDialog> confirm;
    QObject::connect(&model, &MixerModel::sheetChanged, [&] {
        if (model.sheet() == MixerModel::Sheet::setup) {
            sheet = new QDialog(&main);
            sheet->setWindowModality(Qt::WindowModal);
            sheet->resize(500, 300);
            sheet->open();
            // A child of the sheet, not of the main window, which makes it the second link of the
            // chain checked below.
            confirm = new QDialog(sheet);
            confirm->setWindowModality(Qt::WindowModal);
            confirm->open();
        } else if (sheet) {
            // Closing hides the dialog without deleting it, so the pointer stays valid until the
            // delete at the end.
            sheet->close();
        }
    });
    // Hints for three different sheets are set although only setup is shot, to show that one
    // routine clears them all. They are shared by the whole process, so one left set would reach
    // later tests.
    InOutSheet::captureTab = InOutSheet::Tab::iq;
    SetupSheet::captureTab() = SetupTab::monitor;
    ScenesSheet::capturePick = 3;

    bool done = false;
    startTask(task->sheet(MixerModel::Sheet::setup, QStringLiteral("C-setup")), [&] { done = true; });
    // Uses the timer directly: the tour's code is still set, so the fixture's advance() would do
    // nothing. At 1.0 s the sheets are still up, and by 1.5 s the routine has ended.
    timer.advance(1.0);
    EXPECT_EQ(task->sheetChain(), (QWidgetList { sheet.data(), confirm.data() }));
    timer.advance(0.5);
    EXPECT_TRUE(done);
    // The picture has the size of the sheet itself, although a confirmation is open on it.
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("C-setup.png"))).size(), QSize(500, 300));
    EXPECT_EQ(model.sheet(), std::nullopt);
    EXPECT_EQ(InOutSheet::captureTab, std::nullopt);
    EXPECT_EQ(SetupSheet::captureTab(), std::nullopt);
    EXPECT_EQ(ScenesSheet::capturePick, std::nullopt);

    // A sheet nothing presents: no file, still closed and cleared.
    ScenesSheet::capturePick = 2;
    done = false;
    startTask(task->sheet(MixerModel::Sheet::scenes, QStringLiteral("C-scenes")), [&] { done = true; });
    timer.advance(1.5);
    EXPECT_TRUE(done);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("C-scenes.png"))));
    EXPECT_EQ(model.sheet(), std::nullopt);
    EXPECT_EQ(ScenesSheet::capturePick, std::nullopt);
    // The confirmation is a child of the sheet and goes with it.
    delete sheet.data();
}

} // namespace
