#include "presets/NetworkAccountTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

struct NetworkAccountTransport::Exchange {
    AccountRequest first;   // as handed in; the redirect rule compares with it
    AccountRequest current; // what goes out next (changes when a redirect is followed)
    Callback done;
    QPointer<QNetworkReply> reply;
    QTimer* timer = nullptr; // one deadline for the whole exchange, redirects included
    QByteArray buffer;
    int redirects = 0;
    bool timedOut = false;
    bool oversize = false;

    ~Exchange()
    {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
        if (reply)
            reply->deleteLater();
    }
};

namespace {

constexpr std::chrono::milliseconds defaultTimeout{20000};
constexpr std::chrono::milliseconds maxTimeout{std::numeric_limits<int>::max()};

QString insecureText()
{
    return QStringLiteral("계정 서버 주소가 안전한 https 주소가 아니어서 요청을 보내지 않았습니다.");
}

QString timeoutText()
{
    return QStringLiteral("프리셋 서버가 제때 응답하지 않았습니다. 인터넷 연결을 확인하고 다시 시도하세요.");
}

QString networkText(const QString& detail)
{
    return QStringLiteral("프리셋 서버에 연결하지 못했습니다 (%1)").arg(detail);
}

} // namespace

NetworkAccountTransport::NetworkAccountTransport(QObject* parent)
    : QObject(parent), nam_(new QNetworkAccessManager(this))
{
    // Redirects are judged one by one in finish(); Qt must not follow any itself.
    nam_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

NetworkAccountTransport::~NetworkAccountTransport()
{
    // Exchanges still under way end silently: their callbacks belong to objects
    // that are going away with us.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [raw, ex] : pending) {
        if (ex->reply) {
            disconnect(ex->reply, nullptr, this, nullptr);
            ex->reply->abort();
        }
        ex->done = nullptr;
    }
}

void NetworkAccountTransport::send(const AccountRequest& request, Callback done)
{
    if (!isTrustedAccountUrl(request.url)) {
        // Answer later, like every other outcome, so callers see one order of events.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] {
                if (done)
                    done(TransportError{TransportError::Kind::insecureAddress, insecureText()});
            },
            Qt::QueuedConnection);
        return;
    }

    auto ex = std::make_shared<Exchange>();
    ex->first = request;
    ex->current = request;
    ex->done = std::move(done);
    ex->timer = new QTimer;
    ex->timer->setSingleShot(true);
    Exchange* raw = ex.get();
    connect(ex->timer, &QTimer::timeout, this, [this, raw] {
        if (pending_.find(raw) == pending_.end())
            return;
        raw->timedOut = true;
        if (raw->reply)
            raw->reply->abort(); // finish() runs from the reply's finished signal
    });
    // QTimer counts in int milliseconds: keep any time-out within that.
    const auto timeout = request.timeout.count() > 0 ? std::min(request.timeout, maxTimeout) : defaultTimeout;
    ex->timer->start(timeout);
    pending_.emplace(raw, ex);
    start(ex);
}

void NetworkAccountTransport::start(const std::shared_ptr<Exchange>& ex)
{
    const AccountRequest& r = ex->current;
    QNetworkRequest req(r.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (r.reloadIgnoringCache) {
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    for (const auto& [name, value] : r.headers)
        req.setRawHeader(name, value);

    const QByteArray verb = r.method.toLatin1();
    QNetworkReply* reply = r.body ? nam_->sendCustomRequest(req, verb, *r.body)
                                  : nam_->sendCustomRequest(req, verb);
    ex->reply = reply;
    ex->buffer.clear();
    Exchange* raw = ex.get();

    connect(reply, &QNetworkReply::readyRead, this, [this, raw, reply] {
        if (raw->reply != reply || raw->oversize)
            return;
        raw->buffer += reply->read(maxBodyBytes_ + 1 - raw->buffer.size());
        if (raw->buffer.size() > maxBodyBytes_) {
            raw->oversize = true;
            reply->abort(); // may finish the exchange at once: touch nothing after this
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, raw, reply] {
        if (pending_.find(raw) == pending_.end() || raw->reply != reply)
            return;
        finish(raw);
    });
}

bool NetworkAccountTransport::mayFollow(const Exchange& ex, const QUrl& target) const
{
    if (!isTrustedAccountUrl(target))
        return false;
    if (!ex.first.header("Authorization"))
        return true;
    // The token goes only where the first request was meant to go.
    return target.scheme().compare(ex.first.url.scheme(), Qt::CaseInsensitive) == 0
        && target.host().compare(ex.first.url.host(), Qt::CaseInsensitive) == 0;
}

void NetworkAccountTransport::finish(Exchange* ex)
{
    QNetworkReply* reply = ex->reply;
    if (ex->timedOut) {
        complete(ex, TransportError{TransportError::Kind::timeout, timeoutText()});
        return;
    }
    if (!ex->oversize && reply->isOpen())
        ex->buffer += reply->read(maxBodyBytes_ + 1 - ex->buffer.size());
    if (ex->buffer.size() > maxBodyBytes_)
        ex->oversize = true;

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            complete(ex, TransportError{TransportError::Kind::network, networkText(reply->errorString())});
        else
            complete(ex, StoreError::unavailable); // an answer that is not HTTP
        return;
    }
    const int status = statusAttr.toInt();

    if (!ex->oversize && status >= 300 && status < 400) {
        const QByteArray location = reply->rawHeader("Location");
        const QUrl target = ex->current.url.resolved(QUrl::fromEncoded(location));
        const QString method = ex->current.method.toUpper();
        const bool keepsMethod = status == 307 || status == 308;
        const bool becomesGet = (status == 301 || status == 302 || status == 303)
            && (method == QLatin1String("GET") || method == QLatin1String("HEAD"));
        if (!location.isEmpty() && target.isValid() && ex->redirects < maxRedirects
            && (keepsMethod || becomesGet) && mayFollow(*ex, target)) {
            ++ex->redirects;
            ex->current.url = target;
            if (becomesGet) {
                ex->current.method = method;
                ex->current.body.reset();
            }
            reply->deleteLater();
            ex->reply = nullptr;
            auto it = pending_.find(ex);
            if (it != pending_.end())
                start(it->second);
            return;
        }
    }
    complete(ex, AccountResponse{status, ex->buffer});
}

void NetworkAccountTransport::complete(Exchange* ex, AccountExchange outcome)
{
    auto it = pending_.find(ex);
    if (it == pending_.end())
        return;
    std::shared_ptr<Exchange> keep = std::move(it->second);
    pending_.erase(it);
    Callback done = std::move(keep->done);
    // The callback may send the next request or even destroy this transport:
    // nothing of `this` is touched after it.
    if (done)
        done(std::move(outcome));
}
