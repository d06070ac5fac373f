#pragma once

#include "presets/StoreError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

// One HTTP request of the account's preset store. Header values may hold the
// account token: never log or show a request's headers.
struct AccountRequest {
    QUrl url;
    QString method = QStringLiteral("GET");
    QList<std::pair<QByteArray, QByteArray>> headers; // in the order they were set
    std::optional<QByteArray> body;
    std::chrono::milliseconds timeout{20000};
    bool reloadIgnoringCache = true; // never answer from a local HTTP cache

    // Sets a header, replacing one of the same name (names compare without case).
    void setHeader(const QByteArray& name, const QByteArray& value);
    std::optional<QByteArray> header(const QByteArray& name) const;
};

// An HTTP answer: its status and its body (the body may be cut short by the
// transport's size cap, in which case it is still longer than any document the
// store accepts).
struct AccountResponse {
    int status = 0;
    QByteArray body;
};

// The outcome of one exchange: the answer, or why there is none (a transport
// failure, or `StoreError::unavailable` for an answer that is not HTTP).
using AccountExchange = std::variant<AccountResponse, TransportError, StoreError>;

// Performs HTTP exchanges for the preset store. Tests hand the store a fake.
class AccountTransport {
public:
    using Callback = std::function<void(AccountExchange)>;
    virtual ~AccountTransport() = default;

    // Starts one exchange and calls `done` exactly once when it ends, on the
    // calling thread. A transport that is destroyed first drops the callback.
    virtual void send(const AccountRequest& request, Callback done) = 0;
};

// Whether the account token may travel to `url`: https to any host, or plain
// http to this machine only ("127.0.0.1" or "localhost", for local test servers).
bool isTrustedAccountUrl(const QUrl& url);

// The path of the personal preset document under the account's base address.
inline constexpr const char* accountPresetsPath = "api/app/dorvel/presets";

// The request the account gives the preset store: `base` with the preset
// document's path appended, the given method, the 20 s time-out, no local
// caching and the Bearer token. None when `base` is not a valid absolute
// address or the token is empty. An untrusted base is still built here; the
// network transport refuses to send it.
std::optional<AccountRequest> presetDocumentRequest(const QUrl& base, const QString& token,
                                                    const QString& method);
