// The AI panel over the assistant with fake engines: which items show in
// each state, the account row's forms, the model menu, the log-out
// question, the queue, the input field and the conversation's scrolling.
#include "Dorvel/assistant/AssistantFixture.h"
#include "WaitFor.h"

#include "assistant/FailureWords.h"
#include "assistant/engines/GeminiEngine.h"
#include "assistant/engines/ToolWords.h"
#include "assistant/panel/AIAccountRow.h"
#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIChatRows.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIPanelLook.h"
#include "assistant/panel/AIQueuedRequests.h"
#include "assistant/panel/AIRequestInput.h"
#include "assistant/panel/AISignInGuide.h"
#include "assistant/panel/BatchViews.h"
#include "assistant/panel/MessageRow.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/SlideSwitch.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/ThemeFonts.h"
#include "model/GuiTask.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using State = AIAccount::State;

// Drives the panel through its widgets and the assistant's setters, then compares what is shown
// with tables of cases. The fake engines never act by themselves: a test writes their fields,
// calls refresh so the views read them, and looks in the journal for the calls that came back. A
// turn stays open until the test answers it, fails it or clears the running flag. The cases of one
// table share a single assistant, so a loop puts the state back before its next pass. Tests that
// switch the language return it to Korean, since it is shared by the process.
AIProposal waitingProposal()
{
    AIProposal p;
    p.path = QStringLiteral("/ch/01/mix/fader");
    p.arg = OSC::Arg::f(0.5f);
    p.batch = 1;
    // Applied but with its check still waiting: that pair is what makes isApplying true, so one
    // such proposal puts the assistant in its confirming state without any traffic to a console.
    p.applied = true;
    p.check = AICheck::waiting;
    return p;
}

class AIPanelTest : public AssistantFixture {
protected:
    void SetUp() override
    {
        AssistantFixture::SetUp();
        ai->setProvider(AIProvider::claude);
        ai->setShowVenueSetup(false);
        panel = std::make_unique<AIPanel>(*ai, *m);
        panel->resize(AIPanel::panelWidth, 700);
        panel->show();
        // Comes last because account() refreshes the panel and its parts, which must exist by
        // then. Tests start signed in to Claude with the questionnaire closed.
        account(State::signedIn);
    }
    void TearDown() override
    {
        // The panel was built over *ai and *m and must be gone before the base fixture drops them.
        panel.reset();
        AssistantFixture::TearDown();
    }
    // The fake engine's account is a plain value: the views are told.
    void account(AIAccount a, AIProvider provider = AIProvider::claude)
    {
        // Changes the engine of the given provider, while the views show the chosen one. A test
        // that has switched provider has to pass the same provider here, or the panel goes on
        // showing another account.
        static_cast<FakeEngine&>(ai->engine(provider)).account_ = std::move(a);
        refresh();
    }
    // Leaves the email, the plan, the note and the sign-in address empty.
    void account(State state) { account(AIAccount { state, {}, {}, {}, {} }); }
    // Posted events are delivered first, so the views read a settled state; then the panel and its
    // parts are refreshed by hand, because a plain write to a fake's field tells nobody. What the
    // refresh itself posts is still waiting when this returns, which is why some tests call
    // processEvents again.
    void refresh()
    {
        QApplication::processEvents();
        panel->refresh();
        panel->accountRow()->refresh();
        panel->chat()->refresh();
        panel->chat()->signInGuide()->refresh();
        panel->queuedRequests()->refresh();
        panel->input()->refresh();
    }
    // The event goes straight to the field and is handled before this returns, so it works whether
    // or not the window is active. Return carries the text a real key press has; other keys carry
    // none.
    void typeKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(panel->input()->field(), &press);
    }

    std::unique_ptr<AIPanel> panel;
};

} // namespace

TEST_F(AIPanelTest, ColumnItemsFollowTheState)
{
    struct Case {
        const char* name;
        State state;
        bool queued;
        bool venue;
        bool setup;
        MixerModel::Status status;
        QStringList items;
    };
    const QStringList signedInBase { "header", "account", "chat", "input" };
    const std::vector<Case> cases {
        { "signed in, idle", State::signedIn, false, false, false, MixerModel::Status::connected, signedInBase },
        { "queued", State::signedIn, true, false, false, MixerModel::Status::connected,
          { "header", "account", "chat", "queue", "input" } },
        { "queued but signed out", State::signedOut, true, false, false, MixerModel::Status::connected,
          { "header", "account", "chat" } },
        { "venue active", State::signedIn, false, true, false, MixerModel::Status::connected,
          { "header", "account", "venue", "chat", "input" } },
        { "venue active, questionnaire open", State::signedIn, false, true, true, MixerModel::Status::connected,
          signedInBase },
        { "syncing", State::signedIn, false, false, false, MixerModel::Status::syncing,
          { "header", "account", "chat", "input", "hint" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"),
                         QStringLiteral("1.0") };
        // The status decides about the hint item: it shows while the mixer is syncing and is
        // absent when connected.
        m->handleStatus(c.status, info);
        account(c.state);
        ai->setShowVenueSetup(false);
        if (c.venue) {
            ai->setVenueDraft(AIVenueBrief {});
            // Either outcome will do: the brief is taken now, or one is already active. Without an
            // active brief the venue item could not show and the case would fail for the wrong
            // reason.
            ASSERT_TRUE(ai->submitVenue() || ai->activeVenue()) << "venue brief not taken";
        }
        if (c.queued) {
            ai->engine(AIProvider::claude);
            // Marks a response as running without a real turn, so the send below is queued instead
            // of going to the engine.
            ai->setRunning(true);
            ASSERT_TRUE(ai->send(QStringLiteral("두 번째")));
        }
        // Set after the venue and queue steps so that the case's own value stands whatever those
        // did to the questionnaire. With it open, an active venue has no item of its own in the
        // column.
        ai->setShowVenueSetup(c.setup);
        refresh();
        // The order counts as well as the names: the list runs from the top of the column to the
        // bottom.
        EXPECT_EQ(panel->shownItems(), c.items);
        // Clears the turn, the queue and the conversation, and below the mixer status, so the next
        // case starts from an idle, connected panel.
        ai->stop();
        ai->setRunning(false);
        ai->newConversation();
        m->handleStatus(MixerModel::Status::connected, info);
    }
}

TEST_F(AIPanelTest, AccountRowFormsByState)
{
    struct Case {
        const char* name;
        AIAccount account;
        QString text;
        bool dot, busy, retry, login, browser, cancel, signedInTools;
    };
    const QUrl url(QStringLiteral("https://example.com/signin"));
    const std::vector<Case> cases {
        { "checking", { State::checking, {}, {}, QStringLiteral("무시"), {} }, L10n::text("로그인 상태 확인 중…"), false, true,
          false, false, false, false, false },
        { "no tool", { State::noCLI, {}, {}, {}, {} }, L10n::text("Claude Code 가 이 컴퓨터에 없음"), true, false, true,
          false, false, false, false },
        { "signed out with a note", { State::signedOut, {}, {}, QStringLiteral("만료됨"), {} }, L10n::text("로그인 안 됨"),
          true, false, false, true, false, false, false },
        { "signing in, no address", { State::signingIn, {}, {}, {}, {} }, L10n::text("로그인 기다리는 중…"), false, true,
          false, false, false, true, false },
        { "signing in with note and address", { State::signingIn, {}, {}, QStringLiteral("브라우저에서 계속"), url },
          QStringLiteral("브라우저에서 계속"), false, true, false, false, true, true, false },
        { "signed in, email only", { State::signedIn, QStringLiteral("a@b.c"), {}, {}, {} }, QStringLiteral("a@b.c"), true,
          false, false, false, false, false, true },
        { "signed in, plan only", { State::signedIn, {}, QStringLiteral("pro"), {}, {} }, QStringLiteral("PRO"), true, false,
          false, false, false, false, true },
        { "signed in, both", { State::signedIn, QStringLiteral("a@b.c"), QStringLiteral("max"), {}, {} },
          QStringLiteral("a@b.c · MAX"), true, false, false, false, false, false, true },
        { "signed in, empty email", { State::signedIn, QString(), {}, {}, {} }, L10n::text("로그인됨"), true, false, false,
          false, false, false, true },
        // Read by a tool that has ended, while it starts again: not shown
        // as known (no green "API key").
        { "signed in, the tool starting again", [] {
              // The braces fill the five leading fields; rechecking is set by name afterwards. It
              // makes a signed-in account read as one being checked: busy sign, no dot and no
              // signed-in tools.
              AIAccount a { State::signedIn, {}, QStringLiteral("apiKey"), {}, {} };
              a.rechecking = true;
              return a;
          }(),
          L10n::text("로그인 상태 확인 중…"), false, true, false, false, false, false, false },
    };
    AIAccountRow* row = panel->accountRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        account(c.account);
        EXPECT_EQ(row->fullText().toStdString(), c.text.toStdString());
        // In each of these cases exactly one of the dot and the busy sign shows, so a row with
        // both or neither is wrong.
        EXPECT_EQ(row->dot()->isVisibleTo(row), c.dot);
        EXPECT_EQ(static_cast<QWidget*>(row->busy())->isVisibleTo(row), c.busy);
        EXPECT_EQ(row->retryButton()->isVisibleTo(row), c.retry);
        EXPECT_EQ(row->loginButton()->isVisibleTo(row), c.login);
        EXPECT_EQ(static_cast<QWidget*>(row->browserButton())->isVisibleTo(row), c.browser);
        EXPECT_EQ(row->cancelButton()->isVisibleTo(row), c.cancel);
        // The model menu and the log-out button come and go together, so one flag stands for both.
        EXPECT_EQ(row->modelMenu()->isVisibleTo(row), c.signedInTools);
        EXPECT_EQ(static_cast<QWidget*>(row->logoutButton())->isVisibleTo(row), c.signedInTools);
    }
    // The last case is not signed out, so the button is hidden here; its text names the provider
    // all the same.
    EXPECT_EQ(row->loginButton()->text().toStdString(), L10n::text(QStringLiteral("{0} 로 로그인"), QStringLiteral("Claude")).toStdString());
}

