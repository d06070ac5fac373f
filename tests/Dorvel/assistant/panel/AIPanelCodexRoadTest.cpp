// The ChatGPT provider in the panel, through the real Codex engine and a
// stand-in app server (tests/support/fake-codex, which replays what Codex
// 0.172.0 wrote for a stream that broke off, for HTTP 429s and 500s and
// without a network): a turn that had to reconnect shows its retries on the
// working line in the screen's language and leaves nothing of them in the
// transcript, the model menu's default names the model the server says its
// threads run, a failed request leaves no trace in what the model reads next
// and goes out once when sent again, an answer broken off on every try
// leaves one line, and the tool's failures read in Korean from the first
// frame.
#include "AIRoadFixture.h"

#include "assistant/ErrTail.h"
#include "assistant/panel/AIAccountRow.h"
#include "assistant/engines/ToolRuns.h"
#include "assistant/panel/AIPanelLook.h"

#include "l10n/L10n.h"

#include <QLabel>
#include <QPushButton>

#include <csignal>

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
    void unsteer(const char* name) { QFile::remove(codexHome() + QStringLiteral("/fake-codex-") + QString::fromLatin1(name)); }
    // What the model read with each turn: the requests of the thread.
    QStringList sent() const
    {
        QFile file(codexHome() + QStringLiteral("/fake-codex-sent"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
    }
    // Types a request and waits for its turn's end.
    void ask(const QString& text)
    {
        type(text);
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        settle();
    }
    MessageRow* failureRow() const
    {
        for (MessageRow* row : panel->chat()->rows()) {
            if (row->message().role == QLatin1String("failure"))
                return row;
        }
        return nullptr;
    }
};

// The tool reinstalled elsewhere after a turn: the next start finds it
// again, without a restart of Dorvel.
TEST_F(AIPanelCodexRoad, AToolMovedAfterATurnIsFoundAgain)
{
    const QString first = dir.filePath(QStringLiteral("npm-global/bin/codex"));
    const QString second = dir.filePath(QStringLiteral("local/bin/codex"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(first).path()) && QDir().mkpath(QFileInfo(second).path()));
    ASSERT_TRUE(QFile::link(fakeCodex(), first));
    codexAt = { first, second };
    openPanel();
    ask(QStringLiteral("check the hall reverb"));
    ASSERT_FALSE(ai->lastError());

    // Moved while no server runs: the next request starts one.
    ai->setProvider(AIProvider::claude);
    ASSERT_TRUE(QFile::rename(first, second));
    ai->setProvider(AIProvider::chatgpt);
    ASSERT_TRUE(waitFor([&] { return panel->signedIn(); }));
    settle();
    ask(QStringLiteral("mute the BGM"));
    EXPECT_FALSE(ai->lastError()) << ai->lastError().value_or(QString()).toStdString();
    EXPECT_EQ(lines(QStringLiteral("assistant")).last(), QStringLiteral("받았습니다: mute the BGM"));
}

// A server that fails at its start before the account was ever read: the
// row stops waiting and says why with a key to try again, the failure shows
// where the user looks, and requests can be typed; once the server starts,
// the next one goes through.
TEST_F(AIPanelCodexRoad, AStartFailureAtLaunchLeavesAUsablePanel)
{
    steer("dies", "");
    openPanel();
    AIAccountRow* row = panel->accountRow();
    ASSERT_TRUE(waitFor([&] { return ai->lastError().has_value(); }));
    settle();
    EXPECT_FALSE(row->busy()->isVisibleTo(panel.get()));
    EXPECT_TRUE(row->fullText().startsWith(QStringLiteral("Codex 를 시작하지 못함"))) << row->fullText().toStdString();
    EXPECT_TRUE(row->retryButton()->isVisibleTo(panel.get()));
    EXPECT_EQ(row->retryButton()->text(), QStringLiteral("다시 시도"));
    EXPECT_TRUE(panel->input()->isVisibleTo(panel.get()));
    EXPECT_TRUE(ai->lastError()->contains(QStringLiteral("could not open the state database")))
        << ai->lastError()->toStdString();

    // Still failing: the request keeps its key to be sent again.
    ask(QStringLiteral("check the hall reverb"));
    ASSERT_TRUE(ai->lastError());
    QPushButton* again = panel->chat()->retryButton();
    ASSERT_TRUE(again->isVisibleTo(panel.get())) << ai->lastError()->toStdString();
    EXPECT_EQ(again->text(), QStringLiteral("다시 보내기"));

    unsteer("dies");
    again->click();
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
    settle();
    EXPECT_FALSE(ai->lastError()) << ai->lastError().value_or(QString()).toStdString();
    EXPECT_EQ(lines(QStringLiteral("assistant")).last(), QStringLiteral("받았습니다: check the hall reverb"));
    EXPECT_EQ(ai->currentEngine().account().state, AIAccount::State::signedIn);
}

// Codex is started with what it needs, never with the other tools' keys,
// which it would keep in its own files.
TEST_F(AIPanelCodexRoad, TheToolGetsNoOtherToolsKeys)
{
    const ScopedEnv own { "OPENAI_API_KEY", QByteArray("sk-own") };
    const ScopedEnv claude { "ANTHROPIC_API_KEY", QByteArray("sk-ant-secret") };
    const ScopedEnv gemini { "GEMINI_API_KEY", QByteArray("gm-secret") };
    openPanel();
    ask(QStringLiteral("check the hall reverb"));
    QFile file(codexHome() + QStringLiteral("/fake-codex-env"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray started = file.readAll();
    EXPECT_TRUE(started.contains("\nOPENAI_API_KEY=sk-own\n") || started.startsWith("OPENAI_API_KEY=sk-own\n"));
    EXPECT_FALSE(started.contains("sk-ant-secret"));
    EXPECT_FALSE(started.contains("gm-secret"));
}

} // namespace

TEST_F(AIPanelCodexRoad, ReconnectingShowsOnTheWorkingLineAndLeavesNoLine)
{
    openPanel(600);
    ASSERT_TRUE(waitFor([&] { return ai->currentEngine().models().size() == 3; }));
    EXPECT_EQ(ai->currentEngine().models().front().title, QStringLiteral("기본 (GPT-5)"));

    steer("case", "reconnect");
    type(QStringLiteral("보컬이 잘 안 들려요"));
    ASSERT_TRUE(waitFor([&] { return ai->turnNote() == QStringLiteral("다시 연결 중 2/5"); }));
    settle();
    EXPECT_EQ(panel->chat()->responseText()->text(), QStringLiteral("응답 생성 중… · 다시 연결 중 2/5"));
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

// Codex keeps a failed turn in its thread: "pan the podium left" failed
// with HTTP 429 on every try and must not reach the model with the next
// request, nor twice when the user sends it again from its error line, which
// stays with it after another request was sent.
TEST_F(AIPanelCodexRoad, AFailedRequestLeavesNoTraceAndGoesOutOnceWhenSentAgain)
{
    openPanel();
    const QString hall = QStringLiteral("check the hall reverb");
    const QString podium = QStringLiteral("pan the podium left");
    const QString bgm = QStringLiteral("mute the BGM");
    ask(hall);

    steer("case", "429");
    ask(podium);
    const QString refused = QStringLiteral("ChatGPT: 여러 번 다시 시도했지만 서비스가 받아주지 않음 (마지막 응답 HTTP 429): Too Many Requests");
    EXPECT_EQ(ai->lastError(), refused);
    EXPECT_EQ(panel->chat()->errorLine()->text(), refused);

    unsteer("case");
    ask(bgm);
    EXPECT_EQ(sent(), (QStringList { hall, hall + QStringLiteral(" + ") + podium, hall + QStringLiteral(" + ") + bgm }));
    EXPECT_FALSE(ai->lastError());
    EXPECT_EQ(lines(QStringLiteral("assistant")).last(), QStringLiteral("받았습니다: ") + bgm);

    // The failed request keeps its error line and its key.
    MessageRow* failed = failureRow();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message().text, refused);
    ASSERT_TRUE(failed->retryButton()->isVisibleTo(panel.get()));
    failed->retryButton()->click();
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
    settle();
    EXPECT_EQ(sent().last(), hall + QStringLiteral(" + ") + bgm + QStringLiteral(" + ") + podium);
    EXPECT_FALSE(failureRow()) << "sent again, the error line goes";
    EXPECT_EQ(lines(QStringLiteral("user")), (QStringList { hall, podium, bgm, podium }));
    EXPECT_EQ(lines(QStringLiteral("assistant")).last(), QStringLiteral("받았습니다: ") + podium);
}

// A later Codex that writes a skill of its own into its home while it runs
// starts again, in the same session and after its server ended; a skill
// that appears between turns, while the server only waits, is someone
// else's and keeps it from starting.
TEST_F(AIPanelCodexRoad, WhatTheToolWroteWhileItRanIsItsOwnAndWhatCameBetweenRunsIsNot)
{
    steer("new-skill", "");
    openPanel();
    const QString skills = codexHome() + QStringLiteral("/skills");
    ask(QStringLiteral("check the hall reverb"));
    ASSERT_TRUE(QFileInfo::exists(skills + QStringLiteral("/newthing/SKILL.md"))) << "the stand-in wrote its skill";
    ask(QStringLiteral("pan the podium left"));
    EXPECT_FALSE(ai->lastError()) << ai->lastError()->toStdString();

    // The server ends; the next request starts a new one.
    ai->engine(AIProvider::chatgpt).shutdown();
    ASSERT_TRUE(waitFor([&] { return ToolRuns::running(QStringLiteral("chatgpt")) == 0; }));
    QApplication::processEvents();
    ask(QStringLiteral("mute the BGM"));
    EXPECT_FALSE(ai->lastError()) << ai->lastError()->toStdString();
    EXPECT_EQ(lines(QStringLiteral("assistant")).last(), QStringLiteral("받았습니다: mute the BGM"));

    ASSERT_GT(ToolRuns::running(QStringLiteral("chatgpt")), 0) << "the server waits for the next turn";
    ASSERT_TRUE(QDir().mkpath(skills + QStringLiteral("/theirs")));
    ask(QStringLiteral("raise the lead vocal"));
    ASSERT_TRUE(ai->lastError());
    const std::string refusal = (AIEngines::foreignFileRefusal() + QStringLiteral(": ") + skills + QStringLiteral("/theirs")).toStdString();
    EXPECT_EQ(ai->lastError()->toStdString(), refusal);
    // The refusal stopped the server; its end makes the skill no more its own.
    ASSERT_TRUE(waitFor([&] { return ToolRuns::running(QStringLiteral("chatgpt")) == 0; }));
    QApplication::processEvents();
    // Refused, the box keeps what is typed and sends nothing.
    ai->dismissError();
    type(QStringLiteral("raise the lead vocal"));
    EXPECT_FALSE(ai->running());
    EXPECT_FALSE(ai->lastError());
    EXPECT_EQ(panel->text(), QStringLiteral("raise the lead vocal"));
    EXPECT_TRUE(panel->input()->blockedNote()->isVisibleTo(panel.get()));
}

// A stream that broke off on every one of the server's tries: one answer
// line, marked as cut off, and the error in the screen's language.
TEST_F(AIPanelCodexRoad, AnAnswerBrokenOffOnEveryTryLeavesOneLine)
{
    openPanel();
    steer("case", "cut");
    ask(QStringLiteral("check the hall reverb"));
    EXPECT_EQ(lines(QStringLiteral("assistant")),
              QStringList { QStringLiteral("I will look at the hall reverb first. [Re-read targe") + AIAssistant::unfinishedMark() });
    EXPECT_EQ(ai->lastError(), QStringLiteral("ChatGPT: 답을 받는 도중 서비스 연결이 끊김"));
    EXPECT_TRUE(onScreen(panel->chat()->errorLine()));
}

// A server that dies mid-answer by a signal Dorvel did not send is a
// failure, said as one in the screen's language: only what the server
// wrote while this request ran (not the error it logged at its start),
// without terminal codes, and a long path in it wraps inside the panel.
TEST_F(AIPanelCodexRoad, AServerKilledMidAnswerIsAFailureShownAsOne)
{
    openPanel(600);
    ask(QStringLiteral("check the hall reverb"));
    const QString said = QStringLiteral("thread panicked at ") + codexHome()
        + QStringLiteral("/sessions/2026/12/15/rollout-2026-12-15T07-15-37-01a2756c-7cc5-737a-e0cd-2cd542399b71.jsonl");
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(int(language));
        L10n::setLanguage(language);
        const QString pidFile = codexHome() + QStringLiteral("/fake-codex-pid");
        QFile::remove(pidFile);
        steer("case", "hold");
        type(QStringLiteral("pan the podium left"));
        ASSERT_TRUE(waitFor([&] { return QFileInfo(pidFile).size() > 0; }));
        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_EQ(::kill(pid_t(file.readAll().toInt()), SIGSEGV), 0);
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        unsteer("case");
        settle();

        const QString frame = language == AppLanguage::english ? QStringLiteral("Codex stopped unexpectedly (signal 11)")
                                                               : QStringLiteral("Codex 가 예기치 않게 멈춤 (신호 11)");
        EXPECT_EQ(ai->lastError(), QStringLiteral("Codex 가 예기치 않게 멈춤 (신호 11): ") + said);
        // The tool's words are cut to keep the line short.
        const QString shown = panel->chat()->errorLine()->text().remove(QChar(0x200B));
        EXPECT_TRUE(shown.startsWith(frame + QStringLiteral(": thread panicked at")) && shown.endsWith(QStringLiteral("…")))
            << shown.toStdString();
        EXPECT_TRUE(panel->chat()->retryButton()->isVisibleTo(panel.get()));
        for (QWidget* w : { static_cast<QWidget*>(panel->chat()->errorLine()), static_cast<QWidget*>(panel->chat()->retryButton()),
                            static_cast<QWidget*>(panel->chat()->dismissButton()) }) {
            EXPECT_TRUE(onScreen(w)) << w->metaObject()->className();
        }
        EXPECT_LE(panel->chat()->widget()->width(), panel->chat()->viewport()->width());
    }
    L10n::setLanguage(AppLanguage::korean);
}

// Codex as it runs: a launcher with the server as its child. The launcher
// dies by a signal mid-answer, the server it leaves behind is killed, the
// request is sent again: over and over, each end is one failure line with
// its key, the next request starts a new server, and the last one answers.
TEST_F(AIPanelCodexRoad, ALauncherKilledThenItsServerThenSendAgainOverAndOver)
{
    steer("wrap", "");
    openPanel(600);
    ask(QStringLiteral("check the hall reverb"));
    const QString wrapperFile = codexHome() + QStringLiteral("/fake-codex-wrapper-pid");
    const QString serverFile = codexHome() + QStringLiteral("/fake-codex-pid");
    const auto pidIn = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().toInt()) : pid_t(0);
    };
    steer("case", "hold");
    QFile::remove(serverFile);
    type(QStringLiteral("pan the podium left"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitFor([&] { return QFileInfo(serverFile).size() > 0 && QFileInfo(wrapperFile).size() > 0; }));
        const pid_t wrapper = pidIn(wrapperFile);
        const pid_t server = pidIn(serverFile);
        QFile::remove(wrapperFile);
        QFile::remove(serverFile);
        ASSERT_EQ(::kill(wrapper, SIGSEGV), 0);
        ASSERT_TRUE(waitFor([&] { return !ai->running() && ai->lastError(); }));
        ::kill(server, SIGKILL);
        settle();
        EXPECT_TRUE(ai->lastError()->startsWith(crashText(QStringLiteral("Codex"), SIGSEGV))) << ai->lastError()->toStdString();
        ASSERT_TRUE(panel->chat()->retryButton()->isVisibleTo(panel.get()));
        if (round == 2)
            unsteer("case");
        panel->chat()->retryButton()->click();
        settle();
    }
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
    settle();
    EXPECT_FALSE(ai->lastError()) << ai->lastError().value_or(QString()).toStdString();
    const std::vector<AIMessage>& lines = ai->messages();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().role, QStringLiteral("assistant"));
    EXPECT_TRUE(lines.back().text.contains(QStringLiteral("pan the podium left"))) << lines.back().text.toStdString();
}

