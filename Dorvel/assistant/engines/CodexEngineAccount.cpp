// The Codex engine's account side: the sign-in state read from the server,
// the browser sign-in and its cancellation, signing out, and the model menu
// with the reasoning efforts each model supports.
#include "assistant/engines/CodexEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Keeps the account state and the model menu in step with what the server answers. refresh() sends
// the account read and the model list together through withServer(), and their replies are handled
// independently. A browser sign-in runs from login() to loginCompleted(), tied by loginID_; a
// successful one ends in readAccount(), which asks who is signed in. readAccount() also serves
// sign-out and the conversation code, which can hand it work to run after the reply. loadModels()
// fills efforts_, which later decides whether a turn may carry an effort.
std::optional<QString> textOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Only a web address goes to the browser: the address comes from the tool's
// server, and another scheme would open something other than a page.
std::optional<QUrl> webAddress(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

AIAccount signedOut(std::optional<QString> note = std::nullopt)
{
    return AIAccount { AIAccount::State::signedOut, {}, {}, std::move(note), {} };
}

} // namespace

void CodexEngine::refresh()
{
    if (AIShared::snapshot())
        return;
    const AIAccount::State state = account_.peek().state;
    // Look again, Try again and Check again look the tool up afresh, as at
    // the first start: another one may come first on the PATH by now.
    if (state == AIAccount::State::noCLI || state == AIAccount::State::refused || account_.peek().startFailed)
        codexPath_.reset();
    // A refused account that did start gets its path looked up again but keeps its state here;
    // only these two cases go back to checking.
    if (state == AIAccount::State::noCLI || account_.peek().startFailed)
        setAccount(AIAccount { AIAccount::State::checking, {}, {}, {}, {} });
    restartIfSignInChanged();
    withServer([this] {
        readAccount();
        loadModels();
    });
}

// The work in then runs after the reply has been handled, on failure too, so it must check the
// account state itself, as send() does before it opens a turn.
void CodexEngine::readAccount(std::function<void()> then)
{
    // A plain read adds nothing while the one in startRead_ is still unanswered. A caller with
    // follow-up work sends its own, or that work would be lost.
    if (!then && startRead_ && waiting_.count(*startRead_) > 0)
        return;
    request(QStringLiteral("account/read"), QJsonObject { { QStringLiteral("refreshToken"), false } },
            [this, then = std::move(then)](const QJsonValue& result, const std::optional<QString>& error) {
                // Taken when the reply arrives, not when the read was sent, so a sign-in begun in
                // between counts. While one is under way, an error or a reply without an account
                // leaves its state alone; an account that was found replaces it.
                const bool signingIn = account_.peek().state == AIAccount::State::signingIn;
                // What the server has read is what it goes by.
                signIn_.note();
                // Runs the work on leaving the handler, whichever return is taken, so it sees the
                // account state set below. The check matters: calling an empty std::function
                // throws, and from a destructor that ends the program.
                struct Then {
                    std::function<void()> work;
                    ~Then()
                    {
                        if (work)
                            work();
                    }
                } after { then };
                if (error) {
                    if (!signingIn)
                        setAccount(signedOut(error));
                    return;
                }
                const QJsonObject reply = result.toObject();
                const QJsonValue found = reply.value(QStringLiteral("account"));
                if (found.isObject()) {
                    const QJsonObject account = found.toObject();
                    const std::optional<QString> type = textOf(account, QStringLiteral("type"));
                    if (type == QStringLiteral("chatgpt")) {
                        setAccount(AIAccount { AIAccount::State::signedIn, textOf(account, QStringLiteral("email")),
                                               textOf(account, QStringLiteral("planType")), {}, {} });
                    } else if (type == QStringLiteral("apiKey")) {
                        // The type takes the place of the plan, since this branch reads no email
                        // or plan.
                        setAccount(AIAccount { AIAccount::State::signedIn, {}, QStringLiteral("apiKey"), {}, {} });
                    } else {
                        setAccount(AIAccount { AIAccount::State::signedIn, {}, type, {}, {} });
                    }
                } else if (reply.value(QStringLiteral("requiresOpenaiAuth")) == QJsonValue(false)) {
                    // Counts as signed in so that send() lets requests through. Only an explicit
                    // false gets here: a missing field compares unequal and falls through to
                    // signed out.
                    setAccount(AIAccount { AIAccount::State::signedIn, {}, {},
                                           L10n::text(QStringLiteral("로그인 필요 없는 설정")), {} });
                } else if (!signingIn) {
                    setAccount(signedOut());
                }
            });
    // A server that cannot say who is signed in is ended.
    watchAnswer();
}

