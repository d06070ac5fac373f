/*
 * Sends account requests over real sockets to a small HTTP server on the same machine and checks
 * what comes back. The server and the client share one thread, so nothing moves until the event
 * loop runs, which is what the waiting helpers are for. A test sets `answer`, sends through
 * exchangeOnce and then looks both at the exchange it got and at the requests the server recorded.
 * An HTTP status, even an error, arrives as an AccountResponse, while a timeout, a refused address
 * or a failed connection arrives as a TransportError. The closing test puts the preset store on
 * top of the same transport.
 */
#include "presets/AccountPresetStore.h"
#include "HttpRequest.h"
#include "WaitFor.h"
#include "presets/NetworkAccountTransport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <limits>
#include <map>

namespace {

using Kind = TransportError::Kind;

// The largest owner id that fits. A double cannot hold 9223372036854775807 exactly, so an id that
// passed through one on its way out of the JSON would no longer match.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// A minimal HTTP/1.1 server on 127.0.0.1 that records each request and answers
// it from `answer` (or never, when the answer is silent).
class LoopbackServer : public QObject {
public:
    using Request = HttpRequest;
    // Tests fill this by position, as in {200, {}, {}, true}, so the order of the fields matters:
    // status, body, headers, silent.
    struct Answer {
        int status = 200;
        QByteArray body = {};
        QList<std::pair<QByteArray, QByteArray>> headers = {};
        bool silent = false;
    };
    // A request is added before `answer` is asked, so it can be seen here even when the server
    // stays silent.
    std::vector<Request> received;
    std::function<Answer(const Request&)> answer = [](const Request&) { return Answer{}; };

    LoopbackServer()
    {
        // Port 0 lets the system pick a free port, so several servers can run side by side. The
        // real number is known only after listen, which is why port() asks the server for it.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/root/").arg(port()); }

private:
    // One readyRead may bring only part of a request, so bytes are collected for each socket until
    // HttpRequest::read finds a whole one. Until then the function returns and waits for the next
    // signal.
    void read(QTcpSocket* s)
    {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const std::optional<Request> read = HttpRequest::read(buffer);
        if (!read)
            return;
        const Request r = *read;
        // Without this, more bytes on the same socket would be added to a request that was already
        // answered, and it could be recorded twice.
        buffer.clear();
        received.push_back(r);
        const Answer a = answer(r);
        // The socket stays open without a reply, so the client sees neither an answer nor an end
        // and has to rely on its own time limit.
        if (a.silent)
            return;
        // The length tells the client where the body ends. Closing after each answer means that
        // every request, including a followed redirect, comes in on a new connection.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: "
            + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : a.headers)
            out += name + ": " + value + "\r\n";
        s->write(out + "\r\n" + a.body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

// Returns nothing if the wait ends without an answer, so callers assert on the result before
// opening it. The check right after send holds the transport to one rule: the callback runs later
// from the event loop, never inside send, and that applies to refusals as well.
std::optional<AccountExchange> exchangeOnce(NetworkAccountTransport& transport, const AccountRequest& request)
{
    std::optional<AccountExchange> result;
    transport.send(request, [&](AccountExchange e) { result = std::move(e); });
    EXPECT_FALSE(result) << "answered before the event loop ran";
    waitFor([&] { return result.has_value(); });
    return result;
}

AccountRequest presetRequest(const LoopbackServer& server, const QString& method = QStringLiteral("GET"))
{
    return *presetDocumentRequest(QUrl(server.base()), QStringLiteral("dvl_secret"), method);
}

} // namespace

TEST(AccountTransportTest, OnlyHttpsOrPlainHttpToThisMachineIsTrusted)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://account.example/", true},   {"https://127.0.0.1:8443/x", true},
        {"http://127.0.0.1:5000/", true},     {"http://localhost/", true},
        {"http://account.example/", false},   {"http://127.0.0.2/", false},
        {"http://localhost.evil.example/", false}, {"ftp://127.0.0.1/", false},
        {"https:///nohost", false},           {"", false},
    };
    for (const auto& [url, trusted] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(isTrustedAccountUrl(QUrl(QString::fromLatin1(url))), trusted);
    }
    const auto r = presetDocumentRequest(QUrl(QStringLiteral("https://a.example/base")), QStringLiteral("t"), "PUT");
    ASSERT_TRUE(r);
    // The base path is kept and the fixed path is added after it. Ordinary resolving of a relative
    // link would have replaced "base", since it has no slash at the end.
    EXPECT_EQ(r->url.toString(), QStringLiteral("https://a.example/base/api/app/dorvel/presets"));
    // An empty token gives no request at all, so a missing login is noticed before anything
    // reaches the transport.
    EXPECT_EQ(presetDocumentRequest(QUrl(QStringLiteral("https://a.example/")), QString(), "GET"), std::nullopt);
}

TEST(NetworkAccountTransportTest, CarriesTheBearerTokenAndReturnsTheAnswer)
{
    LoopbackServer server;
    server.answer = [](const LoopbackServer::Request& r) {
        // The method picks the status, so one server covers both a plain success and a conflict.
        // The 409 must come back as a response with its status, because the caller has to tell it
        // from a network failure.
        return LoopbackServer::Answer{r.method == "PUT" ? 409 : 200, "{\"ownerId\":1}"};
    };
    NetworkAccountTransport transport;

    const auto got = exchangeOnce(transport, presetRequest(server));
    ASSERT_TRUE(got);
    const auto* response = std::get_if<AccountResponse>(&*got);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, QByteArray("{\"ownerId\":1}"));
    ASSERT_EQ(server.received.size(), 1u);
    EXPECT_EQ(server.received[0].method, QByteArray("GET"));
    EXPECT_EQ(server.received[0].path, QByteArray("/root/api/app/dorvel/presets"));
    EXPECT_EQ(server.received[0].headers["authorization"], QByteArray("Bearer dvl_secret"));

