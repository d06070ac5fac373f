// The AI panel drawn offscreen in Korean and English in its main states:
// signed out, signing in, greeting, questionnaire, running with four queued
// requests, an error, and a long conversation at its end. The checks catch
// header pieces pushed past the panel's inset and rows that overlap; with
// DORVEL_TEST_SHOTS naming a folder the pictures are written there for a
// person to look at.
#include "Dorvel/assistant/AssistantFixture.h"

#include "assistant/panel/AIAccountRow.h"
#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIQueuedRequests.h"
#include "assistant/panel/AIRequestInput.h"
#include "assistant/panel/AISignInGuide.h"
#include "assistant/panel/MessageRow.h"
#include "controls/PanelClose.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Draws the panel over a fake assistant in one state and language at a time, then compares
// positions in the panel's own coordinates and can save a picture. The fixture holds the panel
// alone; the assistant, mixer and fake engine come from AssistantFixture. A shot runs in a fixed
// order: drop the old panel, make a new assistant, put it in the wanted state, build the panel
// over it, let the layout settle, measure. The language is shared by the whole process, so it is
// put back at the end.
class AIPanelShotTest : public AssistantFixture {
protected:
    void SetUp() override
    {
        // The checks measure widths and heights, so the theme's fonts are installed before any
        // widget can be laid out with others.
        Theme::installFonts();
        AssistantFixture::SetUp();
    }
    void TearDown() override
    {
        // The panel was built over *ai and *m, so it goes before the base fixture takes those
        // down.
        panel.reset();
        // Both tests end their language loop in English; without this a later test in the same
        // process would start in it.
        L10n::setLanguage(AppLanguage::korean);
        AssistantFixture::TearDown();
    }
    // Needs a panel. A refresh can change sizes that other parts follow once posted events are
    // delivered, so the round is repeated; the last processEvents delivers what the third round
    // posted.
    void settleViews()
    {
        for (int k = 0; k < 3; ++k) {
            QApplication::processEvents();
            panel->refresh();
            panel->accountRow()->refresh();
            panel->chat()->refresh();
            panel->chat()->signInGuide()->refresh();
            panel->queuedRequests()->refresh();
            panel->input()->refresh();
        }
        QApplication::processEvents();
    }

    std::unique_ptr<AIPanel> panel;
};

} // namespace