// The account shown in the room its row leaves it, in both languages: whole
// when it fits, else shortened with "…", never cut through; also once the
// panel was narrower for a while and the keys beside it came and went.
TEST_F(AIPanelTest, AccountRowShortensTheAccountItCannotShowWhole)
{
    AIAccountRow* row = panel->accountRow();
    QLabel* label = row->textLabel();
    // Compares the measured width of the shown text with the room inside the label. A text that
    // differs from the full one must carry the "…" mark, so one that is merely cut off fails even
    // though it fits.
    const auto expectShownWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        const QString shown = label->text();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << shown.toStdString();
        if (shown != row->fullText()) {
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        }
    };
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        for (const char* email : { "engineer@example.com", "front-of-house.engineer.for.the.long.tour@example-production-company.com" }) {
            SCOPED_TRACE(email);
            // Signing out first brings the login key into the row and takes the tools out. Signing
            // in reverses that, so the room for the text changes just as the new account arrives.
            account(State::signedOut);
            account(AIAccount { State::signedIn, QString::fromLatin1(email), QStringLiteral("pro"), {}, {} });
            expectShownWhole("signed in");
            // Narrower by 120 and then back: the text shortened for the small width must be worked
            // out again from the full account, not kept or shortened once more.
            panel->resize(AIPanel::panelWidth - 120, 700);
            expectShownWhole("narrower");
            panel->resize(AIPanel::panelWidth, 700);
            expectShownWhole("wide again");
        }
    }
    // The loop ends in English.
    L10n::setLanguage(AppLanguage::korean);
}

TEST_F(AIPanelTest, AccountRowButtonsReachTheCurrentEngine)
{
    AIAccountRow* row = panel->accountRow();
    std::vector<QUrl> opened;
    // Takes the place of opening a browser, so the test can record which addresses would have been
    // opened.
    row->openURL = [&](const QUrl& url) { opened.push_back(url); };
    // Setting up may already have left entries; from here on the journal holds just what the
    // clicks cause.
    engines->journal.clear();
    account(State::noCLI);
    row->retryButton()->click();
    account(State::signedOut);
    row->loginButton()->click();
    account(AIAccount { State::signingIn, {}, {}, {}, QUrl(QStringLiteral("https://example.com/a")) });
    row->browserButton()->click();
    row->cancelButton()->click();
    // An address with another scheme than the web's must not reach openURL. The button is still
    // clicked, so the check is on what the click does, not on whether the button shows.
    account(AIAccount { State::signingIn, {}, {}, {}, QUrl(QStringLiteral("file:///etc/passwd")) });
    row->browserButton()->click();
    // Three entries for five clicks: the two on the browser button go through openURL and leave
    // nothing in the engine's journal.
    EXPECT_EQ(engines->journal, QStringList({ "claude.refresh", "claude.login", "claude.cancelLogin" }));
    ASSERT_EQ(opened.size(), 1u) << "only web addresses are opened";
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/a")));

    // While a response runs these stay usable; the model menu and log-out do not.
    ai->setRunning(true);
    // account() also refreshes the row, so the new running flag is taken in here as well.
    account(State::signedOut);
    EXPECT_TRUE(row->loginButton()->isEnabled());
    account(State::signedIn);
    EXPECT_FALSE(row->modelMenu()->active());
    EXPECT_FALSE(row->logoutButton()->isEnabled());
    ai->setRunning(false);
    refresh();
    EXPECT_TRUE(row->modelMenu()->active());
    EXPECT_TRUE(row->logoutButton()->isEnabled());
}

// The window coming back (the keyboard's window changing to the panel's
// from another) reads the chosen tool's account where its sign-in files
// changed meanwhile (a sign-out in a terminal), in every state but a look,
// a sign-in or a turn under way; with the files as they were, nothing runs.
// A missing or refused tool is looked for again.
TEST_F(AIPanelTest, TheWindowComingBackReadsAChangedSignIn)
{
    // A second window of the same program, needed so that the keyboard's window can really leave
    // the panel and return.
    QWidget other;
    other.resize(200, 100);
    other.show();
    // Waits after each activation because the window system reports the change later. Skipping the
    // first wait could fold both changes into one, and the panel would never see itself lose the
    // focus.
    const auto comeBack = [&] {
        other.activateWindow();
        EXPECT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
        panel->activateWindow();
        EXPECT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == panel->windowHandle(); }));
    };
    struct Case {
        AIAccount account;
        bool changed;
        bool running;
        bool reads;
    };
    // The state alone still says checking, but startFailed marks that look as ended. It is
    // therefore read again, unlike the plain checking case in the table, where a look is still
    // under way.
    AIAccount failedCheck { State::checking, {}, {}, QStringLiteral("로그인 상태 확인이 30초 안에 끝나지 않음"), {} };
    failedCheck.startFailed = true;
    // After the account the flags are: sign-in files changed, a response running, a refresh
    // expected. The two last cases expect a refresh with unchanged files, since a missing or
    // refused tool has to be looked for whatever the files say.
    const Case cases[] = {
        { AIAccount { State::signedIn, {}, {}, {}, {} }, true, false, true },
        { AIAccount { State::signedOut, {}, {}, {}, {} }, true, false, true },
        { failedCheck, true, false, true },
        { AIAccount { State::signedIn, {}, {}, {}, {} }, false, false, false },
        { AIAccount { State::signedOut, {}, {}, {}, {} }, false, false, false },
        { AIAccount { State::checking, {}, {}, {}, {} }, true, false, false },
        { AIAccount { State::signingIn, {}, {}, {}, {} }, true, false, false },
        { AIAccount { State::signedIn, {}, {}, {}, {} }, true, true, false },
        { AIAccount { State::noCLI, {}, {}, {}, {} }, false, false, true },
        { AIAccount { State::refused, {}, {}, {}, {} }, false, false, true },
    };
    for (const AIProvider provider : { AIProvider::claude, AIProvider::chatgpt, AIProvider::gemini }) {
        ai->setProvider(provider);
        auto& engine = static_cast<FakeEngine&>(ai->engine(provider));
        for (const Case& c : cases) {
            SCOPED_TRACE(AIProviders::rawValue(provider).toStdString() + " state " + std::to_string(int(c.account.state))
                         + (c.changed ? " changed" : "") + (c.running ? " running" : ""));
            account(c.account, provider);
            engine.signInChanged_ = c.changed;
            ai->setRunning(c.running);
            // Cleared after the state is set, so the count below covers the window's return alone.
            engines->journal.clear();
            comeBack();
            // One refresh for one return: losing the focus and gaining it again must not each
            // cause a read.
            EXPECT_EQ(engines->journal.count(AIProviders::rawValue(provider) + QStringLiteral(".refresh")), c.reads ? 1 : 0);
            ai->setRunning(false);
        }
        // The last case leaves the flag unset already; this keeps the engine so whatever the order
        // of the table.
        engine.signInChanged_ = false;
    }
}

