// The top bar against the built-in simulated console over loopback, with
// the link on a driven clock: the connection pill follows the link through
// every state, and the connect view connects and disconnects.
#include "Dorvel/assistant/FakeEngine.h"
#include "TopBarFixture.h"

#include "l10n/L10n.h"
#include "model/MixerLinkPort.h"
#include "sim/FakeXAir.h"
#include "topbar/ConnectView.h"
#include "topbar/ConnectionPill.h"
#include "topbar/TopBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using State = ConsoleGlyph::State;

void spinFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::processEvents();
}

class TopBarSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeXAir::Options options;
        options.model = QStringLiteral("XR18");
        options.meters = false;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);

        auto port = XAirLinkPort::create(XAirLink::Options { &clock, false });
        ASSERT_TRUE(port);
        linkPort = port.get();
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::move(port);
        o.timers = false;
        m = std::make_unique<MixerModel>(std::move(o));
        env = std::make_unique<AppEnvironment>(AppEnvironment { *m, feedback, handle, offline, hooks });
        root = std::make_unique<QWidget>();
        root->setObjectName(QStringLiteral("RootView"));
        bar = new TopBar(*env, {}, root.get());
        root->resize(1900, 80);
        bar->resize(1880, 50);
        root->show();
        QApplication::processEvents();
        // After the pill's own reaction, so the pill has followed already.
        QObject::connect(m.get(), &MixerModel::statusChanged, bar, [this] { note(); });
    }
    void TearDown() override
    {
        root.reset();
        env.reset();
        m.reset();
        sim.reset();
    }

    // One 10 ms tick of driven time, a moment for datagrams to travel, and
    // what the pill shows afterwards, noted when it changed.
    void step()
    {
        clock.advance(0.01);
        linkPort->link().tick();
        spinFor(1);
        note();
    }
    bool stepUntil(const std::function<bool()>& done, int maxSteps = 3000)
    {
        for (int k = 0; k < maxSteps && !done(); ++k)
            step();
        return done();
    }
    void note()
    {
        const ConnectionPill* pill = bar->pill();
        const std::pair<State, QString> now { pill->glyphState(), pill->statusText() };
        if (walk.empty() || walk.back() != now)
            walk.push_back(now);
    }

    // Before the simulator so the link is gone first.
    ScopedEnv testRun { "DORVEL_TEST_MODE", "1" };
    ManualClock clock { 1000.0 };
    std::unique_ptr<FakeXAir> sim;
    XAirLinkPort* linkPort = nullptr;
    std::unique_ptr<MixerModel> m;
    FeedbackCore feedback;
    FakeEngines engines;
    AIAssistant assistant { AIAssistant::Options { nullptr, false, nullptr, engines.factory() } };
    AssistantHandle handle { &assistant };
    ScriptedOffline offline;
    AppHooks hooks;
    std::unique_ptr<AppEnvironment> env;
    std::unique_ptr<QWidget> root;
    TopBar* bar = nullptr;
    std::vector<std::pair<State, QString>> walk;
};

} // namespace

TEST_F(TopBarSimTest, PillFollowsTheLinkAndTheConnectViewConnectsAndDisconnects)
{
    note();
    bar->pill()->click();
    QApplication::processEvents();
    ConnectView* view = bar->connectView();
    ASSERT_TRUE(view);
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(sim->port());
    view->addressField()->setText(address);
    view->findChild<QPushButton*>(QStringLiteral("connect-button"))->click();
    EXPECT_FALSE(view->bad());
    QApplication::processEvents();
    note();
    ASSERT_TRUE(stepUntil([&] { return m->status() == MixerModel::Status::connected; }));
    spinFor(2);
    note();
    EXPECT_EQ(bar->pill()->statusText(), m->info()->name + QStringLiteral(" · XR18"));

    // The console goes silent: the link gives it up as lost.
    sim.reset();
    ASSERT_TRUE(stepUntil([&] { return m->status() == MixerModel::Status::lost; }, 1000));
    spinFor(2);
    note();

    // The order the pill went through, each state once. While the console
    // is silent but not yet given up, its unanswered keep-alives may show
    // the link as poor first: a warning, only between connected and lost.
    std::vector<State> states;
    std::vector<QString> texts;
    bool connectedSeen = false;
    for (const auto& [state, text] : walk) {
        connectedSeen = connectedSeen || state == State::connected;
        if (state == State::warning) {
            EXPECT_TRUE(connectedSeen);
            continue;
        }
        if (states.empty() || states.back() != state || text.left(3) != texts.back().left(3)) {
            states.push_back(state);
            texts.push_back(text);
        }
    }
    ASSERT_EQ(states, (std::vector<State> { State::off, State::working, State::working, State::connected, State::lost }));
    EXPECT_EQ(texts[0], L10n::readable(QStringLiteral("연결 안 됨")));
    EXPECT_EQ(texts[1], L10n::text(QStringLiteral("찾는 중 · {0}"), address));
    EXPECT_TRUE(texts[2].startsWith(L10n::readable(QStringLiteral("읽는 중 ")))) << texts[2].toStdString();
    EXPECT_EQ(texts[4], L10n::readable(QStringLiteral("끊김 · 다시 붙는 중")));
    EXPECT_EQ(bar->pill()->glyphKind(), ConsoleGlyph::Kind::xr18);

    // The panel stayed open all along; its disconnect ends the link.
    ASSERT_EQ(bar->connectView(), view);
    auto* disconnect = view->findChild<QPushButton*>(QStringLiteral("connect-disconnect"));
    ASSERT_TRUE(disconnect->isVisibleTo(view));
    disconnect->click();
    ASSERT_TRUE(stepUntil([&] { return m->status() == MixerModel::Status::off; }, 100));
    spinFor(2);
    EXPECT_EQ(bar->pill()->statusText(), L10n::readable(QStringLiteral("연결 안 됨")));
    EXPECT_EQ(bar->pill()->glyphState(), State::off);
    EXPECT_FALSE(disconnect->isVisibleTo(view));
}