    AccountRequest put = presetRequest(server, QStringLiteral("PUT"));
    put.body = QByteArray("{\"revision\":1}");
    put.setHeader("Content-Type", "application/json");
    const auto conflict = exchangeOnce(transport, put);
    ASSERT_TRUE(conflict && std::holds_alternative<AccountResponse>(*conflict));
    EXPECT_EQ(std::get<AccountResponse>(*conflict).status, 409);
    EXPECT_EQ(server.received.back().body, QByteArray("{\"revision\":1}"));
    EXPECT_EQ(server.received.back().headers["content-type"], QByteArray("application/json"));
}

TEST(NetworkAccountTransportTest, GivesUpAfterTheRequestsTimeout)
{
    LoopbackServer server;
    server.answer = [](const LoopbackServer::Request&) { return LoopbackServer::Answer{200, {}, {}, true}; };
    NetworkAccountTransport transport;
    AccountRequest r = presetRequest(server);
    r.timeout = std::chrono::milliseconds(150);
    // The default limit is 20 s, so an answer at all within the wait means
    // the request's own limit ended it.
    const auto got = exchangeOnce(transport, r);
    ASSERT_TRUE(got);
    const auto* error = std::get_if<TransportError>(&*got);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::timeout);
}

TEST(NetworkAccountTransportTest, ATransportDestroyedMidExchangeCallsNobody)
{
    LoopbackServer server;
    server.answer = [](const LoopbackServer::Request&) { return LoopbackServer::Answer{200, {}, {}, true}; };
    // Declared outside the inner block, so a callback that came after the transport was destroyed
    // would still write to a live variable and be noticed.
    bool called = false;
    {
        NetworkAccountTransport transport;
        transport.send(presetRequest(server), [&](AccountExchange) { called = true; });
        // Waiting until the server has the request makes sure that the transport is destroyed in
        // the middle of an exchange and not before anything was sent.
        ASSERT_TRUE(waitFor([&] { return !server.received.empty(); }));
    }
    watchFor(50);
    EXPECT_FALSE(called);
}

TEST(NetworkAccountTransportTest, RefusesToSendTheTokenOverPlainHttpElsewhere)
{
    NetworkAccountTransport transport;
    for (const char* base : {"http://account.example/", "http://10.0.0.1:8080/"}) {
        SCOPED_TRACE(base);
        // Building the request succeeds even for these addresses. The refusal comes from the
        // transport, and it covers a private network address just as it covers a public name.
        const auto got = exchangeOnce(transport, *presetDocumentRequest(QUrl(QString::fromLatin1(base)),
                                                                         QStringLiteral("dvl_secret"), "GET"));
        ASSERT_TRUE(got);
        const auto* error = std::get_if<TransportError>(&*got);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, Kind::insecureAddress);
        // Error texts may be shown or logged, so the token must not appear in them.
        EXPECT_FALSE(error->message.contains(QStringLiteral("dvl_secret")));
    }
}