void CodexEngine::login()
{
    if (AIShared::snapshot())
        return;
    // A cancellation whose completion never came would otherwise hide the reason if this sign-in
    // fails.
    loginCanceled_ = false;
    setAccount(AIAccount { AIAccount::State::signingIn, {}, {}, L10n::text(QStringLiteral("로그인 준비 중…")), {} });
    withServer([this] {
        request(QStringLiteral("account/login/start"), QJsonObject { { QStringLiteral("type"), QStringLiteral("chatgpt") } },
                [this](const QJsonValue& result, const std::optional<QString>& error) {
                    const QString cannot = L10n::text(QStringLiteral("로그인을 시작하지 못함"));
                    if (error) {
                        setAccount(signedOut(cannot + QStringLiteral(": ") + *error));
                        return;
                    }
                    const QJsonObject reply = result.toObject();
                    const std::optional<QUrl> url = webAddress(textOf(reply, QStringLiteral("authUrl")));
                    if (!url) {
                        setAccount(signedOut(cannot));
                        return;
                    }
                    // Stored before the browser opens, so the completion can be matched and the
                    // sign-in cancelled by id. Without an id from the server, cancelLogin() sends
                    // no request and loginCompleted() takes the next notice as its own.
                    loginID_ = textOf(reply, QStringLiteral("loginId"));
                    setAccount(AIAccount { AIAccount::State::signingIn, {}, {},
                                           L10n::text(QStringLiteral("브라우저에서 ChatGPT 로그인을 마치세요")), url });
                    options_.openURL(*url);
                });
    });
}

void CodexEngine::loginCompleted(const QJsonObject& params)
{
    const std::optional<QString> id = textOf(params, QStringLiteral("loginId"));
    // Notices are dropped only when both ids are known and differ: with "a" pending, one for "b"
    // is ignored, while one without an id is accepted.
    if (loginID_ && id && *id != *loginID_)
        return; // a sign-in given up earlier
    loginID_.reset();
    if (params.value(QStringLiteral("success")) == QJsonValue(true)) {
        readAccount();
        return;
    }
    // Read and cleared together, so the flag covers one notice only. A cancelled sign-in ends
    // without a note, even if the server reports it as an error.
    const bool canceled = loginCanceled_;
    loginCanceled_ = false;
    if (canceled) {
        setAccount(signedOut());
        return;
    }
    QString note = L10n::text(QStringLiteral("로그인 안 됨"));
    if (const std::optional<QString> error = textOf(params, QStringLiteral("error")))
        note += QStringLiteral(": ") + *error;
    setAccount(signedOut(note));
}

void CodexEngine::cancelLogin()
{
    if (loginID_) {
        loginCanceled_ = true;
        request(QStringLiteral("account/login/cancel"), QJsonObject { { QStringLiteral("loginId"), *loginID_ } },
                [](const QJsonValue&, const std::optional<QString>&) {});
    }
    // Cleared after the request has used it. The cancelled sign-in's late notice then passes the
    // id check in loginCompleted(), where loginCanceled_ makes it a plain sign-out.
    loginID_.reset();
    setAccount(signedOut());
}