TEST_F(AIPanelShotTest, MainStatesInBothLanguages)
{
    struct Shot {
        const char* name;
        std::function<void()> setUp;
    };
    // Asks for the engine when called, so a shot writes to the assistant made just before it, not
    // to the one of the shot before.
    const auto signIn = [&](AIAccount account) { engine().account_ = std::move(account); };
    // These run before the panel exists and may touch the assistant and its engine but not the
    // panel. The questionnaire shot leaves the new assistant's own setting alone, where the others
    // close the questionnaire.
    const std::vector<Shot> shots {
        { "signed-out", [&] { signIn({ AIAccount::State::signedOut, {}, {}, {}, {} }); ai->setShowVenueSetup(false); } },
        { "signing-in",
          [&] {
              signIn({ AIAccount::State::signingIn, {}, {}, {}, QUrl(QStringLiteral("https://example.com/login")) });
              ai->setShowVenueSetup(false);
          } },
        { "greeting",
          [&] {
              signIn({ AIAccount::State::signedIn, QStringLiteral("engineer@example.com"), QStringLiteral("pro"), {}, {} });
              ai->setShowVenueSetup(false);
          } },
        { "questionnaire",
          [&] { signIn({ AIAccount::State::signedIn, QStringLiteral("engineer@example.com"), {}, {}, {} }); } },
        { "running-4-queued",
          [&] {
              signIn({ AIAccount::State::signedIn, QStringLiteral("engineer@example.com"), QStringLiteral("max"), {}, {} });
              ai->setShowVenueSetup(false);
              // The fake engine is given no answer here, so this request keeps running and the
              // four sent below wait in the queue.
              ai->send(QStringLiteral("보컬이 잘 안 들려요. 1번 채널 좀 봐줘"));
              ai->appendMessage(QStringLiteral("assistant"), QStringLiteral("1번 채널의 **게인**과 EQ 를 확인하고 있습니다."));
              for (const char* text : { "2번 채널 게인도 확인해줘", "모니터 버스 레벨 좀 낮춰줘",
                                        "하울링 나는 주파수가 있으면 알려주고, 있으면 그래픽 EQ 로 살짝 깎아줘. 너무 많이 깎지는 말고",
                                        "리버브 조금만" })
                  ai->send(QString::fromUtf8(text));
          } },
        { "error",
          [&] {
              signIn({ AIAccount::State::signedIn, QStringLiteral("engineer@example.com"), {}, {}, {} });
              ai->setShowVenueSetup(false);
              ai->appendMessage(QStringLiteral("user"), QStringLiteral("메인 EQ 를 평탄하게"));
              ai->setLastError(QStringLiteral("Claude Code 응답 없음: 시간 초과"));
          } },
    };
    // Unset or empty gives an empty folder name: no picture is written, and the checks run all the
    // same.
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            // makeAssistant replaces the assistant the old panel was built over, so that panel has
            // to be gone first.
            panel.reset();
            makeAssistant();
            ai->setProvider(AIProvider::claude);
            shot.setUp();
            panel = std::make_unique<AIPanel>(*ai, *m);
            panel->resize(AIPanel::panelWidth, 720);
            panel->show();
            settleViews();

            const int right = AIPanel::panelWidth - AIPanel::inset;
            // The x one past the button's last pixel, in panel coordinates, so a button that ends
            // exactly at the inset still passes.
            const QPoint closeAt = panel->closeButton()->mapTo(panel.get(), QPoint(panel->closeButton()->width(), 0));
            EXPECT_LE(closeAt.x(), right) << "the header fits inside the inset";
            const QRect row = QRect(panel->accountRow()->mapTo(panel.get(), QPoint()), panel->accountRow()->size());
            EXPECT_LE(row.right(), right);
            EXPECT_EQ(row.height(), 30);
            // Signed out, the panel has no input row, so there is nothing to compare.
            if (panel->input()->isVisibleTo(panel.get())) {
                const QRect input(panel->input()->mapTo(panel.get(), QPoint()), panel->input()->size());
                const QRect chat(panel->chat()->mapTo(panel.get(), QPoint()), panel->chat()->size());
                EXPECT_FALSE(input.intersects(chat)) << "the input row overlaps the conversation";
            }
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                const QString lang = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
                // For example ai-panel-signed-out-ko.png; a second run writes over the first.
                panel->grab().save(folder + QStringLiteral("/ai-panel-") + QString::fromLatin1(shot.name)
                                   + QLatin1Char('-') + lang + QStringLiteral(".png"));
            }
        }
    }
}

// A long conversation just after its newest message came: the list stands
// at its end, the newest message's bottom on the viewport's bottom.
TEST_F(AIPanelShotTest, LongChatScrolledToTheEndInBothLanguages)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(language == AppLanguage::korean ? "ko" : "en");
        L10n::setLanguage(language);
        panel.reset();
        makeAssistant();
        ai->setProvider(AIProvider::claude);
        engine().account_ = AIAccount { AIAccount::State::signedIn, QStringLiteral("engineer@example.com"),
                                        QStringLiteral("max"), {}, {} };
        ai->setShowVenueSetup(false);
        panel = std::make_unique<AIPanel>(*ai, *m);
        panel->resize(AIPanel::panelWidth, 720);
        panel->show();
        settleViews();
        // Twelve rounds of three lines make 36 messages, far more than 720 pixels hold, which the
        // check on unbuilt rows below relies on.
        for (int k = 1; k <= 12; ++k) {
            ai->appendMessage(QStringLiteral("user"), QStringLiteral("%1번 채널 보컬이 묻혀요. 조금 올려줄래?").arg(k));
            ai->appendMessage(QStringLiteral("tool"), QStringLiteral("ch%1 읽음: 페이더 -10.0 dB, EQ 켜짐").arg(k));
            ai->appendMessage(QStringLiteral("assistant"),
                              QStringLiteral("%1번 채널의 **페이더**를 -10 dB 에서 -6 dB 로 올리고, 2.5 kHz 를 "
                                             "`+2 dB` 올리는 것을 제안합니다.")
                                  .arg(k));
        }
        settleViews();
        AIChatList* chat = panel->chat();
        MessageRow* last = chat->row(ai->messages().back().id);
        ASSERT_TRUE(last) << "the newest row is built";
        // The mapped point lies just under the row: a row 60 high whose top is at 540 gives 600,
        // the height of a 600 pixel viewport.
        EXPECT_EQ(last->mapTo(chat->viewport(), QPoint(0, last->height())).y(), chat->viewport()->height());
        EXPECT_LT(chat->rows().size(), ai->messages().size()) << "rows far above the screen are not built";
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString lang = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
            panel->grab().save(folder + QStringLiteral("/ai-panel-long-chat-") + lang + QStringLiteral(".png"));
        }
    }
}