TEST(NetworkAccountTransportTest, FollowsRedirectsOnlyWhereTheTokenMayGo)
{
    LoopbackServer server;
    const QByteArray port = QByteArray::number(server.port());
    // The "elsewhere" target is this same server under another host name. If the redirect were
    // followed, the request would arrive here and raise the count to 2. A path that matches none
    // of the endings, such as /moved, gets the final 200.
    server.answer = [&](const LoopbackServer::Request& r) {
        if (r.path.endsWith("/same"))
            return LoopbackServer::Answer{307, {}, {{"Location", "/moved"}}};
        if (r.path.endsWith("/elsewhere"))
            return LoopbackServer::Answer{302, {}, {{"Location", "http://localhost:" + port + "/moved"}}};
        if (r.path.endsWith("/loop"))
            return LoopbackServer::Answer{307, {}, {{"Location", "/root/loop"}}};
        return LoopbackServer::Answer{200, "ok"};
    };
    NetworkAccountTransport transport;
    auto request = [&](const char* path) {
        AccountRequest r = presetRequest(server);
        r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/root/%2").arg(server.port()).arg(QLatin1String(path)));
        return r;
    };

    struct Case {
        const char* path;
        int status;
        std::size_t requests;
    };
    // The loop case sends the first request plus maxRedirects more. After that the last 307 is
    // handed back as an ordinary response, not as an error.
    const Case cases[] = {
        {"same", 200, 2},                                                  // same host: followed, token kept
        {"elsewhere", 302, 1},                                             // another host: the 3xx comes back
        {"loop", 307, std::size_t(NetworkAccountTransport::maxRedirects) + 1}, // a loop ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.received.clear();
        const auto got = exchangeOnce(transport, request(c.path));
        ASSERT_TRUE(got && std::holds_alternative<AccountResponse>(*got));
        EXPECT_EQ(std::get<AccountResponse>(*got).status, c.status);
        ASSERT_EQ(server.received.size(), c.requests);
        for (auto& r : server.received)
            EXPECT_EQ(r.headers["authorization"], QByteArray("Bearer dvl_secret"));
    }
    EXPECT_EQ(server.received.size(), std::size_t(NetworkAccountTransport::maxRedirects) + 1);
}

TEST(NetworkAccountTransportTest, CapsTheBodyAndReportsARefusedConnection)
{
    LoopbackServer server;
    server.answer = [](const LoopbackServer::Request&) { return LoopbackServer::Answer{200, QByteArray(5000, 'x')}; };
    NetworkAccountTransport transport;
    transport.setMaxBodyBytes(1000);
    const auto big = exchangeOnce(transport, presetRequest(server));
    ASSERT_TRUE(big && std::holds_alternative<AccountResponse>(*big));
    // The body is 5000 bytes and the limit 1000, yet 1001 bytes come back. The extra byte lets the
    // receiver tell a body that was too long from one of exactly 1000 bytes.
    EXPECT_EQ(std::get<AccountResponse>(*big).body.size(), 1001);

    // The probe takes a free port, and leaving the block closes it again. The number then belongs
    // to a port where nothing listens, so the connection is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    AccountRequest r = presetRequest(server);
    r.url.setPort(closedPort);
    const auto refused = exchangeOnce(transport, r);
    ASSERT_TRUE(refused);
    const auto* error = std::get_if<TransportError>(&*refused);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::network);
}

TEST(NetworkAccountTransportTest, TheStoreRefreshesThroughTheRealTransport)
{
    LoopbackServer server;
    bool signedOut = false;
    server.answer = [&](const LoopbackServer::Request&) {
        // The flag is read at each request, so changing it later makes the same server reject the
        // token without a restart.
        if (signedOut)
            return LoopbackServer::Answer{401, {}, {{"WWW-Authenticate", "Bearer"}}};
        return LoopbackServer::Answer{200, R"({"ownerId":9223372036854775807,"revision":3,"pack":null})"};
    };
    // Declared before the store, so it is destroyed after it and the cache folder outlasts the
    // store that writes there.
    QTemporaryDir dir;
    AccountPresetStore store(dir.path(), std::make_shared<NetworkAccountTransport>());
    const QUrl base(server.base());
    // The store gets a function instead of a finished request, and calls it with the method it
    // needs. Binding comes before refresh because it supplies both the owner and this function.
    store.bind(kMax, QUuid::createUuid(), [base](const QString& method) {
        return presetDocumentRequest(base, QStringLiteral("dvl_secret"), method);
    });
    bool called = false;
    std::optional<AccountPresetStore::Failure> failure;
    store.refresh([&](const std::optional<AccountPresetStore::Failure>& f) {
        called = true;
        failure = f;
    });
    // The answer needs the event loop, so right after the call the store must still report work in
    // progress.
    EXPECT_TRUE(store.busy());
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_EQ(failure, std::nullopt);
    ASSERT_TRUE(store.document());
    EXPECT_EQ(store.document()->ownerId, kMax);
    EXPECT_FALSE(store.busy());
    EXPECT_TRUE(QFile::exists(store.cacheFilePath(kMax)));

    // The server no longer knows the token: a login failure, the document stays.
    signedOut = true;
    // Reset so that the next wait ends on the second callback and not at once on the result of the
    // first.
    called = false;
    store.refresh([&](const std::optional<AccountPresetStore::Failure>& f) {
        called = true;
        failure = f;
    });
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_EQ(failure, std::optional<AccountPresetStore::Failure>(StoreError::loginRequired));
    // After the failed refresh the store counts as offline but still offers the document it loaded
    // before, so a lost login does not take the presets away.
    EXPECT_TRUE(store.offline());
    EXPECT_TRUE(store.document());
}
