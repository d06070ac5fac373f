// The Gemini provider's failures in the panel, through the real Gemini
// engine and a steered stand-in `gemini` (tests/support/fake-gemini): the
// retries the tool reports on its error output show on the working line,
// and the service's errors read as one sentence with its status and its own
// message, without advice that cannot apply. With DORVEL_TEST_SHOTS naming
// a folder a retry and a 429 are drawn there in Korean and English, and a
// refused sign-in probe in Korean.
#include "AIRoadFixture.h"

#include "assistant/panel/AISignInGuide.h"
#include "l10n/L10n.h"
#include "look/ThemeFonts.h"

#include <QLabel>
#include <QPushButton>

#include <array>

namespace {

class AIPanelGeminiRoad : public AIRoadFixture {
protected:
    void SetUp() override
    {
        Theme::installFonts();
        AIRoadFixture::SetUp();
        ai->setProvider(AIProvider::gemini);
        ai->setShowVenueSetup(false);
    }
    void TearDown() override
    {
        AIRoadFixture::TearDown();
        L10n::setLanguage(AppLanguage::korean);
    }
    void shot(const char* name) const
    {
        const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString lang = L10n::language() == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
        panel->grab().save(folder + QStringLiteral("/ai-panel-") + QString::fromLatin1(name) + QLatin1Char('-') + lang
                           + QStringLiteral(".png"));
    }
    // Steers the stand-in: `name` is "case", "probe" or "gate".
    void steer(const char* name, const QByteArray& value)
    {
        QFile file(dir.filePath(QStringLiteral("control/fake-gemini-") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(value);
    }
    void unsteer(const char* name) { QFile::remove(dir.filePath(QStringLiteral("control/fake-gemini-") + QString::fromLatin1(name))); }

    // Types a request with the turn steered to `script` and waits for its end.
    void geminiRequest(const char* script, const QString& text)
    {
        steer("case", script);
        type(text);
        ASSERT_TRUE(ai->running()) << ai->lastError().value_or(QString()).toStdString();
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        settle();
    }
};

} // namespace

TEST_F(AIPanelGeminiRoad, RetriesShowOnTheWorkingLineAndErrorsReadAsASentence)
{
    openPanel(600);
    for (const AppLanguage language : std::array { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(int(language));
        L10n::setLanguage(language);
        ai->newConversation();
        ai->setShowVenueSetup(false);
        settle();

        {
            unsteer("gate");
            steer("case", "retry");
            type(QStringLiteral("보컬이 잘 안 들려요"));
            ASSERT_TRUE(waitFor([&] { return ai->turnNote() && ai->turnNote()->contains(QStringLiteral("2")); }));
            settle();
            EXPECT_EQ(panel->chat()->responseText()->text(),
                      L10n::text("응답 생성 중…") + QStringLiteral(" · ")
                          + L10n::text(TranslationText { QStringLiteral("다시 시도 {0}"), { QStringLiteral("2") } })
                          + QStringLiteral(" · HTTP 500"));
            EXPECT_TRUE(onScreen(panel->chat()->responseLine()));
            shot("gemini-retry");
            steer("gate", "");
            ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
            settle();
            EXPECT_FALSE(panel->chat()->responseLine()->isVisibleTo(panel.get()));
            EXPECT_EQ(lines(QStringLiteral("assistant")).last(), QStringLiteral("다시 연결되어 답합니다."));
            EXPECT_FALSE(ai->lastError());
        }

        geminiRequest("error429", QStringLiteral("리버브 줄여줘"));
        const QString quota = L10n::text(TranslationText { QStringLiteral("Gemini 서비스 오류 ({0})"), { QStringLiteral("HTTP 429") } })
            + QStringLiteral(": You have exhausted your capacity on this model. Your quota will reset after 2h.");
        // Kept as said in the source language, shown in the screen's.
        EXPECT_EQ(ai->lastError(), QStringLiteral("Gemini 서비스 오류 (HTTP 429): You have exhausted your capacity on this "
                                                  "model. Your quota will reset after 2h."));
        EXPECT_EQ(panel->chat()->errorLine()->text().remove(QChar(0x200B)).toStdString(), quota.toStdString());
        EXPECT_TRUE(onScreen(panel->chat()->errorLine()));
        EXPECT_TRUE(panel->chat()->retryButton()->isVisibleTo(panel.get()));
        shot("gemini-429");
    }

    geminiRequest("error500", QStringLiteral("게인 봐줘"));
    EXPECT_EQ(ai->lastError(), QStringLiteral("Gemini 서비스 오류 (HTTP 500): Internal error encountered."));
}

// A sign-in probe the service refuses leaves the tool signed out with the
// service's reason in a sentence, not its reply body.
TEST_F(AIPanelGeminiRoad, ARefusedSignInProbeSaysWhyInASentence)
{
    steer("probe", "429");
    showPanel(600);
    ASSERT_TRUE(waitFor([&] { return ai->currentEngine().account().state == AIAccount::State::signedOut; }));
    settle();
    const std::optional<QString> note = ai->currentEngine().account().note;
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->contains(L10n::text(TranslationText { QStringLiteral("Gemini 서비스 오류 ({0})"), { QStringLiteral("HTTP 429") } })
                               + QStringLiteral(": Resource has been exhausted (e.g. check quota).")))
        << note->toStdString();
    EXPECT_FALSE(note->contains(QLatin1Char('{')));
    panel->chat()->signInGuide()->refresh();
    EXPECT_TRUE(panel->chat()->signInGuide()->noteLabel()->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->chat()->signInGuide()->noteLabel()->text(), L10n::display(*note));
    shot("gemini-probe-refused");
}