void CodexEngine::logout()
{
    withServer([this] {
        // The answer itself is ignored, error or not: the account is read again, so what shows is
        // the server's own view.
        request(QStringLiteral("account/logout"), std::nullopt,
                [this](const QJsonValue&, const std::optional<QString>&) { readAccount(); });
    });
}

// Retitles the first menu entry, whose empty id stands for the default. Runs after the list loads
// and again when a new thread reveals the tool's model. If the default is "m1", listed as "M One",
// the title becomes "기본 (M One)"; with no name found it is just "기본".
void CodexEngine::nameDefault()
{
    std::vector<AIModelChoice> menu = models_.peek();
    if (menu.empty() || !menu.front().id.isEmpty())
        return;
    std::optional<QString> title;
    if (const std::optional<QString> used = defaultInUse()) {
        // Starts at 1 because entry 0 is the default entry being named.
        for (size_t i = 1; i < menu.size() && !title; ++i) {
            if (menu[i].id == *used)
                title = menu[i].title;
        }
        // A model of the tool's own configuration that the list leaves out
        // is named as the tool names it.
        if (!title && toolModel_)
            title = *toolModel_;
    }
    // Kept in Korean and translated where the menu is shown, so a language
    // switch reaches it.
    menu.front().title = title ? L10n::render(QStringLiteral("기본 ({0})"), { *title }) : QStringLiteral("기본");
    models_.set(std::move(menu));
}

void CodexEngine::loadModels()
{
    request(QStringLiteral("model/list"), QJsonObject { { QStringLiteral("limit"), 50 } },
            [this](const QJsonValue& result, const std::optional<QString>&) {
                const QJsonValue data = result.toObject().value(QStringLiteral("data"));
                if (!data.isArray())
                    return;
                const QJsonArray entries = data.toArray();
                // Checked before anything is stored: one entry that is not an object leaves the
                // old menu, efforts and default untouched.
                if (!std::all_of(entries.begin(), entries.end(), [](const QJsonValue& v) { return v.isObject(); }))
                    return;

                std::vector<AIModelChoice> choices;
                for (const QJsonValue& value : entries) {
                    const QJsonObject entry = value.toObject();
                    if (entry.value(QStringLiteral("hidden")) == QJsonValue(true))
                        continue;
                    std::optional<QString> id = textOf(entry, QStringLiteral("model"));
                    if (!id)
                        id = textOf(entry, QStringLiteral("id"));
                    if (!id)
                        continue;
                    QStringList supported;
                    // An effort may be a bare string or an object holding reasoningEffort. A model
                    // without the list gets an empty one, and startTurn() then sends no effort for
                    // it.
                    for (const QJsonValue& effort : entry.value(QStringLiteral("supportedReasoningEfforts")).toArray()) {
                        if (effort.isString())
                            supported << effort.toString();
                        else if (const std::optional<QString> named = textOf(effort.toObject(), QStringLiteral("reasoningEffort")))
                            supported << *named;
                    }
                    efforts_.insert(*id, supported);
                    if (entry.value(QStringLiteral("isDefault")) == QJsonValue(true))
                        defaultModel_ = id;
                    choices.push_back({ *id, textOf(entry, QStringLiteral("displayName")).value_or(*id) });
                }

                std::vector<AIModelChoice> menu { { QString(), QString() } };
                menu.insert(menu.end(), choices.begin(), choices.end());
                models_.set(std::move(menu));
                // Must follow the set above, since it reads the menu back from models_ to fill in
                // the blank first title.
                nameDefault();

                // A chosen model that is gone or now hidden falls back to the default, the empty
                // id. An empty list does the same, as none_of is true for no entries.
                const QString chosen = model_.peek();
                if (!chosen.isEmpty()
                    && std::none_of(choices.begin(), choices.end(), [&](const AIModelChoice& c) { return c.id == chosen; }))
                    setModel(QString());
            });
}
