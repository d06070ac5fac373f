// The AI panel's road through the real Claude engine: a stand-in `claude`
// (tests/support/fake-claude) starts the built dorvel-mcp, which reaches
// the control server through the control file and proposes 22 faders; the
// card in the panel asks for a hold, and the simulated XR18 follows.
#include "AIRoadFixture.h"

#include "Dorvel/controls/ControlEvents.h"

#include "assistant/panel/AIAccountRow.h"
#include "assistant/panel/AIPanelLook.h"
#include "controls/HoldButton.h"

#include <QPushButton>

namespace {

using AIPanelClaudeRoad = AIRoadFixture;

} // namespace

TEST_F(AIPanelClaudeRoad, TypedRequestThroughClaudeAndDorvelMcpMovesTheFaders)
{
    openPanel();
    panel->accountRow()->refresh();
    EXPECT_EQ(panel->accountRow()->fullText(), QStringLiteral("engineer@example.com · PRO"));
    ASSERT_TRUE(panel->input()->isVisibleTo(panel.get()));

    type(QStringLiteral("모든 페이더를 조금 낮춰줘"));
    EXPECT_TRUE(panel->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !ai->running() && ai->pending().size() == 22; }))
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

// ■ during a request stops it, and a stop the user asked for is no failure:
// Claude Code leaves with its own status (143) when asked to end, and the
// panel shows no error line and no key to send the request again.
TEST_F(AIPanelClaudeRoad, StopEndsTheRequestWithoutAnError)
{
    openPanel();
    ScopedEnv scripted { "FAKE_CLAUDE_CASE", QByteArray("hold") };
    type(QStringLiteral("보컬이 묻혀요"));
    ASSERT_TRUE(ai->running()) << ai->lastError().value_or(QString()).toStdString();
    ASSERT_TRUE(waitFor([&] { return !lines(QStringLiteral("assistant")).isEmpty(); }));
    settle();
    AIIconButton* stop = panel->input()->stopButton();
    ASSERT_TRUE(stop->isVisibleTo(panel.get()));
    stop->click();
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
    settle();
    EXPECT_FALSE(ai->lastError()) << ai->lastError().value_or(QString()).toStdString();
    EXPECT_EQ(lines(QStringLiteral("failure")), QStringList());
    EXPECT_FALSE(panel->chat()->retryButton()->isVisibleTo(panel.get()));
    EXPECT_EQ(lines(QStringLiteral("assistant")), QStringList { QStringLiteral("살펴보는 중입니다.") });
}
