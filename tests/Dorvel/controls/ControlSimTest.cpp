// The value controls against the built-in simulated console over loopback,
// on both console families: a fader drag (and its undo), a knob's wheel, a
// pan double-click and a menu choice reach the console.
#include "ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "console/Law.h"
#include "controls/ChoiceMenu.h"
#include "controls/FaderView.h"
#include "controls/Knob.h"
#include "controls/PanBar.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "sim/FakeXAir.h"
#include "ParamNames.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace ControlEvents;


// Each test starts a simulated server of its own and a model connected to its port, sends pointer
// events to a control, and then reads the result from the server instead of from the model. A
// passing check therefore means the value went through the control, the model and the socket.
// Nothing arrives at once, so the checks poll with waitFor. SetUp waits for the sync to finish,
// which lets a test read its start values straight away. The whole suite runs once for each
// console model listed at its end.
class ControlSimTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        FakeXAir::Options options;
        options.model = QString::fromUtf8(GetParam());
        options.meters = false;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        MixerModel::Options o;
        m = std::make_unique<MixerModel>(std::move(o));
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    void TearDown() override
    {
        // The model goes first, so the server it is connected to still exists while the model is
        // torn down.
        m.reset();
        sim.reset();
    }

    float console(const QString& address) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(address);
        // NAN makes every tolerance comparison false, so waitFor keeps polling while there is no
        // float to read.
        return v && v->asFloat() ? *v->asFloat() : NAN;
    }
    int consoleInt(const QString& address) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(address);
        // No menu index is -1, so a missing value can't pass for a choice.
        return v && v->asInt() ? int(*v->asInt()) : -1;
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};

TEST_P(ControlSimTest, FaderDragReachesTheConsoleAndUndoesInOneStep)
{
    const QString address = QStringLiteral("/ch/02/mix/fader");
    ASSERT_TRUE(m->known(address));
    FaderView fader(*m);
    fader.setAddress(address);
    fader.resize(60, 320);
    fader.show();
    settle();
    const float start = console(address);
    const double travel = fader.geo().travel;

    // The pointer goes down 60 pixels, from y 160 to 220, in six moves. Down lowers the value by
    // 60 / travel: with a travel of 240, a start of 0.75 would end at 0.5. The clamp covers a
    // start too near the bottom.
    press(&fader, QPointF(30, 160));
    for (int y = 10; y <= 60; y += 10)
        moveTo(&fader, QPointF(30, 160 + y));
    release(&fader, QPointF(30, 220));
    const double expected = std::clamp(double(start) - 60 / travel, 0.0, 1.0);
    ASSERT_TRUE(waitFor([&] { return std::abs(console(address) - expected) < 0.002; }))
        << console(address) << " vs " << expected;

    // Once the console has confirmed it, one undo restores the value from before the drag.
    ManualEditLog& log = m->manualEdits();
    ASSERT_TRUE(waitFor([&] { return log.state() == ManualEditLog::State::ready; }));
    ASSERT_TRUE(log.undo());
    ASSERT_TRUE(waitFor([&] { return std::abs(console(address) - start) < 0.002; }));
}

TEST_P(ControlSimTest, KnobWheelAndPanDoubleClick)
{
    const QString gain = QStringLiteral("/ch/03/eq/2/g");
    const QString pan = QStringLiteral("/ch/03/mix/pan");
    ASSERT_TRUE(m->known(gain));
    Knob knob(*m, gain, Knob::Options { QStringLiteral("Gain"), Theme::accent, 44, 0.5, nullptr });
    knob.resize(knob.sizeHint());
    knob.show();
    settle();
    // Asked before the wheel turns, so the expected value is worked out from the value the knob
    // starts with.
    const std::optional<double> next = m->wheelValue(gain, 2, false);
    ASSERT_TRUE(next);
    wheel(&knob, knob.faceRect().center(), 2);
    ASSERT_TRUE(waitFor([&] { return std::abs(console(gain) - *next) < 1e-4; })) << console(gain);

    PanBar bar(*m, pan);
    bar.resize(60, PanBar::barHeight);
    bar.show();
    settle();
    // Moves the pan off centre and waits for the console to have it; otherwise the 0.5 expected
    // below could have been there from the start.
    m->manualWrite(pan, OSC::Arg::f(0.2f));
    ASSERT_TRUE(waitFor([&] { return std::abs(console(pan) - 0.2f) < 0.01; }));
    doubleClick(&bar, QPointF(30, 4));
    ASSERT_TRUE(waitFor([&] { return std::abs(console(pan) - 0.5f) < 1e-4; })) << console(pan);
}

TEST_P(ControlSimTest, MenuChoiceReachesTheConsole)
{
    const QString mode = QStringLiteral("/ch/04/gate/mode");
    ASSERT_TRUE(m->known(mode));
    ChoiceMenu menu(*m, mode, { QStringLiteral("EXP2"), QStringLiteral("EXP3"), QStringLiteral("EXP4"),
                                QStringLiteral("GATE"), QStringLiteral("DUCK") }, 90);
    menu.show();
    settle();
    // Two entries on, wrapping round, is always a different choice: from index 3 it gives 0.
    const int next = (menu.index() + 2) % 5;
    QMenu* popup = menu.open();
    ASSERT_NE(popup, nullptr);
    popup->actions()[next]->trigger();
    popup->close();
    ASSERT_TRUE(waitFor([&] { return consoleInt(mode) == next; })) << consoleInt(mode);
}

INSTANTIATE_TEST_SUITE_P(Families, ControlSimTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