TEST_F(AIPanelTest, ModelMenuAlwaysHoldsTheModelInUse)
{
    struct Case {
        const char* name;
        std::vector<AIModelChoice> models;
        QString model;
        QStringList labels;
    };
    const std::vector<AIModelChoice> two { { QStringLiteral("opus"), QStringLiteral("Opus") },
                                           { QStringLiteral("sonnet"), QStringLiteral("Sonnet") } };
    // A model missing from the engine's list is added at its end. With opus and sonnet known and
    // haiku-x in use the menu holds three entries; an empty model gets the entry for the default.
    const std::vector<Case> cases {
        { "among the models", two, QStringLiteral("sonnet"), { "Opus", "Sonnet" } },
        { "not among them", two, QStringLiteral("haiku-x"), { "Opus", "Sonnet", "haiku-x" } },
        { "empty and not among them", two, QString(), { "Opus", "Sonnet", L10n::text("기본") } },
        { "no models at all", {}, QStringLiteral("m1"), { "m1" } },
    };
    FakeEngine& claude = static_cast<FakeEngine&>(ai->engine(AIProvider::claude));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        claude.models_ = c.models;
        claude.setModel(c.model);
        refresh();
        EXPECT_EQ(panel->accountRow()->modelMenu()->labels(), c.labels);
        // The cases are written so that the model in use stands last in the labels, which lets
        // back() name the expected selection.
        EXPECT_EQ(panel->accountRow()->modelMenu()->selectedTitle(), c.labels.back());
    }

    // A change of provider switches the menu to the other engine, and a
    // choice is written there.
    FakeEngine& codex = static_cast<FakeEngine&>(ai->engine(AIProvider::chatgpt));
    // The other engine is filled in before the switch, so the menu's first look at it already
    // finds models and a signed-in account.
    codex.models_ = { { QStringLiteral("gpt-a"), QStringLiteral("GPT A") }, { QStringLiteral("gpt-b"), QStringLiteral("GPT B") } };
    codex.setModel(QStringLiteral("gpt-a"));
    codex.account_ = AIAccount { State::signedIn, {}, {}, {}, {} };
    ai->setProvider(AIProvider::chatgpt);
    refresh();
    DorTypedSelect* menu = panel->accountRow()->modelMenu();
    EXPECT_EQ(menu->labels(), QStringList({ "GPT A", "GPT B" }));
    QMenu* popup = menu->open();
    ASSERT_TRUE(popup);
    // Entry 1 is the second one, GPT B. Triggering its action takes the same way as a user's
    // choice, which has to end in the engine's setModel.
    popup->actions().at(1)->trigger();
    EXPECT_EQ(codex.model(), QStringLiteral("gpt-b"));
    // "m1" is left from the last case above: the choice went to the current engine and not to the
    // one used before.
    EXPECT_EQ(claude.model(), QStringLiteral("m1"));
}

TEST_F(AIPanelTest, SignInGuideByProviderAndState)
{
    struct Case {
        AIProvider provider;
        AIAccount account;
        QString main;
        bool suggestClaude;
        bool note;
    };
    // With no tool the guide shows the engine's install hint; otherwise it shows the provider's
    // introduction. Claude is suggested where another provider's tool is missing. The note shows
    // when signed out but not while signing in, when the account row shows it instead.
    const std::vector<Case> cases {
        { AIProvider::claude, { State::noCLI, {}, {}, {}, {} }, QStringLiteral("설치: npm i claude"), false, false },
        { AIProvider::chatgpt, { State::noCLI, {}, {}, {}, {} }, QStringLiteral("설치: npm i claude"), true, false },
        { AIProvider::gemini, { State::noCLI, {}, {}, {}, {} }, QStringLiteral("설치: npm i claude"), true, false },
        { AIProvider::claude, { State::signedOut, {}, {}, QStringLiteral("토큰 만료"), {} },
          AISignInGuide::introduction(AIProvider::claude), false, true },
        { AIProvider::chatgpt, { State::signingIn, {}, {}, QStringLiteral("진행 중"), {} },
          AISignInGuide::introduction(AIProvider::chatgpt), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AIProviders::rawValue(c.provider).toStdString());
        ai->setProvider(c.provider);
        FakeEngine& engine = static_cast<FakeEngine&>(ai->currentEngine());
        // All engines get the same hint text, Claude's too, which is why the three cases without a
        // tool expect the same words.
        engine.installHint_ = QStringLiteral("설치: npm i claude");
        account(c.account, c.provider);
        AISignInGuide* guide = panel->chat()->signInGuide();
        ASSERT_TRUE(guide->isVisibleTo(panel.get()));
        EXPECT_EQ(guide->mainLabel()->text().toStdString(), c.main.toStdString());
        EXPECT_EQ(guide->switchLabel()->isVisibleTo(guide), c.suggestClaude);
        EXPECT_EQ(guide->noteLabel()->isVisibleTo(guide), c.note);
        EXPECT_EQ(panel->accountRow()->fullText().isEmpty(), false);
    }
}

TEST_F(AIPanelTest, ProviderPickerOffersChatGPTAndClaude)
{
    DorTypedSelect* picker = panel->providerPicker();
    // Gemini can be the assistant's provider without being offered here. The end of this test sets
    // it and expects the picker to ask for a choice, while the account row still offers Gemini's
    // own sign-in.
    EXPECT_EQ(picker->labels(), QStringList({ "ChatGPT", "Claude" }));
    EXPECT_EQ(picker->selectedTitle(), QStringLiteral("Claude"));
    ai->setRunning(true);
    EXPECT_FALSE(picker->active());
    EXPECT_TRUE(panel->newConversationButton()->isEnabled());
    panel->autoApplySwitch()->click();
    EXPECT_TRUE(ai->autoApply()) << "auto-apply stays usable while busy";
    ai->setRunning(false);
    // No response runs now: a change waiting for the console's confirmation is enough to lock the
    // provider, and clearing it unlocks the picker without a further refresh call.
    ai->setPending({ waitingProposal() });
    ASSERT_TRUE(ai->isApplying());
    EXPECT_FALSE(picker->active());
    ai->setPending({});
    EXPECT_TRUE(picker->active());

    ai->setProvider(AIProvider::gemini);
    account(AIAccount { State::signedOut, {}, {}, {}, {} }, AIProvider::gemini);
    EXPECT_EQ(picker->selectedTitle(), L10n::text("선택하세요"));
    EXPECT_EQ(panel->accountRow()->loginButton()->text().toStdString(),
              L10n::text(QStringLiteral("{0} 로 로그인"), QStringLiteral("Gemini")).toStdString());
}

TEST_F(AIPanelTest, LogOutQuestionCallsTheCurrentEngineOnlyOnConfirm)
{
    // Dismissed first, so that the journal stays empty while a log-out is still possible; the
    // confirming pass then logs out.
    for (const bool confirm : { false, true }) {
        SCOPED_TRACE(confirm ? "confirmed" : "dismissed");
        engines->journal.clear();
        // The click only raises the question. The engine is called from the confirming button,
        // which is found below by its object name.
        panel->accountRow()->logoutButton()->click();
        ASSERT_TRUE(panel->askLogout());
        QMessageBox* box = panel->logoutDialog();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text().toStdString(),
                  L10n::text(QStringLiteral("{0} 에서 로그아웃할까요?"), QStringLiteral("Claude")).toStdString());
        EXPECT_EQ(box->informativeText(), AIPanel::logoutMessage(AIProvider::claude));
        if (confirm)
            box->findChild<QPushButton*>(QStringLiteral("aiLogoutConfirm"))->click();
        else
            box->reject();
        // Delivers what closing the dialog posted before its flag and the journal are read.
        QApplication::processEvents();
        EXPECT_FALSE(panel->askLogout());
        EXPECT_EQ(engines->journal, confirm ? QStringList { "claude.logout" } : QStringList {});
    }
}