// Codex's failures as a tester saw them, replayed a line at a time on a
// Korean screen: an HTTP 500 on every try, and no network, where the server
// waits for it on the working line until the user stops the request. No
// frame of the panel shows the tool's English.
TEST_F(AIPanelCodexRoad, TheToolsFailuresReadInKoreanFromTheFirstFrame)
{
    openPanel();
    {
        const Frames frames(*ai);
        steer("case", "500");
        ask(QStringLiteral("보컬 조금 올려줘"));
        const QString demand = QStringLiteral("ChatGPT: 서비스 오류 (HTTP 500). 대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다");
        EXPECT_EQ(ai->lastError(), demand);
        EXPECT_EQ(panel->chat()->errorLine()->text(), demand);
        EXPECT_EQ(englishSentences(frames.texts), "");
    }
    {
        ai->newConversation();
        settle();
        const Frames frames(*ai);
        steer("case", "offline");
        type(QStringLiteral("BGM 꺼줘"));
        const QString waiting = QStringLiteral("네트워크를 기다리며 다시 연결 중");
        ASSERT_TRUE(waitFor([&] { return ai->turnNote() == waiting; }));
        settle();
        EXPECT_EQ(panel->chat()->responseText()->text(), QStringLiteral("응답 생성 중… · ") + waiting);
        ai->stop();
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        settle();
        EXPECT_EQ(englishSentences(frames.texts), "");
    }
}
