// The optional tours of the two side panels: howls staged on the simulated
// console and notched by the feedback controller, and the AI panel's
// sign-in states and batch cards staged straight into the assistant.
#include "harness/OptionalTours.h"

#include "harness/HarnessStaged.h"
#include "harness/HarnessTask.h"
#include "assistant/AIAssistant.h"
#include "assistant/AIProvider.h"
#include "assistant/panel/AICardStyle.h"
#include "l10n/L10n.h"

#include "console/Strip.h"
#include "feedback/FeedbackCore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace OptionalTours {

namespace {

const QString placeholderEmail = QStringLiteral("me@example.com"); // not translated

AIAccount account(AIAccount::State state, std::optional<QString> email = {}, std::optional<QString> plan = {},
                  std::optional<QString> note = {}, std::optional<QUrl> loginURL = {})
{
    return AIAccount { state, std::move(email), std::move(plan), std::move(note), std::move(loginURL) };
}

QJsonObject change(const QString& path, const QJsonValue& value)
{
    return QJsonObject { { QStringLiteral("path"), path }, { QStringLiteral("value"), value } };
}

// One staged sign-in state of the AI panel tour and its shot.
struct AIStage {
    AIProvider provider;
    AIAccount account;
    QString shot;
};

std::vector<AIStage> aiStages()
{
    using State = AIAccount::State;
    // The notes are kept in Korean, as the engines report them; the panel
    // translates them where it shows them.
    return {
        { AIProvider::chatgpt, account(State::signedOut), QStringLiteral("AI-chatgpt-signedout") },
        { AIProvider::chatgpt,
          account(State::signingIn, {}, {}, QStringLiteral("브라우저에서 ChatGPT 로그인을 마치세요"),
                  QUrl(QStringLiteral("https://chatgpt.com/auth/login"))),
          QStringLiteral("AI-chatgpt-signingin") },
        { AIProvider::chatgpt, account(State::signedIn, placeholderEmail, QStringLiteral("plus")),
          QStringLiteral("AI-chatgpt-signedin") },
        { AIProvider::chatgpt, account(State::noCLI, {}, {}, QStringLiteral("Codex(codex) 를 못 찾음")),
          QStringLiteral("AI-chatgpt-nocli") },
        { AIProvider::claude, account(State::signedIn, placeholderEmail, QStringLiteral("max")),
          QStringLiteral("AI-claude-signedin") },
        { AIProvider::gemini, account(State::signedOut), QStringLiteral("AI-gemini-signedout") },
        { AIProvider::gemini, account(State::signingIn, {}, {}, QStringLiteral("터미널 창에서 Google 로그인을 마치세요")),
          QStringLiteral("AI-gemini-signingin") },
        { AIProvider::gemini, account(State::signedIn), QStringLiteral("AI-gemini-signedin") },
        { AIProvider::gemini, account(State::noCLI, {}, {}, QStringLiteral("Gemini CLI(gemini) 를 못 찾음")),
          QStringLiteral("AI-gemini-nocli") },
    };
}

} // namespace

