// The account's network side: the device-code sign-in, the profile and pack
// requests, sign-out and the request layer they share.
#include "account/OmbrettAccount.h"

#include "account/AccountExchangeAwaiter.h"
#include "account/JsonInteger.h"
#include "l10n/L10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

using Failure = OmbrettAccount::Failure;
using AppError = OmbrettAccount::AppError;

// The status stays 0 when no HTTP status caused the failure, so the 401 checks in refresh and
// loadPacks do not mistake it for a dropped link.
Failure appFailure(const QString& message, int status = 0)
{
    return Failure { Failure::Kind::app, AppError { message, status } };
}

QString linkTimeoutText()
{
    return L10n::text(QStringLiteral("로그인 시간이 지났습니다. 다시 눌러 주세요"));
}

// Absent, null and non-string fields give no value, while "" comes back as an empty string.
std::optional<QString> linkString(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

// Numbers only: a quoted "5" is a string and gives nothing, so the caller's default applies.
// Non-finite values are dropped too, which keeps NaN from the server out of runLink's clamp and
// deadline.
std::optional<double> linkNumber(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

// Host and scheme of two URLs, compared as exact texts (absent equals absent).
bool sameSite(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host(QUrl::FullyEncoded) == b.host(QUrl::FullyEncoded);
}

} // namespace

// MARK: Request layer

QUrl OmbrettAccount::address(const QString& path) const
{
    // Needs base_ to be set; startLink, get, post and signOut test it first. Pass the path without
    // a leading slash: a base path of "/shop" and "api/app/me" give "/shop/api/app/me".
    QUrl url = *base_;
    QString p = url.path();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    url.setPath(p + path);
    return url;
}

AccountRequest OmbrettAccount::request(const QString& path, const QString& method) const
{
    AccountRequest r;
    r.url = address(path);
    r.method = method;
    r.timeout = std::chrono::seconds(20);
    r.reloadIgnoringCache = true;
    return r;
}

// Sends no Authorization header. The polls made through it are recognised by the device code in
// their body.
GuiTask<OmbrettAccount::Reply> OmbrettAccount::post(const QString& path, QJsonObject body)
{
    if (!base_)
        co_return appFailure(L10n::text(QStringLiteral("계정 서버 없음")));
    AccountRequest r = request(path, QStringLiteral("POST"));
    r.setHeader("Content-Type", "application/json");
    r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await send(std::move(r));
}

GuiTask<OmbrettAccount::Reply> OmbrettAccount::get(const QString& path)
{
    if (!base_)
        co_return appFailure(L10n::text(QStringLiteral("계정 서버 없음")));
    AccountRequest r = request(path, QStringLiteral("GET"));
    if (const auto& token = token_.peek())
        r.setHeader("Authorization", "Bearer " + token->toUtf8());
    co_return co_await send(std::move(r));
}

// Turns one exchange into a JSON object or a Failure. After the await it reads only locals, so it
// needs no check that the account still exists; code that touches a member there would need one.
GuiTask<OmbrettAccount::Reply> OmbrettAccount::send(AccountRequest request)
{
    // The transport outlives us if need be; the answer is only read here.
    std::shared_ptr<AccountTransport> session = session_;
    const AccountExchange outcome = co_await awaitExchange(session, std::move(request));
    int status = 0;
    QByteArray body;
    if (const auto* response = std::get_if<AccountResponse>(&outcome)) {
        status = response->status;
        body = response->body;
    } else if (std::holds_alternative<TransportError>(outcome)) {
        co_return Failure { Failure::Kind::transport, {} };
    } // StoreError::unavailable: an answer that is not HTTP, status 0

    // The status 0 of a non-HTTP answer fails this test too and becomes an app failure, "server
    // error 0". Only the branch above returns kind transport, which is how refresh tells being
    // offline from a refusal.
    if (status < 200 || status > 299) {
        if (status == 429)
            co_return appFailure(L10n::text(QStringLiteral("잠시 뒤 다시 시도하세요 (요청이 많음)")), status);
        if (status == 401)
            co_return appFailure(L10n::text(QStringLiteral("옴브렛 계정 연결이 끊겼습니다")), status);
        co_return appFailure(L10n::text(QStringLiteral("옴브렛 서버 오류 {0}"), status), status);
    }
    // A 2xx body that is not a JSON object becomes an empty object, not a failure, so callers must
    // check the fields: runLink then misses its codes and packs finds no list.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    co_return doc.isObject() ? doc.object() : QJsonObject();
}

// MARK: Sign-in

void OmbrettAccount::startLink()
{
    if (!base_)
        return;
    // One attempt at a time: starting_ covers the wait for the code and linkCode_ the polling, so
    // a second click does nothing in either phase.
    if (starting_.peek() || linkCode_.peek())
        return;
    // An approved attempt may still be fetching the profile, with both fields above already empty.
    // Cancelling it keeps its clean-up away from the new attempt's state.
    if (pollTask_)
        pollTask_->cancel();
    put(error_, std::optional<QString>());
    put(starting_, true);
    TaskToken token = timer_ ? TaskToken(*timer_) : TaskToken();
    pollTask_ = token;
    startTask(runLink(token));
}

// Resets the attempt's fields itself, because a cancelled runLink skips its own clean-up. A token
// already approved and stored stays in place.
void OmbrettAccount::cancelLink()
{
    if (pollTask_)
        pollTask_->cancel();
    pollTask_.reset();
    put(starting_, false);
    put(linkCode_, std::optional<QString>());
    put(verifyURL_, std::optional<QUrl>());
}

GuiTask<void> OmbrettAccount::runLink(TaskToken token)
{
    // The task can outlast the account, so self or live is checked after each await before a
    // member is touched.
    QPointer<OmbrettAccount> self(this);
    // Whether this attempt may still touch the account. A cancelled attempt
    // leaves everything to whoever cancelled it (cancelLink, signOut or a
    // newer startLink), so it can never wipe a newer attempt's code.
    auto live = [&] { return self && !token.cancelled(); };
    std::optional<Failure> failure;

    do {
        // Bodies are built before the await: a braced list inside an awaited
        // expression trips the compiler's coroutine frame layout.
        QJsonObject startBody;
        startBody.insert(QStringLiteral("deviceName"), deviceName_);
        startBody.insert(QStringLiteral("app"), QStringLiteral("dorvel"));
        Reply started = co_await post(QStringLiteral("api/app/device/start"), startBody);
        if (!live())
            break;
        if (auto* f = std::get_if<Failure>(&started)) {
            failure = *f;
            break;
        }
        const QJsonObject& answer = std::get<QJsonObject>(started);
        const auto userCode = linkString(answer, "userCode");
        const auto deviceCode = linkString(answer, "deviceCode");
        if (!userCode || !deviceCode) {
            failure = appFailure(L10n::text(QStringLiteral("로그인을 시작하지 못했습니다")));
            break;
        }

        // The approval page: the server's only when it stays on our site.
        QUrl page = address(QStringLiteral("ko/app/link"));
        if (const auto verify = linkString(answer, "verifyUrl")) {
            const QUrl proposed(*verify, QUrl::StrictMode);
            if (proposed.isValid() && !proposed.scheme().isEmpty() && sameSite(proposed, *base_))
                page = proposed;
        }
        // Poll no faster than once a second and never slower than the cap,
        // whatever the server or the configuration asks.
        double interval = 2.0;
        // A set pollInterval_ replaces the server's wish. Only the latter is raised to 1, so an
        // asked 0.2 becomes 1 second; with neither, 2 is used. The cap below applies to all three.
        if (pollInterval_)
            interval = *pollInterval_;
        else if (const auto asked = linkNumber(answer, "interval"))
            interval = std::max(*asked, 1.0);
        interval = std::clamp(interval, 0.0, maxPollInterval);
        // Five seconds longer than the server's own limit, so its "expired" answer can come before
        // the local deadline: an expiresIn of 300 gives 305, a missing one 605.
        const double lifetime = linkNumber(answer, "expiresIn").value_or(600.0) + 5.0;

        // The code is set before starting_ drops, so one of the two holds throughout. startLink's
        // guard and the section's link card depend on that.
        put(linkCode_, userCode);
        put(verifyURL_, std::optional<QUrl>(page));
        put(starting_, false);
        openURL(page);
        const double deadline = clockNow() + lifetime;

        bool approved = false;
        while (!failure && !approved) {
            // Measured anew each round, since the polls take time too. With an interval of 5 and 2
            // seconds left, the pause is 2, one last poll follows and the next round gives up.
            const double left = deadline - clockNow();
            if (!(left > 0)) {
                failure = appFailure(linkTimeoutText());
                break;
            }
            // The last sleep ends at the deadline, not past it.
            co_await pause(token, std::min(interval, left));
            if (!live())
                break;
            QJsonObject pollBody;
            pollBody.insert(QStringLiteral("deviceCode"), *deviceCode);
            Reply polled = co_await post(QStringLiteral("api/app/device/poll"), pollBody);
            if (!live())
                break;
            if (auto* f = std::get_if<Failure>(&polled)) {
                failure = *f; // a failed poll ends the attempt
                break;
            }
            const QJsonObject& poll = std::get<QJsonObject>(polled);
            // A missing or unknown status matches neither branch below, so the loop polls again.
            const QString status = linkString(poll, "status").value_or(QString());
            if (status == QLatin1String("expired")) {
                failure = appFailure(linkTimeoutText());
            } else if (status == QLatin1String("approved")) {
                const auto tokenText = linkString(poll, "token");
                // The bare prefix is refused as well: at least one character must follow it.
                if (!tokenText || !tokenText->startsWith(tokenPrefix) || tokenText->size() <= tokenPrefix.size()) {
                    failure = appFailure(L10n::text(QStringLiteral("로그인 응답이 이상합니다")));
                    break;
                }
                // Linked: the token is stored before anything else happens.
                store_->save(*tokenText);
                put(token_, tokenText);
                // refresh and loadPacks compare this id before and after their awaits, so a new
                // one makes them drop answers requested under an earlier link. The account id
                // stays empty until refresh reads it and calls bindPresets again.
                put(accountSession_, QUuid::createUuid());
                put(accountId_, std::optional<qint64>());
                bindPresets();
                put(linkCode_, std::optional<QString>());
                approved = true;
            }
        }
        // A break in the polling loop leaves only that loop; this test carries the exit on, so
        // nothing is fetched without an approval.
        if (!live() || failure)
            break;
        co_await refresh();
        if (!self)
            co_return;
        co_await loadPacks();
    } while (false);

    if (!live())
        co_return;
    if (failure) {
        put(error_, std::optional<QString>(failure->kind == Failure::Kind::app
                                               ? failure->app.message
                                               : L10n::text(QStringLiteral("옴브렛 서버에 연결하지 못했습니다 (인터넷 확인)"))));
    }
    // Success comes through here too: linkCode_ is empty by then, but verifyURL_ is still set.
    put(starting_, false);
    put(linkCode_, std::optional<QString>());
    put(verifyURL_, std::optional<QUrl>());
}

// MARK: Profile and packs

GuiTask<void> OmbrettAccount::refresh()
{
    if (!token_.peek())
        co_return;
    QPointer<OmbrettAccount> self(this);
    const QUuid session = accountSession_.peek();
    Reply reply = co_await get(QStringLiteral("api/app/me"));
    if (!self || accountSession_.peek() != session)
        co_return; // the link changed meanwhile: this answer is stale
    if (const auto* o = std::get_if<QJsonObject>(&reply)) {
        put(accountId_, jsonInteger(o->value(QLatin1String("accountId"))));
        bindPresets();
        put(email_, linkString(*o, "email"));
        put(googleName_, linkString(*o, "name"));
        put(nickname_, linkString(*o, "nickname"));
        put(syncedAt_, std::optional<QDateTime>(now()));
        put(offline_, false);
        put(error_, std::optional<QString>());
        saveCache();
        co_return;
    }
    const Failure& f = std::get<Failure>(reply);
    // Only a 401 ends the link. Other refusals keep it and show their text, and a transport
    // failure just marks the values on display as old.
    if (f.kind == Failure::Kind::app && f.app.status == 401) {
        clearLocal();
        put(error_, std::optional<QString>(L10n::text(QStringLiteral(
                        "옴브렛 계정 연결이 끊겼습니다 (마이페이지에서 끊었거나 오래 안 씀). 다시 로그인하세요"))));
    } else if (f.kind == Failure::Kind::app) {
        put(error_, std::optional<QString>(f.app.message));
    } else {
        put(offline_, true);
    }
}

GuiTask<OmbrettAccount::PacksReply> OmbrettAccount::packs()
{
    if (!token_.peek())
        co_return std::vector<Pack>();
    Reply reply = co_await get(QStringLiteral("api/app/dorvel/packs"));
    if (auto* f = std::get_if<Failure>(&reply))
        co_return *f;
    const QJsonObject& o = std::get<QJsonObject>(reply);
    const QJsonValue list = o.value(QStringLiteral("packs"));
    // A missing "packs" field means no packs, but one set to null is present without being an
    // array and counts as a decoding failure. So does a single entry that Pack::fromJson refuses:
    // no partial list is returned.
    if (list.isUndefined())
        co_return std::vector<Pack>();
    if (!list.isArray())
        co_return Failure { Failure::Kind::decoding, {} };
    std::vector<Pack> packs;
    for (const QJsonValue& v : list.toArray()) {
        auto p = Pack::fromJson(v);
        if (!p)
            co_return Failure { Failure::Kind::decoding, {} };
        packs.push_back(std::move(*p));
    }
    co_return packs;
}

GuiTask<void> OmbrettAccount::loadPacks()
{
    // Keeps a second load from starting while one runs, whether the section or runLink asks for
    // it.
    if (!token_.peek() || packsLoading_.peek())
        co_return;
    QPointer<OmbrettAccount> self(this);
    const QUuid session = accountSession_.peek();
    put(packsLoading_, true);
    PacksReply reply = co_await packs();
    if (!self)
        co_return;
    if (accountSession_.peek() == session) {
        if (auto* list = std::get_if<std::vector<Pack>>(&reply)) {
            put(myPacks_, std::move(*list));
            put(packsLoadedAt_, std::optional<QDateTime>(now()));
            put(offline_, false);
            saveCache();
        } else {
            const Failure& f = std::get<Failure>(reply);
            if (f.kind == Failure::Kind::app && f.app.status == 401)
                clearLocal();
            else if (f.kind == Failure::Kind::app)
                put(error_, std::optional<QString>(f.app.message));
            else
                put(offline_, true);
        }
    }
    // Also reached when the answer was dropped as stale; a flag left set would make the guard
    // above refuse later loads.
    put(packsLoading_, false);
}

// MARK: Sign-out

GuiTask<void> OmbrettAccount::signOut()
{
    cancelLink();
    // Copied before clearLocal, because the logout request still needs it. For the same reason the
    // header is set by hand below instead of through get, which reads token_.
    const std::optional<QString> token = token_.peek();
    // Forget the link here first: whatever the server does, this computer
    // is signed out now.
    clearLocal();
    if (!token || !base_)
        co_return;
    AccountRequest r = request(QStringLiteral("api/app/logout"), QStringLiteral("POST"));
    r.timeout = std::chrono::seconds(6);
    r.setHeader("Authorization", "Bearer " + token->toUtf8());
    std::shared_ptr<AccountTransport> session = session_;
    co_await awaitExchange(session, std::move(r)); // the outcome does not matter
}
