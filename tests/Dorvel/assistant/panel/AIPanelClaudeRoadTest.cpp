// The AI panel's road through the real Claude engine: a stand-in `claude`
// (tests/support/fake-claude) starts the built dorvel-mcp, which reaches
// the control server through the control file and proposes 22 faders; the
// card in the panel asks for a hold, and the simulated XR18 follows.
#include "TestPaths.h"
#include "Dorvel/controls/ControlEvents.h"
#include "ScopedEnv.h"
#include "SimSync.h"
#include "StandInDorvel.h"
#include "WaitFor.h"

#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "assistant/engines/ClaudeEngine.h"
#include "assistant/panel/AIAccountRow.h"
#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIRequestInput.h"
#include "assistant/panel/MessageRow.h"
#include "controls/HoldButton.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "server/ControlServer.h"
#include "sim/FakeXAir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AIPanelClaudeRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        FakeXAir::Options options;
        options.model = QStringLiteral("XR18");
        options.meters = false;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>();
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));

        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        const QString claude = QDir::cleanPath(QStringLiteral(DORVEL_TEST_DATA "/../support/fake-claude"));
        AIAssistant::EngineFactory engines = [this, claude](AIProvider, AIAssistant& ai) -> std::unique_ptr<AIEngine> {
            ClaudeEngine::Options o;
            o.settings = settings.get();
            o.search = [claude] { return std::optional<QString>(claude); };
            o.mcpPath = [] { return std::optional<QString>(QStringLiteral(DORVEL_MCP_PATH)); };
            o.terminal.searchPaths = { dir.filePath(QStringLiteral("no-terminal")) };
            return std::make_unique<ClaudeEngine>(&ai, std::move(o));
        };
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), engines });
        ModelAttachment::attach(*m, ai.get(), nullptr);
        ai->setProvider(AIProvider::claude);
        ai->setShowVenueSetup(false);

        server = std::make_unique<ControlServer>(m.get(), ai.get(), true);
        ASSERT_TRUE(server->port());
        standIn.publish(*server->port(), server->token());
    }
    void TearDown() override
    {
        panel.reset();
        if (ai)
            ai->shutdown();
        server.reset();
        ai.reset();
        m.reset();
        sim.reset();
    }

    QTemporaryDir dir;
    ScopedEnv controlDir { "DORVEL_CONTROL_DIR", QFile::encodeName(dir.filePath(QStringLiteral("control"))) };
    ScopedEnv noSnapshot { "DORVEL_SNAPSHOT", std::nullopt };
    ManualClock clock { 5000.0 };
    ManualTaskTimer timer { clock };
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<ControlServer> server;
    StandInDorvel standIn;
    std::unique_ptr<AIPanel> panel;
};

} // namespace

TEST_F(AIPanelClaudeRoad, TypedRequestThroughClaudeAndDorvelMcpMovesTheFaders)
{
    AIPanel::Options options;
    options.cards = { settings.get(), &clock, &timer };
    panel = std::make_unique<AIPanel>(*ai, *m, options);
    panel->resize(AIPanel::panelWidth, 800);
    panel->show();
    ai->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return panel->signedIn(); }, 20000));
    panel->refresh();
    panel->accountRow()->refresh();
    EXPECT_EQ(panel->accountRow()->fullText(), QStringLiteral("engineer@example.com · PRO"));
    ASSERT_TRUE(panel->input()->isVisibleTo(panel.get()));

    panel->setText(QStringLiteral("모든 페이더를 조금 낮춰줘"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(panel->input()->field(), &enter);
    EXPECT_TRUE(panel->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !ai->running() && ai->pending().size() == 22; }, 30000))
        << "pending " << ai->pending().size() << ", error " << ai->lastError().value_or(QString()).toStdString();

    panel->chat()->refresh();
    BatchCard* card = nullptr;
    for (MessageRow* row : panel->chat()->rows()) {
        if (row->card())
            card = row->card();
    }
    ASSERT_TRUE(card);
    card->refresh();
    HoldButton* hold = card->applyHold();
    ASSERT_TRUE(hold->isVisibleTo(card));
    const QPointF centre = QRectF(hold->rect()).center();
    ControlEvents::press(hold, centre);
    timer.advance(1.2);
    ControlEvents::release(hold, centre);

    ASSERT_TRUE(waitFor([&] {
        for (const AIProposal& p : ai->pending()) {
            if (!p.applied || !AIAssistant::same(sim->appValue(p.path), p.arg, 0.003f))
                return false;
        }
        return true;
    })) << "the console holds the 22 new faders";
}