GuiTask<void> feedbackTour(HarnessTask& t)
{
    MixerModel& m = t.model();
    FeedbackCore& fb = *t.feedback();
    m.setPage(Page::eq);
    m.setSelected(Strip::ch(1));
    // Main LR's EQ with a narrow 630 Hz cut at -6 dB in band 6, shaped like
    // a notch of the controller's own but not placed by it: the leftover.
    m.setInt(QStringLiteral("/lr/eq/on"), 1);
    m.set(QStringLiteral("/lr/eq/2/g"), 5.0 / 12); // -2.5 dB
    m.set(QStringLiteral("/lr/eq/3/g"), 0.55);     // +1.5 dB
    m.set(QStringLiteral("/lr/eq/6/q"), 0.0);      // Q 10
    m.set(QStringLiteral("/lr/eq/6/f"), 0.49943685126320014); // 630 Hz
    m.set(QStringLiteral("/lr/eq/6/g"), 0.3);      // -6 dB
    fb.setVisible(true);
    co_await t.pause(0.6);
    t.shot(QStringLiteral("FB-0-leftover"));

    // Howls reach only the simulated console: elsewhere nothing is
    // detected, and the shots are taken all the same.
    fb.setEnabled(true);
    co_await t.pause(0.5);
    fb.testFeedback(2500);
    co_await t.pause(0.9);
    t.shot(QStringLiteral("FB-1-detect"));
    co_await t.pause(2.5);
    t.shot(QStringLiteral("FB-2-notched"));

    m.setInt(QStringLiteral("/lr/eq/mode"), 1); // GEQ: the next howls get graphic-EQ cuts
    co_await t.pause(0.3);
    fb.testFeedback(630);
    co_await t.pause(2.5);
    fb.testFeedback(5000);
    co_await t.pause(2.5);
    t.shot(QStringLiteral("FB-2b-geq"));
    // A hold that is not finite is none; a negative one waits no time.
    if (const std::optional<double> hold = t.env().number("DORVEL_FB_HOLD")) {
        t.print(QStringLiteral("FB_HOLD"));
        co_await t.pause(std::max(*hold, 0.0));
    }

    fb.testFeedback(1250);
    co_await t.pause(1.5);
    t.shot(QStringLiteral("FB-3-suspect"));
    fb.setEnabled(false);
    m.setInt(QStringLiteral("/lr/eq/mode"), 0); // PEQ
    co_await t.pause(0.5);
    t.shot(QStringLiteral("FB-3b-peq"));
    fb.clearAll();
    co_await t.pause(0.6);
    t.shot(QStringLiteral("FB-4-cleared"));
    m.setInt(QStringLiteral("/lr/eq/mode"), 1);
    m.setRTASource(Strip::bus(1), false);
    co_await t.pause(0.9);
    t.shot(QStringLiteral("FB-5-rta-other"));
    fb.setVisible(false);
}

GuiTask<void> aiPanelTour(HarnessTask& t)
{
    AIAssistant& ai = *t.assistant();
    const AIProvider saved = ai.provider();
    // In a screenshot run the engines do not ask their tools, so each shot
    // shows exactly the staged account.
    for (const AIStage& stage : aiStages()) {
        ai.setProvider(stage.provider);
        ai.engine(stage.provider).stageAccount(stage.account);
        ai.setVisible(true);
        co_await t.pause(0.5);
        t.shot(stage.shot);
    }

    ai.setProvider(AIProvider::claude);
    ai.engine(AIProvider::claude).stageAccount(account(AIAccount::State::signedIn, placeholderEmail, QStringLiteral("max")));
    HarnessStaged::clearMessages(ai);
    // In the chosen language, as the user and the AI would have written them.
    ai.appendMessage(QStringLiteral("user"), L10n::text(QStringLiteral("MC 1 목소리 좀 더 선명하게")));
    ai.propose(QJsonArray { change(QStringLiteral("/ch/01/eq/3/g"), 2.5), change(QStringLiteral("/ch/01/eq/3/f"), 3200),
                            change(QStringLiteral("/ch/01/preamp/hpf"), 100) },
               L10n::text(QStringLiteral("MC 1 명료도: 3.2 kHz 살짝 올리고 로우컷 100 Hz")), std::nullopt);
    ai.appendMessage(QStringLiteral("assistant"),
                     L10n::text(QStringLiteral("MC 1 의 3.2 kHz 를 조금 올리고 로우컷을 100 Hz 로 올렸습니다. 적용하면 들어갑니다.")));
    ai.appendMessage(QStringLiteral("user"), L10n::text(QStringLiteral("채널 이름 순서대로 다 바꾸고 EQ 정리해줘")));
    QJsonArray tidy;
    for (int n = 1; n <= 16; ++n) {
        const QString channel = QStringLiteral("/ch/%1").arg(n, 2, 10, QLatin1Char('0'));
        tidy.append(change(channel + QStringLiteral("/config/name"), QStringLiteral("IN %1").arg(n)));
        tidy.append(change(channel + QStringLiteral("/eq/2/g"), -2));
    }
    ai.propose(tidy, L10n::text(QStringLiteral("이름 · EQ 정리 (16채널)")), std::nullopt);

    // More than 8 changes: the card's compact layouts, one shot each.
    AICardStyle& style = AICardStyle::of(ai.settings());
    style.setValue(1);
    ai.setVisible(true);
    co_await t.pause(0.6);
    t.shot(QStringLiteral("AI-cards"));
    style.setValue(2);
    co_await t.pause(0.5);
    t.shot(QStringLiteral("AI-cards-2"));
    style.setValue(1);
    ai.setVisible(false);
    ai.setProvider(saved);
    co_await t.pause(0.3);
}

} // namespace OptionalTours
