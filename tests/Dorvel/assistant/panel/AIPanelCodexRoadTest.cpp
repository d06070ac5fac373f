// The ChatGPT provider in the panel, through the real Codex engine and a
// stand-in app server (tests/support/fake-codex): a turn that had to
// reconnect shows its retries on the working line and leaves nothing of
// them in the transcript, and the model menu's default names the model the
// server says its threads run.
#include "AIRoadFixture.h"

#include "assistant/panel/AIAccountRow.h"

#include <QLabel>

namespace {

class AIPanelCodexRoad : public AIRoadFixture {
protected:
    void SetUp() override
    {
        AIRoadFixture::SetUp();
        ai->setProvider(AIProvider::chatgpt);
        ai->setShowVenueSetup(false);
    }
    void steer(const char* name, const QByteArray& value)
    {
        QDir().mkpath(codexHome());
        QFile file(codexHome() + QStringLiteral("/fake-codex-") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(value);
    }
};

} // namespace

TEST_F(AIPanelCodexRoad, ReconnectingShowsOnTheWorkingLineAndLeavesNoLine)
{
    openPanel(600);
    ASSERT_TRUE(waitFor([&] { return ai->currentEngine().models().size() == 3; }));
    EXPECT_EQ(ai->currentEngine().models().front().title, QStringLiteral("기본 (GPT-5)"));

    steer("case", "reconnect");
    type(QStringLiteral("보컬이 잘 안 들려요"));
    ASSERT_TRUE(waitFor([&] { return ai->turnNote() == QStringLiteral("Reconnecting... 2/5"); }));
    settle();
    EXPECT_EQ(panel->chat()->responseText()->text(), QStringLiteral("응답 생성 중… · Reconnecting... 2/5"));
    EXPECT_TRUE(onScreen(panel->chat()->responseLine()));
    // The server said which model the conversation runs.
    EXPECT_EQ(ai->currentEngine().models().front().title, QStringLiteral("기본 (GPT-5 mini)"));

    steer("gate", "");
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
    settle();
    EXPECT_FALSE(ai->turnNote());
    EXPECT_FALSE(ai->lastError());
    EXPECT_EQ(lines(QStringLiteral("tool")), QStringList()) << "no retry line stays behind";
    EXPECT_EQ(lines(QStringLiteral("assistant")), QStringList { QStringLiteral("받았습니다: 보컬이 잘 안 들려요") });
}
