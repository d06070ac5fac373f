#include "shell/AppDelegate.h"

#include "model/MixerModel.h"
#include "environment/AssistantHandle.h"
#include "shell/DorvelSupport.h"
#include "Dorvel/assistant/FakeEngine.h"
#include "ShellFakes.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class QuitDecision : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        prompt.defaults = settings.get();
        prompt.usedWorkspace = true;
        delegate = std::make_unique<AppDelegate>(offline);
        delegate->supportPrompt = &prompt;
        delegate->automated = [this] { return automated; };
        delegate->supportUrl = [this] { return DorvelSupport::parse(address); };
        delegate->prompt = [this] {
            ++prompts;
            return answer;
        };
        delegate->openUrl = [this](const QUrl& url) { opened.push_back(url); };
        AppDelegate::model = &model;
    }
    void TearDown() override
    {
        AppDelegate::model = nullptr;
        prompt.defaults = nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    QuitSupportPrompt& prompt = QuitSupportPrompt::shared();
    FakeOffline offline;
    MixerModel model { [] {
        MixerModel::Options o;
        o.createLink = false;
        o.timers = false;
        return o;
    }() };
    std::unique_ptr<AppDelegate> delegate;
    bool automated = false;
    QString address = QStringLiteral("https://example.org/support");
    QuitSupportPrompt::Answer answer;
    int prompts = 0;
    std::vector<QUrl> opened;
};

TEST_F(QuitDecision, WithoutAModelEveryCheckIsSkipped)
{
    AppDelegate::model = nullptr;
    offline.sessionPort = 5000;
    offline.agree = false;
    EXPECT_TRUE(delegate->shouldTerminate());
    EXPECT_EQ(offline.asked, 0);
    EXPECT_EQ(prompts, 0);
}

TEST_F(QuitDecision, KeepingUnsavedOfflineChangesCancelsTheQuit)
{
    offline.sessionPort = 5000;
    offline.agree = false;
    EXPECT_FALSE(delegate->shouldTerminate());
    EXPECT_EQ(offline.asked, 1);
    EXPECT_EQ(prompts, 0); // no donation prompt after a cancelled quit

    offline.agree = true;
    EXPECT_TRUE(delegate->shouldTerminate());
    EXPECT_EQ(offline.asked, 2);
}

// A quit on a signal never shows the donation prompt, yet unsaved offline
// changes are asked about as on Ctrl+Q rather than dropped.
TEST_F(QuitDecision, ASignalQuitKeepsTheUnsavedQuestionAndSkipsTheDonationPrompt)
{
    EXPECT_TRUE(delegate->shouldTerminate(false));
    EXPECT_EQ(prompts, 0);

    offline.sessionPort = 5000;
    offline.agree = false;
    EXPECT_FALSE(delegate->shouldTerminate(false));
    EXPECT_EQ(offline.asked, 1);
    offline.agree = true;
    EXPECT_TRUE(delegate->shouldTerminate(false));
    EXPECT_EQ(prompts, 0);
}

TEST_F(QuitDecision, DemoAndNoSessionNeverAskAboutOfflineChanges)
{
    offline.agree = false;
    offline.sessionPort = 0;
    EXPECT_TRUE(delegate->shouldTerminate());
    offline.sessionPort = 5000;
    offline.isDemo = true;
    EXPECT_TRUE(delegate->shouldTerminate());
    EXPECT_EQ(offline.asked, 0);
}

TEST_F(QuitDecision, DonationPromptNeedsEveryCondition)
{
    struct Case {
        const char* what;
        bool automated;
        bool usedWorkspace;
        const char* address;
        bool suppressed;
        bool prompt;
    };
    const Case cases[] = {
        { "all hold", false, true, "https://example.org/support", false, true },
        { "automated run", true, true, "https://example.org/support", false, false },
        { "no workspace", false, false, "https://example.org/support", false, false },
        { "no address", false, true, "", false, false },
        { "http address", false, true, "http://example.org/support", false, false },
        { "suppressed", false, true, "https://example.org/support", true, false },
    };
    for (const Case& c : cases) {
        prompts = 0;
        automated = c.automated;
        prompt.usedWorkspace = c.usedWorkspace;
        address = QString::fromLatin1(c.address);
        settings->setValue(QuitSupportPrompt::suppressedKey, c.suppressed);
        EXPECT_TRUE(delegate->shouldTerminate()) << c.what;
        EXPECT_EQ(prompts, c.prompt ? 1 : 0) << c.what;
    }
}

TEST_F(QuitDecision, EveryWayThroughThePromptQuits)
{
    // "종료" with the box ticked: stored, nothing opened, and never asked again.
    answer = { false, true };
    EXPECT_TRUE(delegate->shouldTerminate());
    EXPECT_TRUE(settings->value(QuitSupportPrompt::suppressedKey).toBool());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(delegate->shouldTerminate());
    EXPECT_EQ(prompts, 1);

    // The second button opens the page and quits.
    settings->remove(QuitSupportPrompt::suppressedKey);
    answer = { true, false };
    EXPECT_TRUE(delegate->shouldTerminate());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/support")));
    EXPECT_FALSE(settings->value(QuitSupportPrompt::suppressedKey, false).toBool());
}

TEST_F(QuitDecision, TheAlertOffersQuitAsDefaultAndAnUntickedBox)
{
    QuitSupportPrompt::Alert alert = QuitSupportPrompt::makeAlert();
    ASSERT_TRUE(alert.box && alert.quit && alert.openPage && alert.suppress);
    EXPECT_EQ(alert.box->defaultButton(), alert.quit);
    EXPECT_FALSE(alert.suppress->isChecked());
    EXPECT_EQ(alert.box->text(), QStringLiteral("오늘 행사도 수고 많으셨습니다."));
    EXPECT_TRUE(alert.box->informativeText().contains(QStringLiteral("\n\n")));
}

TEST_F(QuitDecision, OnExitTheAssistantShutsItsEnginesDown)
{
    FakeEngines engines;
    AIAssistant assistant(AIAssistant::Options { nullptr, false, nullptr, engines.factory() });
    AssistantHandle handle(&assistant);
    AppDelegate::ai = &handle;
    delegate->willTerminate();
    EXPECT_TRUE(engines.journal.contains(QStringLiteral("claude.shutdown")));
    const qsizetype calls = engines.journal.size();
    AppDelegate::ai = nullptr;
    delegate->willTerminate(); // gone: nothing to do
    EXPECT_EQ(engines.journal.size(), calls);
}

TEST(DorvelSupportAddress, OnlyPlainHttpsAddressesWithAHost)
{
    struct Case {
        const char* text;
        bool usable;
    };
    const Case cases[] = {
        { "https://example.org/support", true },
        { "https://example.org", true },
        { "http://example.org/support", false },
        { "HTTPS://example.org/support", false },
        { "Https://example.org", false },
        { "mailto:someone@example.org", false },
        { "https://user@example.org/", false },
        { "https://user:secret@example.org/", false },
        { "https:///path-only", false },
        { "https://", false },
        { "not a url", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DorvelSupport::parse(QString::fromLatin1(c.text)).has_value(), c.usable) << c.text;
}

} // namespace