TEST_F(AIPanelTest, ReturnSendsAndBlankTextStays)
{
    AIRequestInput* input = panel->input();
    struct Case {
        const char* name;
        QString typed;
        bool sent;
    };
    // Spaces and line breaks alone count as blank: the send button stays disabled, Return sends
    // nothing and the text is left exactly as typed.
    const std::vector<Case> cases {
        { "blank", QStringLiteral("  \n \n  "), false },
        { "words", QStringLiteral("보컬 좀 올려줘"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().prompts.clear();
        panel->setText(c.typed);
        refresh();
        EXPECT_EQ(input->sendButton()->isEnabled(), c.sent);
        typeKey(Qt::Key_Return);
        EXPECT_EQ(panel->text(), c.sent ? QString() : c.typed);
        EXPECT_EQ(engine().prompts.size(), c.sent ? 1u : 0u);
        EXPECT_TRUE(ai->queuedRequests().empty());
        // Ends the turn. Without it the response would still be running and anything sent later
        // would go to the queue.
        engine().answer(QStringLiteral("네"));
    }
    panel->setText(QStringLiteral("첫 줄"));
    // The line break goes in at the cursor, so the cursor is moved to the end for the expected
    // text to end in the break.
    input->field()->moveCursor(QTextCursor::End);
    typeKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(panel->text(), QStringLiteral("첫 줄\n")) << "Shift+Return breaks the line";
}

TEST_F(AIPanelTest, SendingWhileBusyQueuesAndTheQueueBlockFollows)
{
    AIRequestInput* input = panel->input();
    AIQueuedRequests* queue = panel->queuedRequests();
    panel->setText(QStringLiteral("첫 요청"));
    // Starts a turn that is left unanswered, which makes every later sendTyped in this test add to
    // the queue.
    input->sendTyped();
    ASSERT_TRUE(ai->running());
    refresh();
    EXPECT_EQ(input->field()->placeholderText(), L10n::text("추가 요청을 입력하세요"));
    // The clock symbol tells that a request sent now will wait. The stop button shows beside it
    // because a response is running.
    EXPECT_EQ(input->sendButton()->symbol(), QStringLiteral("clock.arrow.circlepath"));
    EXPECT_TRUE(input->stopButton()->isVisibleTo(panel.get()));

    panel->setText(QStringLiteral("두 번째"));
    input->sendTyped();
    refresh();
    EXPECT_TRUE(panel->text().isEmpty());
    EXPECT_TRUE(queue->isVisibleTo(panel.get()));
    EXPECT_EQ(queue->countLabel()->text(), L10n::text(QStringLiteral("대기 요청 {0}개"), QStringLiteral("1")));
    EXPECT_EQ(queue->statusLabel()->text(), L10n::text("응답이 끝나면 순서대로 보냅니다"));

    for (const char* more : { "셋", "넷", "다섯" }) {
        panel->setText(QString::fromUtf8(more));
        input->sendTyped();
    }
    refresh();
    // Four rows: the second request and the three just added. The first is running and does not
    // count as waiting.
    ASSERT_EQ(queue->rows().size(), 4u);
    EXPECT_EQ(queue->countLabel()->text(), L10n::text(QStringLiteral("대기 요청 {0}개"), QStringLiteral("4")));
    EXPECT_EQ(queue->list()->height(), 132);

    // Status lines and "send now" by what holds the queue.
    ai->setPending({ waitingProposal() });
    refresh();
    EXPECT_EQ(queue->statusLabel()->text(), L10n::text("적용 확인이 끝나면 순서대로 보냅니다"));
    EXPECT_FALSE(queue->rows()[0].sendNow->isEnabled());
    ai->setPending({});
    // An error holds the queue until the user acts, so "send now" is enabled again as the way to
    // go on.
    ai->setLastError(QStringLiteral("실패"));
    refresh();
    EXPECT_EQ(queue->statusLabel()->text(), L10n::text("보류됨 · 지금 보내기를 눌러 다시 시작하세요"));
    EXPECT_TRUE(queue->rows()[0].sendNow->isEnabled());

    // Send now: the fourth request goes to the front and the error clears.
    const QUuid fourth = queue->rows()[3].id;
    queue->rows()[3].sendNow->click();
    EXPECT_FALSE(ai->lastError());
    ASSERT_FALSE(ai->queuedRequests().empty());
    // Either result is right: the request waits at the front while the turn is still running, or
    // it has already gone to the engine, whose last prompt then contains its text.
    EXPECT_TRUE(ai->queuedRequests().front().id == fourth || engine().prompts.back().contains(QStringLiteral("다섯")));

    // Remove one, then cancel all: no transcript notice, the response runs on.
    refresh();
    // Counted after the refresh above, so the rows and the assistant agree on which request the
    // last row stands for.
    const size_t before = ai->queuedRequests().size();
    queue->rows().back().remove->click();
    EXPECT_EQ(ai->queuedRequests().size(), before - 1);
    // Cancelling from the queue block must add no line to the conversation. The stop button,
    // tested below, does add one when it drops waiting requests.
    const size_t lines = ai->messages().size();
    refresh();
    queue->cancelAllButton()->click();
    EXPECT_TRUE(ai->queuedRequests().empty());
    EXPECT_EQ(ai->messages().size(), lines);
    refresh();
    EXPECT_FALSE(queue->isVisibleTo(panel.get()));
}

TEST_F(AIPanelTest, StopCancelsTheQueueWithANotice)
{
    AIRequestInput* input = panel->input();
    panel->setText(QStringLiteral("하나"));
    input->sendTyped();
    panel->setText(QStringLiteral("둘"));
    input->sendTyped();
    refresh();
    // The first request is running and the second waits; the notice below depends on there being
    // one to cancel.
    ASSERT_EQ(ai->queuedRequests().size(), 1u);
    input->stopButton()->click();
    EXPECT_TRUE(ai->queuedRequests().empty());
    EXPECT_FALSE(ai->running());
    // The notice is the newest line of the tool role, so the last of those texts is compared.
    EXPECT_EQ(texts("tool").value(texts("tool").size() - 1).toStdString(), L10n::text("대기 요청을 취소했습니다.").toStdString());
    refresh();
    EXPECT_FALSE(input->stopButton()->isVisibleTo(panel.get()));
    // Only confirmation outstanding: still no stop button.
    ai->setPending({ waitingProposal() });
    refresh();
    EXPECT_FALSE(input->stopButton()->isVisibleTo(panel.get()));
    EXPECT_EQ(input->sendButton()->symbol(), QStringLiteral("clock.arrow.circlepath"));
}

TEST_F(AIPanelTest, ChatItemsFollowTheState)
{
    struct Case {
        const char* name;
        State state;
        bool setup, message, running, applying, error;
        QStringList items;
    };
    // A running response hides the confirming line when both apply, and the error comes last. The
    // guide takes the greeting's place when signed out, and the questionnaire stands above it.
    const std::vector<Case> cases {
        { "empty, signed in", State::signedIn, false, false, false, false, false, { "greeting" } },
        { "empty, signed in, error", State::signedIn, false, false, false, false, true, { "greeting", "error" } },
        { "empty, signed out", State::signedOut, false, false, false, false, false, { "guide" } },
        { "questionnaire, signed out", State::signedOut, true, false, false, false, false, { "venue", "guide" } },
        { "both working lines", State::signedIn, false, true, true, true, false, { "messages", "response" } },
        { "confirming", State::signedIn, false, true, false, true, false, { "messages", "confirm" } },
        { "working and error", State::signedIn, false, true, true, false, true, { "messages", "response", "error" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai->newConversation();
        // Cleared along with the conversation, so an error left by the case before cannot show up
        // in this one.
        ai->setLastError(std::nullopt);
        account(c.state);
        ai->setShowVenueSetup(c.setup);
        if (c.message)
            ai->appendMessage(QStringLiteral("user"), QStringLiteral("안녕"));
        ai->setRunning(c.running);
        // Set in both branches, so pending changes are emptied when the case has none.
        ai->setPending(c.applying ? std::vector<AIProposal> { waitingProposal() } : std::vector<AIProposal> {});
        // Set after the other steps, so none of them can clear the error the case asks for.
        if (c.error)
            ai->setLastError(QStringLiteral("실패함"));
        refresh();
        EXPECT_EQ(panel->chat()->shownItems(), c.items);
        ai->setRunning(false);
        ai->setPending({});
    }
    // The greeting's button opens the questionnaire.
    ai->newConversation();
    ai->setShowVenueSetup(false);
    account(State::signedIn);
    panel->chat()->greetingButton()->click();
    EXPECT_TRUE(ai->showVenueSetup());
}

TEST_F(AIPanelTest, OnlyANewMessageScrollsTheList)
{
    // Low enough that 30 lines do not fit; without a scroll range the checks on the bar's position
    // would prove nothing.
    panel->resize(AIPanel::panelWidth, 400);
    AIChatList* chat = panel->chat();
    for (int k = 0; k < 30; ++k)
        ai->appendMessage(QStringLiteral("user"), QStringLiteral("줄 ") + QString::number(k));
    refresh();
    QApplication::processEvents();
    // A running count of the list's own moves; the steps below compare differences. The first
    // lines may take more than one move, so just a minimum is asked for here.
    const int scrolled = chat->scrolls();
    EXPECT_GE(scrolled, 1);
    QScrollBar* bar = chat->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum()) << "the newest line is in view";

    struct Step {
        const char* name;
        std::function<void()> act;
        bool scrolls;
    };
    // The steps build on each other: the running flag and the error stay set for the later ones.
    // Changed text and status lines must leave the reader's place alone; a new message alone moves
    // the list.
    const std::vector<Step> steps {
        { "text added to the last line",
          [&] { ai->setMessageText(ai->messages().back().id, QStringLiteral("줄 29 더")); }, false },
        { "working line", [&] { ai->setRunning(true); }, false },
        { "error line", [&] { ai->setLastError(QStringLiteral("실패")); }, false },
        { "new line", [&] { ai->appendMessage(QStringLiteral("assistant"), QStringLiteral("답")); }, true },
        { "transcript cleared", [&] { ai->newConversation(); }, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Puts the view at the top, so a wrong move shows both in the count and in the bar's
        // position.
        bar->setValue(0);
        const int before = chat->scrolls();
        step.act();
        refresh();
        QApplication::processEvents();
        EXPECT_EQ(chat->scrolls() - before, step.scrolls ? 1 : 0);
        if (!step.scrolls) {
            EXPECT_EQ(bar->value(), 0);
        }
    }
    ai->setRunning(false);
    // Closed by hand: the greeting is what an empty conversation shows when the questionnaire is
    // not open.
    ai->setShowVenueSetup(false);
    refresh();
    EXPECT_TRUE(chat->greeting()->isVisibleTo(chat)) << "the greeting returns after clearing";
}

// The chat list's motion on a clock of the test's: the list's moves (at
// most once a frame) come when the test lets a frame pass.
struct ManualFrames {
    // The list is given pointers to this object's clock and timer, so the object must live as long
    // as the list uses them, and the list must still exist when it is destroyed. Both hold for a
    // local in a test body, as the panel is dropped later, in TearDown.
    explicit ManualFrames(AIChatList& chat) : chat_(chat)
    {
        AIPanelMotion motion;
        motion.clock = &clock;
        motion.timer = &timer;
        chat.setMotion(motion);
    }
    // Puts the default motion back before the clock and the timer are destroyed; otherwise the
    // list would keep pointers to members that are gone.
    ~ManualFrames() { chat_.setMotion(AIPanelMotion {}); }
    // A copy's clock and timer would not be the ones the list points to, and its destructor would
    // take the motion away from the original.
    ManualFrames(const ManualFrames&) = delete;
    ManualFrames& operator=(const ManualFrames&) = delete;
    // Lets exactly one frame pass, so a move the list has put off to the next frame becomes due.
    void next() { timer.advance(AIPanelMotion::frameSeconds); }
    AIChatList& chat_;
    // Declared before the timer, which is built from it.
    ManualClock clock { 100.0 };
    ManualTaskTimer timer { clock };
};

// The rows keep up with the transcript by what the assistant says changed
// since they last looked: whatever the change, every place holds its line,
// at the end of the list and, once built there, at its start.
TEST_F(AIPanelTest, TheRowsFollowEveryKindOfTranscriptChange)
{
    AIChatList* chat = panel->chat();
    // The list moves at most once a frame: frames come when the test says.
    ManualFrames frames(*chat);
    // Not all lines have a row, so two things are checked: there are as many places as lines, and
    // the rows that are built stand in rising order and equal the line of their place. An index of
    // -1, for a message no longer known, fails on the first comparison because last starts at -1.
    const auto matches = [&]() -> ::testing::AssertionResult {
        const std::vector<AIMessage>& lines = ai->messages();
        if (chat->rowColumn()->count() != int(lines.size()))
            return ::testing::AssertionFailure() << chat->rowColumn()->count() << " places for " << lines.size() << " lines";
        int last = -1;
        for (const MessageRow* row : chat->rows()) {
            const int at = chat->rowColumn()->indexOf(row->message().id);
            if (at <= last || at >= int(lines.size()) || !(lines[size_t(at)] == row->message()))
                return ::testing::AssertionFailure() << "the row of place " << at << " shows "
                                                     << row->message().text.toStdString();
            last = at;
        }
        return ::testing::AssertionSuccess();
    };
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    // Gives the model a known fader value, so the two proposals further down have something to
    // change.
    hear(fader, OSC::Arg::f(0.75f));
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The order matters: later steps use indexes and lines that earlier ones made. The 70 changes
    // fall on the first 30 lines, so each of those changes two or three times before the views
    // look again.
    const std::vector<Step> steps {
        { "lines added",
          [&] {
              for (int k = 0; k < 40; ++k)
                  ai->appendMessage(QStringLiteral("user"), QStringLiteral("줄 ") + QString::number(k));
          } },
        { "a line far above changed", [&] { ai->setMessageText(ai->messages()[2].id, QStringLiteral("고친 줄")); } },
        { "the newest line streamed", [&] { ai->setMessageText(ai->messages().back().id, QStringLiteral("줄 39 더")); } },
        { "a card", [&] { propose({ change(fader, "-10 dB") }); } },
        { "the card replaced by a newer one", [&] { propose({ change(fader, "-20 dB") }); } },
        { "more lines changed than are remembered",
          [&] {
              for (int k = 0; k < 70; ++k)
                  ai->setMessageText(ai->messages()[size_t(k % 30)].id, QStringLiteral("판 ") + QString::number(k));
          } },
        { "a changed line and a new one together",
          [&] {
              ai->setMessageText(ai->messages()[5].id, QStringLiteral("다시 고친 줄"));
              ai->appendMessage(QStringLiteral("assistant"), QStringLiteral("답"));
          } },
        { "a line taken out", [&] { ai->removeMessage(ai->messages()[10].id); } },
        { "a line added after it", [&] { ai->appendMessage(QStringLiteral("tool"), QStringLiteral("도구")); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        refresh();
        // After the step the views are refreshed, then one frame passes so that a move put off by
        // the list happens before the comparison.
        frames.next();
        QApplication::processEvents();
        EXPECT_TRUE(matches());
    }
    // Shows that the second proposal really replaced the first, and so that its step tested a
    // replaced card and not a second one.
    EXPECT_TRUE(texts("tool").contains(QStringLiteral("대기하던 제안이 같은 주소의 새 제안으로 바뀜")));
    // So far the rows were built around the end. Moving to the top makes the list build the first
    // ones, which must show the changed texts and not those the lines began with.
    chat->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    ASSERT_FALSE(chat->rows().empty());
    EXPECT_EQ(chat->rows().front()->message().id, ai->messages().front().id);
    EXPECT_TRUE(matches()) << "at the start of the list";
}

// A flood of new lines (an AI tool proposing thousands of changes) moves
// the list once a frame, to the newest line of that moment.
TEST_F(AIPanelTest, AFloodOfLinesMovesTheListOnceAFrame)
{
    AIChatList* chat = panel->chat();
    ManualFrames frames(*chat);
    for (int k = 0; k < 30; ++k)
        ai->appendMessage(QStringLiteral("user"), QStringLiteral("줄 ") + QString::number(k));
    refresh();
    QApplication::processEvents();
    QScrollBar* bar = chat->verticalScrollBar();
    // No frame was let through yet: the first move comes at once, and it is the moves after it
    // that wait for the next frame.
    ASSERT_EQ(bar->value(), bar->maximum());

    const int stood = bar->value();
    // Events are delivered in each pass but the clock stands still, so 20 new lines fall within
    // one frame and none may move the list.
    for (int k = 0; k < 20; ++k) {
        ai->appendMessage(QStringLiteral("tool"), QStringLiteral("새 줄 ") + QString::number(k));
        refresh();
        QApplication::processEvents();
    }
    EXPECT_EQ(bar->value(), stood) << "moved within the frame";
    frames.next();
    QApplication::processEvents();
    // One frame is enough for all 20 lines: the list goes straight to the newest and not through
    // them one by one.
    EXPECT_EQ(bar->value(), bar->maximum());
    ASSERT_NE(chat->row(ai->messages().back().id), nullptr);
    EXPECT_EQ(chat->row(ai->messages().back().id)->mapTo(chat->viewport(), QPoint(0, chat->row(ai->messages().back().id)->height())).y(),
              chat->viewport()->height());
}

TEST_F(AIPanelTest, QuestionnaireAndFocus)
{
    // A widget reports focus only in the active window, so without this the checks on hasFocus
    // would say nothing about the panel.
    QApplication::setActiveWindow(panel.get());
    ai->setShowVenueSetup(true);
    refresh();
    // Focus is taken away first and the panel shown anew, so that a focus found afterwards could
    // come only from the panel's handling of being shown.
    panel->input()->field()->clearFocus();
    panel->hide();
    panel->show();
    QApplication::setActiveWindow(panel.get());
    QApplication::processEvents();
    EXPECT_FALSE(panel->input()->field()->hasFocus()) << "shown with the questionnaire open: no focus";

    // Text arriving in the field counts as typing, even when it is set by the program.
    panel->setText(QStringLiteral("무대가 울려요"));
    QApplication::processEvents();
    EXPECT_FALSE(ai->showVenueSetup()) << "typing closes the questionnaire";
    refresh();
    QApplication::processEvents();
    EXPECT_TRUE(panel->input()->field()->hasFocus()) << "the field takes focus when it closes";
}

// Every kind of failure of each tool, made from what the tool printed,
// reads in the language of the moment wherever it is shown (the error line
// and a failure line kept under its request), redrawn at a switch, and
// takes at most two lines of the panel: the service's words give way,
// marked "…", and stay whole in what the assistant keeps; Dorvel's own
// remedy after them never does.
TEST_F(AIPanelTest, EveryFailureReadsInTheLanguageOfTheMomentOnTwoLinesAtMost)
{
    const QString rate = QStringLiteral("Number of request tokens has exceeded your per-minute rate limit");
    const QString wrongKey = QStringLiteral("API 키를 서비스가 받지 않음. 키를 확인하거나 위에서 다시 로그인하세요");
    const QString wrongKeyEnglish = QStringLiteral("The service did not accept the API key. Check the key or sign in again above");
    // 51 characters repeated 100 times, 5100 in all: far more than two lines of the panel hold.
    const QString huge = QStringLiteral("The request body is malformed near field messages. ").repeated(100);
    struct Case {
        const char* name;
        FailureText failure;
        QString korean;
        QString english;
        bool cut = false; // the service's words give way in both languages
        const char* remedy = nullptr; // Dorvel's own sentence, shown whole
    };
    // The failures are built once, before any language is chosen for a case, and must still read
    // in both languages. The service's own message is taken out of its wrapping: a 400 whose body
    // holds "prompt is too long" becomes "Service error (HTTP 400): prompt is too long".
    const Case cases[] = {
        { "claude500", ToolWords::claudeError(QStringLiteral("API Error: 500 Internal server error. This is a server-side issue, usually "
                                                             "temporary \u2014 try again in a moment. If it persists, check your "
                                                             "inference gateway (127.0.0.1:8787).")),
          QStringLiteral("서비스 오류 (HTTP 500). 대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다"),
          QStringLiteral("Service error (HTTP 500). Usually a passing problem: try again in a moment") },
        { "claude429", ToolWords::claudeError(QStringLiteral("API Error: Request rejected (429) · ") + rate),
          QStringLiteral("서비스가 요청을 거절함 (HTTP 429): ") + rate, QStringLiteral("The service refused the request (HTTP 429): ") + rate },
        { "claude400", ToolWords::claudeError(QStringLiteral(R"(API Error: 400 {"type":"error","error":{"type":"invalid_request_error","message":"prompt is too long"}})")),
          QStringLiteral("서비스 오류 (HTTP 400): prompt is too long"), QStringLiteral("Service error (HTTP 400): prompt is too long") },
        { "claude400Long", ToolWords::claudeError(QStringLiteral(R"(API Error: 400 {"type":"error","error":{"type":"invalid_request_error","message":")") + huge + QStringLiteral(R"("}})")),
          QStringLiteral("서비스 오류 (HTTP 400): The request body"), QStringLiteral("Service error (HTTP 400): The request body"), true },
        { "claudeStreamBroke", ToolWords::claudeError(QStringLiteral("API Error: Connection dropped (ECONNRESET). Check the gateway set in ANTHROPIC_BASE_URL, then try again.")),
          QStringLiteral("서비스 연결이 끊김 (ECONNRESET)"), QStringLiteral("The connection to the service broke (ECONNRESET)") },
        { "claudeSignIn", ToolWords::claudeError(QStringLiteral("Invalid API key · Fix external API key")), wrongKey, wrongKeyEnglish },
        { "claudeSubscriptionRefused",
          ToolWords::claudeError(QStringLiteral("Failed to authenticate. API Error: 401 Invalid authentication credentials"),
                                 AIAccount::SignIn::account, 401),
          QStringLiteral("로그인을 서비스가 받지 않음 (HTTP 401): Invalid authentication credentials. 위에서 다시 로그인하세요"),
          QStringLiteral("The service did not accept the sign-in (HTTP 401): Invalid authentication credentials. Sign in again above"),
          false, "위에서 다시 로그인하세요" },
        { "claudeSignal", FailureWords::crashLine(QStringLiteral("Claude"), 11, QString()),
          QStringLiteral("Claude 가 예기치 않게 멈춤 (신호 11)"), QStringLiteral("Claude stopped unexpectedly (signal 11)") },
        { "claudeExit", FailureText(TranslationText { QStringLiteral("Claude 종료 {0}"), { QStringLiteral("1") } }).said(QStringLiteral("Error: boom")),
          QStringLiteral("Claude 종료 1: Error: boom"), QStringLiteral("Claude exited 1: Error: boom") },
        { "codexRetryLimit", ToolWords::codexError(QStringLiteral("exceeded retry limit, last status: 429 Too Many Requests")).prefixed(QStringLiteral("ChatGPT")),
          QStringLiteral("ChatGPT: 여러 번 다시 시도했지만 서비스가 받아주지 않음 (마지막 응답 HTTP 429): Too Many Requests"),
          QStringLiteral("ChatGPT: The service did not take the request after repeated tries (last answer HTTP 429): Too Many Requests") },
        { "codex500", ToolWords::codexError(QStringLiteral("We\u2019re currently experiencing high demand, which may cause temporary errors.")).prefixed(QStringLiteral("ChatGPT")),
          QStringLiteral("ChatGPT: 서비스 오류 (HTTP 500). 대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다"),
          QStringLiteral("ChatGPT: Service error (HTTP 500). Usually a passing problem: try again in a moment"), false,
          "대개 일시적인 문제라 잠시 뒤 다시 시도하면 됩니다" },
        { "codex500InTheStream", ToolWords::codexError(QStringLiteral("stream disconnected before completion: The model backend had an internal fault.")).prefixed(QStringLiteral("ChatGPT")),
          QStringLiteral("ChatGPT: 서비스 오류: The model backend had an internal fault."),
          QStringLiteral("ChatGPT: Service error: The model backend had an internal fault.") },
        { "codex500Body", ToolWords::codexError(QStringLiteral("unexpected status 500 Internal Server Error: {\"error\":{\"message\":\"Sorry about that!\"}}, url: http://127.0.0.1:18792/v1/responses")).prefixed(QStringLiteral("ChatGPT")),
          QStringLiteral("ChatGPT: 서비스 오류 (HTTP 500): Sorry about that!"), QStringLiteral("ChatGPT: Service error (HTTP 500): Sorry about that!") },
        { "codexStreamBroke", ToolWords::codexError(QStringLiteral("stream disconnected before completion: stream closed before response.completed")).prefixed(QStringLiteral("ChatGPT")),
          QStringLiteral("ChatGPT: 답을 받는 도중 서비스 연결이 끊김"), QStringLiteral("ChatGPT: The connection to the service broke while the answer came in") },
        { "codexSignIn", ToolWords::codexError(QStringLiteral("unexpected status 401 Unauthorized: Incorrect API key provided: sk-dorv***test."),
                                               AIAccount::SignIn::key).prefixed(QStringLiteral("ChatGPT")),
          QStringLiteral("ChatGPT: API 키를 서비스가 받지 않음 (HTTP 401): Incorrect API key provided: sk-dorv***test. 키를 확인하거나 위에서 다시 로그인하세요"),
          QStringLiteral("ChatGPT: The service did not accept the API key (HTTP 401): Incorrect API key provided: sk-dorv***test. Check the key or sign in again above"),
          false, "키를 확인하거나 위에서 다시 로그인하세요" },
        { "codexGaveUp", FailureText(QStringLiteral("ChatGPT 에 연결하지 못해 요청을 멈춤")).append(QStringLiteral(": "), ToolWords::codexRetryText(QStringLiteral("Reconnecting... 4/5"))),
          QStringLiteral("ChatGPT 에 연결하지 못해 요청을 멈춤: 다시 연결 중 4/5"), QStringLiteral("Could not reach ChatGPT, so the request was stopped: Reconnecting 4/5") },
        { "codexSignal", FailureWords::crashLine(QStringLiteral("Codex"), 6, QString()),
          QStringLiteral("Codex 가 예기치 않게 멈춤 (신호 6)"), QStringLiteral("Codex stopped unexpectedly (signal 6)") },
        { "gemini500", GeminiEngine::serviceError(QStringLiteral(R"([API Error: {"error":{"code":500,"message":"Internal error encountered.","status":"INTERNAL"}}])")),
          QStringLiteral("Gemini 서비스 오류 (HTTP 500): Internal error encountered."), QStringLiteral("Gemini service error (HTTP 500): Internal error encountered.") },
        { "geminiSignIn", GeminiEngine::serviceError(QStringLiteral(R"([API Error: {"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":"INVALID_ARGUMENT"}}])")),
          QStringLiteral("API 키를 서비스가 받지 않음 (HTTP 400): API key not valid. Please pass a valid API key. 키를 확인하거나 위에서 다시 로그인하세요"),
          QStringLiteral("The service did not accept the API key (HTTP 400): API key not valid. Please pass a valid API key. Check the key or sign in again above"),
          false, "키를 확인하거나 위에서 다시 로그인하세요" },
        { "geminiSignalAfterRetries", GeminiEngine::endLine(9, 9, QStringLiteral("Attempt 2 failed with status 500. Retrying with backoff... _ApiError: {\"error\":{\"code\":500,\"message\":\"Internal error encountered.\",\"status\":\"INTERNAL\"}}")),
          QStringLiteral("Gemini 가 예기치 않게 멈춤 (신호 9): Gemini 서비스 오류 (HTTP 500): Internal error encountered."),
          QStringLiteral("Gemini stopped unexpectedly (signal 9): Gemini service error (HTTP 500): Internal error encountered.") },
    };
    // Labels may hold zero-width spaces as places to break a line; they are removed so that the
    // visible words can be compared.
    const auto plain = [](const QLabel* label) { return QString(label->text()).remove(QChar(0x200B)); };
    // `whole` with some of the service's words given way to "…" inside it.
    const auto cutFrom = [](const QString& shown, const QString& whole) {
        // What stands before the mark must begin the whole text and what stands after it must end
        // it: "ab…f" passes for "abcdef". A mark at the very start is refused, as nothing of the
        // message would be left before it.
        const qsizetype mark = shown.indexOf(QChar(0x2026));
        return mark > 0 && whole.startsWith(shown.left(mark)) && whole.endsWith(shown.mid(mark + 1)) && shown != whole;
    };
    // The lines a label's text takes at its width, as it breaks them.
    const auto lines = [](const QLabel* label) {
        // Lays the text out again with the label's font and width. Once a line has its width,
        // createLine goes on with the text left over and returns an invalid line when there is
        // none.
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            ++count;
        }
        layout.endLayout();
        return count;
    };
    // Where lines break depends on the font, so the theme's own must be in place before any are
    // counted.
    Theme::installFonts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
        ai->newConversation();
        // Failed, then kept under its request as the next one is sent.
        for (const char* request : { "보컬 올려줘", "다시" }) {
            panel->setText(QString::fromUtf8(request));
            typeKey(Qt::Key_Return);
            ai->turnFailed(c.failure);
            // Makes sure the turn is over, so the next Return sends its request instead of
            // queueing it.
            ai->setRunning(false);
            refresh();
        }
        QUuid kept;
        for (const AIMessage& msg : ai->messages()) {
            if (msg.role == QLatin1String("failure"))
                kept = msg.id;
        }
        MessageRow* row = nullptr;
        // The list builds rows as it moves to them, so the kept line's row may need a few turns of
        // the event loop to appear.
        ASSERT_TRUE(waitFor([&] { return (row = panel->chat()->row(kept)) != nullptr; }));
        // In the cut case the kept text must contain all 5100 characters but the last two, the
        // full stop and space at the end. The other cases search for an empty text, which contains
        // finds in any string.
        EXPECT_TRUE(ai->lastFailure()->source().contains(c.cut ? huge.left(huge.size() - 2) : QString())) << "the whole words are kept";
        for (const AppLanguage shown : { AppLanguage::korean, AppLanguage::english }) {
            SCOPED_TRACE(shown == AppLanguage::english ? "English" : "Korean");
            // No refresh follows: the switch itself has to make both lines redraw.
            LanguageSettings::shared().setLanguage(shown);
            QApplication::processEvents();
            const QString want = shown == AppLanguage::english ? c.english : c.korean;
            // The failure line has no accessor of its own here, so it is found as the first label
            // beside its retry button.
            const QLabel* keptLine = row->retryButton()->parentWidget()->findChild<QLabel*>();
            ASSERT_TRUE(keptLine);
            for (const QLabel* line : { static_cast<const QLabel*>(panel->chat()->errorLine()), keptLine }) {
                const QString shown = plain(line);
                // A cut line keeps the start of the message and ends in the mark. The other cases
                // may show the whole text or one shortened in the middle, so a difference in font
                // width does not fail them.
                if (c.cut) {
                    EXPECT_TRUE(shown.startsWith(want) && shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
                } else {
                    EXPECT_TRUE(shown == want || cutFrom(shown, want)) << shown.toStdString();
                }
                if (c.remedy) {
                    // The table holds the remedy in Korean, which is also the key for its
                    // translation, so text() gives the words of the language now shown.
                    EXPECT_TRUE(shown.endsWith(L10n::text(QString::fromUtf8(c.remedy)))) << shown.toStdString();
                }
                EXPECT_LE(lines(line), 2) << shown.toStdString();
            }
        }
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

// An error line, the current one and one kept under its request, takes the
// whole width of the panel's column, as the other lines do, whatever it
// holds: a long unbroken run (an address, a token) breaks anywhere and fills
// each line, long words do no worse than broken where they must be, plain
// text wraps at its words. The panel never widens, and no line takes more
// than two lines: the rest gives way, marked "…".
TEST_F(AIPanelTest, AnErrorLineWrapsAcrossTheWholeColumn)
{
    // How many lines `text` takes `width` wide in `font` laid out `wrap`.
    const auto linesAt = [](const QString& text, const QFont& font, int width, QTextOption::WrapMode wrap) {
        // Gives the count to expect, from the raw text without the label's zero-width spaces, in
        // the wrap mode the case names.
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(wrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        return lines;
    };
    // The count the label itself arrives at: its height divided by the font's line spacing,
    // rounded because the height need not be an exact multiple. 33 over 16 is 2.06 and counts as
    // 2.
    const auto linesOf = [](const QLabel* label) {
        return qRound(double(label->heightForWidth(label->width())) / QFontMetrics(label->font()).lineSpacing());
    };
    QString token;
    // Pieces of 7 characters up to x9Kq9Zp and of 8 after that, so the run stops at 262. It has no
    // space to break at.
    for (int i = 0; token.size() < 260; ++i)
        token += QStringLiteral("x9Kq%1Zp").arg(i);
    QString words;
    // Eight words of 29 characters with a space between them, joined by underscores inside so that
    // they are hard to break.
    for (int i = 0; i < 8; ++i)
        words += QStringLiteral("configuration_value_number_%1 ").arg(i, 2, 10, QLatin1Char('0'));
    struct Case {
        const char* name;
        QString text;
        QTextOption::WrapMode mode; // at most as many lines as this gives
        bool exact;
    };
    // Where exact is set, the label must take just the lines its mode gives; the long words may
    // take fewer, as the label can break them at other places.
    const Case cases[] = {
        { "long unbroken run", token, QTextOption::WrapAnywhere, true },
        { "long words", words.trimmed(), QTextOption::WrapAtWordBoundaryOrAnywhere, false },
        { "plain text", QStringLiteral("Claude 가 예기치 않게 멈춤: the service answered with an error and the request is kept to be sent again"),
          QTextOption::WordWrap, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai->newConversation();
        // An ordinary reply is added to measure by: the width of its row is the column both error
        // lines have to fill.
        const QUuid reply = ai->appendMessage(QStringLiteral("assistant"),
                                              QStringLiteral("A reply that runs over the column as any reply does, from edge to edge."));
        const QUuid kept = ai->appendMessage(QStringLiteral("failure"), c.text);
        // The same text as the kept line, so the two views of an error are compared under the same
        // conditions.
        ai->setLastError(c.text);
        refresh();
        // The list builds the rows of the newest lines as it moves to them,
        // once a frame: on a busy machine that can take more than a few turns.
        MessageRow* replyRow = nullptr;
        MessageRow* keptRow = nullptr;
        ASSERT_TRUE(waitFor([&] {
            replyRow = panel->chat()->rowColumn()->row(reply);
            keptRow = panel->chat()->rowColumn()->row(kept);
            return replyRow && keptRow;
        }));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // Looked up again because the turns above may have rebuilt the rows, and the earlier
        // pointers would then be stale.
        replyRow = panel->chat()->rowColumn()->row(reply);
        keptRow = panel->chat()->rowColumn()->row(kept);
        ASSERT_TRUE(replyRow && keptRow);

        EXPECT_EQ(panel->width(), AIPanel::panelWidth);
        ASSERT_TRUE(keptRow->retryButton());
        const int column = replyRow->width();
        // A content wider than the viewport would mean that the long run had pushed the list
        // sideways.
        EXPECT_LE(panel->chat()->widget()->width(), panel->chat()->viewport()->width());
        const QLabel* current = panel->chat()->errorLine();
        const QLabel* keptLine = keptRow->retryButton()->parentWidget()->findChild<QLabel*>();
        for (const QLabel* line : { current, keptLine }) {
            ASSERT_TRUE(line);
            EXPECT_EQ(line->width(), column);
            // Two lines at most: what does not fit gives way, marked "…".
            const QString shown = QString(line->text()).remove(QChar(0x200B));
            // Either the whole text, or a beginning of it with the mark at its end. Spaces left
            // before the mark are trimmed, so a cut after a word still counts as a beginning.
            EXPECT_TRUE(shown == c.text || (shown.endsWith(QStringLiteral("…")) && c.text.startsWith(shown.chopped(1).trimmed())))
                << shown.toStdString();
            // A label lower than its text needs would hide part of a line even though the text
            // itself is right.
            EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "cut";
            // A text that would need three or more lines is expected to take two, as the rest has
            // given way.
            const int want = std::min(linesAt(c.text, line->font(), line->width(), c.mode), 2);
            if (c.exact)
                EXPECT_EQ(linesOf(line), want);
            else
                EXPECT_LE(linesOf(line), want);
        }
    }
}

// A line the program makes keeps what it says and is drawn in the screen's
// language: a switch redraws at once a failure line, the error line and a
// batch card's scene-save row, whichever language they were made in.
TEST_F(AIPanelTest, ALanguageSwitchRedrawsEveryLineTheProgramMade)
{
    struct Shown {
        const char* failure;
        const char* error;
        const char* sceneRow;
        const char* sceneBefore;
    };
    // Keyed by the language shown, not by the one the lines were made in: both passes of the outer
    // loop must reach the same words.
    const std::map<AppLanguage, Shown> expected {
        { AppLanguage::korean, { "실행 실패: exit 1", "ChatGPT 로그인이 필요합니다", "씬 저장 · 5번", "빈 슬롯" } },
        { AppLanguage::english, { "Failed to run: exit 1", "ChatGPT sign-in required", "Scene save · 5", "empty slot" } },
    };
    const auto plain = [](const QLabel* label) { return QString(label->text()).remove(QChar(0x200B)).toStdString(); };
    for (AppLanguage madeIn : { AppLanguage::english, AppLanguage::korean }) {
        SCOPED_TRACE(madeIn == AppLanguage::english ? "made in English" : "made in Korean");
        LanguageSettings::shared().setLanguage(madeIn);
        ai->newConversation();
        // A request fails; the next one is sent, so the first failure stays
        // as a line of the conversation, and fails too.
        panel->setText(QStringLiteral("보컬 올려줘"));
        typeKey(Qt::Key_Return);
        // Worded while madeIn is the current language, so a line that kept its finished words
        // would fail as soon as the other language is shown.
        ai->turnFailed(L10n::text(TranslationText { QStringLiteral("실행 실패: {0}"), { QStringLiteral("exit 1") } }));
        ai->setRunning(false);
        refresh();
        panel->setText(QStringLiteral("다시"));
        typeKey(Qt::Key_Return);
        ai->turnFailed(L10n::text(QStringLiteral("ChatGPT 로그인이 필요합니다")));
        // The second failure stays the current error, while the first is now a line of the
        // conversation. The two are checked separately below.
        ai->setRunning(false);
        // An empty name for slot 5 is what makes the row's earlier value read as an empty slot.
        hear(QStringLiteral("/-snap/05/name"), OSC::Arg::s(QString()));
        hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f));
        const QJsonArray results = ai->propose(QJsonArray { change(QStringLiteral("/ch/01/mix/fader"), QStringLiteral("-10 dB")) },
                                               QStringLiteral("이유"),
                                               QJsonObject { { QStringLiteral("slot"), 5 }, { QStringLiteral("name"), QStringLiteral("Encore") } });
        // One result for the fader and one for the scene save; with fewer, the card would lack the
        // row looked for below.
        ASSERT_EQ(results.size(), 2) << QJsonDocument(results).toJson().toStdString();
        refresh();

        QUuid failureId;
        QUuid cardId;
        for (const AIMessage& msg : ai->messages()) {
            if (msg.role == QLatin1String("failure"))
                failureId = msg.id;
            if (msg.role == QLatin1String("proposal"))
                cardId = msg.id;
        }
        ASSERT_FALSE(failureId.isNull());
        ASSERT_FALSE(cardId.isNull());
        MessageRow* failureRow = nullptr;
        MessageRow* cardRow = nullptr;
        // The card is awaited together with its row, since the rows are built as the list moves
        // and the checks below use card() directly.
        ASSERT_TRUE(waitFor([&] {
            failureRow = panel->chat()->row(failureId);
            cardRow = panel->chat()->row(cardId);
            return failureRow && cardRow && cardRow->card();
        }));
        // Korean stands at both ends, so whichever language the lines were made in, the loop makes
        // a real switch in each direction.
        for (AppLanguage shown : { AppLanguage::korean, AppLanguage::english, AppLanguage::korean }) {
            SCOPED_TRACE(shown == AppLanguage::english ? "shown in English" : "shown in Korean");
            LanguageSettings::shared().setLanguage(shown);
            QApplication::processEvents();
            const Shown& want = expected.at(shown);
            const QLabel* failureLine = failureRow->retryButton()->parentWidget()->findChild<QLabel*>();
            ASSERT_TRUE(failureLine);
            EXPECT_EQ(plain(failureLine), want.failure);
            EXPECT_EQ(plain(panel->chat()->errorLine()), want.error);
            // A card away from the screen catches up when it is drawn.
            cardRow->card()->grab();
            QStringList rows;
            QString sceneBefore;
            for (const BatchViews::Row* row : cardRow->card()->rows()) {
                rows << row->look().name;
                // Stays empty when no row has the expected name, so the comparison below fails
                // along with the one on the names.
                if (row->look().name == QString::fromUtf8(want.sceneRow))
                    sceneBefore = row->look().before;
            }
            EXPECT_TRUE(rows.contains(QString::fromUtf8(want.sceneRow))) << rows.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(sceneBefore.toStdString(), want.sceneBefore);
        }
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

// The conversation opens at its newest line (the failure under it in view)
// and stays there as the window is resized, unless the user has scrolled
// away; opened again, it stands at its newest line once more.
TEST_F(AIPanelTest, TheConversationStandsAtItsNewestLine)
{
    // The lines and the error are there before the new panel is built, so what is tested is
    // opening over an existing conversation and not following one as it grows.
    for (int k = 0; k < 40; ++k)
        ai->appendMessage(k % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                          QStringLiteral("줄 %1: 보컬 EQ 를 조금 올리고 리버브를 줄였습니다").arg(k));
    ai->setLastError(QStringLiteral("실행 실패: exit 1"));
    panel.reset();
    panel = std::make_unique<AIPanel>(*ai, *m);
    panel->resize(AIPanel::panelWidth, 700);
    panel->show();
    refresh();
    AIChatList* chat = panel->chat();
    QScrollBar* bar = chat->verticalScrollBar();
    // A resize or a show takes effect over several turns of the event loop: the layout changes,
    // and the list then moves.
    const auto settled = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    // The whole error line must lie inside the viewport; a bar at its maximum alone would not
    // prove that the line is included in the content.
    const auto errorInView = [&] {
        const QRect line(chat->errorLine()->mapTo(chat->viewport(), QPoint(0, 0)), chat->errorLine()->size());
        return chat->viewport()->rect().contains(line);
    };
    settled();
    // Without a scroll range the value and the maximum would both be 0 and the checks below would
    // pass for nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "opened at the newest line";
    EXPECT_TRUE(errorInView());

    struct Step {
        const char* name;
        std::function<void()> act;
        bool atEnd;
    };
    const std::vector<Step> steps {
        { "shrunk", [&] { panel->resize(AIPanel::panelWidth, 420); }, true },
        { "grown", [&] { panel->resize(AIPanel::panelWidth, 760); }, true },
        { "scrolled away, then shrunk",
          [&] {
              bar->setValue(bar->maximum() / 3);
              // setValue alone looks like a move by the program. triggerAction emits
              // actionTriggered, the signal a user's own handling of the bar gives, even for an
              // action that moves nothing.
              bar->triggerAction(QAbstractSlider::SliderNoAction);
              panel->resize(AIPanel::panelWidth, 500);
          },
          false },
        { "closed and opened again",
          [&] {
              panel->hide();
              // Lets the hiding be handled before the panel is shown, so the two do not fall
              // together. The view was scrolled away in the step before, so the list has to move
              // back to the end here.
              settled();
              panel->show();
          },
          true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        settled();
        if (step.atEnd) {
            EXPECT_EQ(bar->value(), bar->maximum());
            EXPECT_TRUE(errorInView());
        } else {
            // At least 20 pixels from the end, so a view that is only a little off the bottom does
            // not count as having kept the user's place.
            EXPECT_LT(bar->value(), bar->maximum() - 20);
        }
    }
}

// An answer longer than a row lays out is cut in its bubble, which costs
// no more than one of the longest shown whole, and read whole from the
// key under it.
TEST_F(AIPanelTest, ALongAnswerIsReadWholeFromItsBubble)
{
    QString whole;
    for (int i = 0; whole.size() < 154000; ++i)
        whole += QStringLiteral("%1. 킥은 60 Hz 를 2 dB 올리고, 베이스는 80 Hz 아래를 줄입니다. ").arg(i);
    // A beginning of the same text at the very limit, so the two replies compared differ in length
    // and not in kind.
    const QString longest = whole.left(AIPanelLook::shownLimit);
    // The row of one answer, once the list has built it.
    const auto rowOf = [&](const QString& text) {
        // Starts a new conversation, which takes the earlier answer out. A row returned by one
        // call must not be used after the next.
        ai->newConversation();
        const QUuid id = ai->appendMessage(QStringLiteral("assistant"), text);
        refresh();
        MessageRow* row = nullptr;
        EXPECT_TRUE(waitFor([&] { return (row = panel->chat()->row(id)) != nullptr; }));
        return row;
    };
    MessageRow* fullRow = rowOf(longest);
    ASSERT_TRUE(fullRow);
    EXPECT_FALSE(fullRow->wholeReplyKey()->isVisibleTo(fullRow)) << "a reply shown whole has no key";
    // Read now, as the next rowOf ends this row's conversation. 300 is just a common width at
    // which to compare the two heights.
    const int fullHeight = fullRow->reply()->heightForWidth(300);
    MessageRow* cutRow = rowOf(whole);
    ASSERT_TRUE(cutRow);
    ASSERT_TRUE(cutRow->wholeReplyKey()->isVisibleTo(cutRow));
    EXPECT_LE(cutRow->reply()->shownText().size(), longest.size());
    // Some pixels of room for how the cut text ends; laid out whole, the long answer would be far
    // higher than that.
    EXPECT_LE(cutRow->reply()->heightForWidth(300), fullHeight + 40);

    cutRow->wholeReplyKey()->click();
    QPlainTextEdit* text = nullptr;
    // The text view is found by its object name under the panel's window, which also shows that it
    // belongs to that window. It may open a few turns after the click.
    ASSERT_TRUE(waitFor([&] {
        text = panel->window()->findChild<QPlainTextEdit*>(QStringLiteral("wholeReplyText"));
        return text != nullptr;
    }));
    EXPECT_EQ(text->toPlainText().size(), whole.size());
    // The text comes from the message itself and not from the bubble, which holds just the cut
    // part.
    EXPECT_EQ(text->toPlainText(), whole);
    EXPECT_TRUE(text->isReadOnly());
    // Closes the window that holds the text view before the fixture takes the panel down.
    text->window()->close();
}
