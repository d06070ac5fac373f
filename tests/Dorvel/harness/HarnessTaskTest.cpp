// The harness task against a plain window and a model without a link, its
// waits driven by a manual clock.
#include "harness/HarnessTask.h"

#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// A window that notes the model's page each time it is drawn (a shot).
class PageNotingWindow : public QWidget {
public:
    explicit PageNotingWindow(const MixerModel& model) : model_(model) {}
    std::vector<Page> drawn;

protected:
    void paintEvent(QPaintEvent*) override { drawn.push_back(model_.page()); }

private:
    const MixerModel& model_;
};

class HarnessTaskTest : public ::testing::Test {
protected:
    std::optional<int> runWith(QHash<QString, QString> vars, QWidgetList windows, double seconds)
    {
        HarnessTask::Context context(model);
        vars.insert(QStringLiteral("DORVEL_SNAPSHOT"), dir.path());
        context.env = HarnessEnv(vars);
        context.folder = dir.path();
        context.size = QSizeF(1200, 700);
        context.token = TaskToken(timer);
        context.windows = [windows] { return windows; };
        context.print = [this](const QString& line) { printed << line; };
        task = std::make_unique<HarnessTask>(std::move(context));
        std::optional<int> code;
        startTask(task->run(), [&code](int c) { code = c; });
        for (double t = 0; t < seconds && !code; t += 0.05)
            timer.advance(0.05);
        return code;
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    ManualClock clock;
    ManualTaskTimer timer { clock };
    MixerModel model { [] {
        MixerModel::Options o;
        o.createLink = false;
        o.timers = false;
        return o;
    }() };
    std::unique_ptr<HarnessTask> task;
    QStringList printed;
};

TEST_F(HarnessTaskTest, PageTourShootsTheAskedPagesInOrderRepeatsKept)
{
    QWidget small;
    small.setWindowTitle(QStringLiteral("small"));
    small.resize(800, 600);
    PageNotingWindow big(model);
    big.resize(1300, 800);

    const std::optional<int> code
        = runWith({ { QStringLiteral("DORVEL_PAGES"), QStringLiteral("eq,Sends,Main,Main,bogus") } }, { &small, &big }, 30);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(files(), (QStringList { QStringLiteral("Main.png"), QStringLiteral("Sends.png") }));
    EXPECT_EQ(big.drawn, (std::vector<Page> { Page::sends, Page::main, Page::main }));
    EXPECT_EQ(task->main(), &big);
    EXPECT_EQ(big.size(), QSize(1200, 700));
}

} // namespace
