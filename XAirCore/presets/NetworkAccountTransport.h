#pragma once

#include "presets/AccountTransport.h"

#include <QObject>

#include <memory>
#include <unordered_map>

class QNetworkAccessManager;
class QNetworkReply;

// The account's HTTP exchanges on QNetworkAccessManager. Lives on the thread
// that uses it (the GUI thread).
//
// Safety rules for the Bearer token:
// - a request whose address is neither https nor plain http to this machine is
//   refused (`TransportError::Kind::insecureAddress`) without touching the network;
// - redirects are followed by hand: a request that carries "Authorization" is
//   only followed to the same scheme and host; any target must itself be
//   trusted; a redirect that is not followed ends the exchange with the 3xx
//   answer itself, which the store reports as `unavailable`;
// - nothing here logs a request's headers.
class NetworkAccountTransport final : public QObject, public AccountTransport {
    Q_OBJECT
public:
    explicit NetworkAccountTransport(QObject* parent = nullptr);
    ~NetworkAccountTransport() override;

    void send(const AccountRequest& request, Callback done) override;

    // A body longer than this is not read further; the answer then carries the
    // first `maxBodyBytes` + 1 bytes, enough for the store to refuse it.
    void setMaxBodyBytes(qint64 bytes) { maxBodyBytes_ = bytes; }
    qint64 maxBodyBytes() const { return maxBodyBytes_; }

    static constexpr int maxRedirects = 5;

private:
    struct Exchange;
    void start(const std::shared_ptr<Exchange>& ex);
    void finish(Exchange* ex);
    void complete(Exchange* ex, AccountExchange outcome);
    bool mayFollow(const Exchange& ex, const QUrl& target) const;

    QNetworkAccessManager* nam_;
    qint64 maxBodyBytes_ = 4 * 1024 * 1024;
    std::unordered_map<Exchange*, std::shared_ptr<Exchange>> pending_;
};
