#pragma once

#include "account/TokenStore.h"
#include "model/GuiTask.h"
#include "observation/Observation.h"
#include "presets/AccountTransport.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class AccountPresetStore;
class Clock;

// The client of the maker's online account, Ombrett. It links this computer
// to the user's store account by a device code approved in the browser, for
// two things only: listing the preset packs the user bought, and giving the
// personal cloud preset store (`presets`) an account to work for.
//
// One per process (`shared()`), on the GUI thread. Views read its observed
// fields inside an observation scope and redraw when they change. The token
// is never logged, shown or written anywhere but the token store.
class OmbrettAccount final : public QObject {
    Q_OBJECT
public:
    // One pack bought in the store, as the server lists it.
    struct Pack {
        struct Download {
            QString url;
            std::optional<qint64> size;
            std::optional<QString> sha256;
            bool operator==(const Download&) const = default;
        };
        QString packId;
        QString name;
        QString maker;
        QString version;
        QString description;
        qint64 presetCount = 0;
        QStringList mixers;
        double purchasedAt = 0;
        std::optional<Download> download;
        bool operator==(const Pack&) const = default;

        // None when a required key is missing or holds another type.
        static std::optional<Pack> fromJson(const QJsonValue& value);
        QJsonObject toJson() const;
    };

    // A failure the user reads: the text (already translated) and the HTTP
    // status that caused it (0 when it did not come from an answer).
    struct AppError {
        QString message;
        int status = 0;
        bool operator==(const AppError&) const = default;
    };
    // Why a request gave no usable answer: an AppError, no answer at all
    // (transport), or an answer that did not decode.
    struct Failure {
        enum class Kind { app, transport, decoding };
        Kind kind = Kind::transport;
        AppError app;
    };
    using Reply = std::variant<QJsonObject, Failure>;
    using PacksReply = std::variant<std::vector<Pack>, Failure>;

    // What the account is built from (`live()` reads the environment).
    struct Config {
        std::optional<QUrl> base;             // none: no account server
        std::shared_ptr<TokenStore> store;    // required
        std::shared_ptr<AccountTransport> session; // none: the shared account session
        std::optional<QString> cachePath;     // none: nothing is cached
        QString deviceName;
        std::optional<double> pollInterval;   // seconds; none: the server's
        std::function<void(const QUrl&)> openURL;
        TaskTimer* timer = nullptr;           // sign-in sleeps; none: the event loop
        const Clock* clock = nullptr;         // sign-in deadline; none: the system clock
        std::function<QDateTime()> now;       // calendar time; none: the system's
    };

    // Every account token begins with this.
    static inline const QString tokenPrefix = QStringLiteral("dvl_");
    // Longest wait between two polls, whatever the server asks.
    static constexpr double maxPollInterval = 30.0;

    static OmbrettAccount& shared();
    // Builds the account from the process environment: in automated runs a
    // local fake server at most (DORVEL_ACCOUNT_BASE), a memory token store
    // and no cache; otherwise the vendor's address, the keychain and the
    // cache file in the application data folder.
    static std::unique_ptr<OmbrettAccount> live();

    explicit OmbrettAccount(Config config, QObject* parent = nullptr);
    ~OmbrettAccount() override;

    // Plain http to 127.0.0.1 or localhost (exact texts).
    static bool isLocal(const QUrl& url);
    // The computer's name as sent at sign-in: at most 80 characters.
    static QString clippedDeviceName(const QString& name);

    AccountPresetStore& presets() const { return *presets_; }

    // Observed fields.
    std::optional<qint64> accountId() const { return accountId_.get(); }
    std::optional<QString> email() const { return email_.get(); }
    std::optional<QString> googleName() const { return googleName_.get(); }
    std::optional<QString> nickname() const { return nickname_.get(); }
    std::optional<QString> linkCode() const { return linkCode_.get(); }
    bool starting() const { return starting_.get(); }
    std::optional<QUrl> verifyURL() const { return verifyURL_.get(); }
    std::optional<QString> error() const { return error_.get(); }
    bool offline() const { return offline_.get(); }
    std::optional<QDateTime> syncedAt() const { return syncedAt_.get(); }
    const std::vector<Pack>& myPacks() const { return myPacks_.get(); }
    bool packsLoading() const { return packsLoading_.get(); }
    std::optional<QDateTime> packsLoadedAt() const { return packsLoadedAt_.get(); }
    // Whether this computer is linked (the token itself is never handed out).
    bool signedIn() const { return token_.get().has_value(); }

    const QString& deviceName() const { return deviceName_; }
    const std::optional<QUrl>& base() const { return base_; }
    bool available() const { return base_.has_value(); }
    // The nickname, else the Google name, else the e-mail address.
    std::optional<QString> displayName() const;
    // Shows a web page to the user (the browser; a printed line in tests).
    void openURL(const QUrl& url) const;

    // Sign-in and requests.
    void startLink();
    void cancelLink();
    GuiTask<void> refresh();
    GuiTask<void> loadPacks();
    GuiTask<PacksReply> packs();
    GuiTask<void> signOut();

signals:
    // Some observed field changed (for owners outside an observation scope).
    void changed();

private:
    template<class T>
    void put(Observed<T>& field, T value)
    {
        if (field.set(std::move(value)))
            emit changed();
    }

    GuiTask<void> runLink(TaskToken token);
    GuiTask<Reply> post(const QString& path, QJsonObject body);
    GuiTask<Reply> get(const QString& path);
    GuiTask<Reply> send(AccountRequest request);
    AccountRequest request(const QString& path, const QString& method) const;
    QUrl address(const QString& path) const;

    void restoreCache();
    void saveCache() const;
    void clearLocal();
    void bindPresets();
    QDateTime now() const;
    double clockNow() const;

    Observed<std::optional<qint64>> accountId_;
    Observed<QUuid> accountSession_;
    std::unique_ptr<AccountPresetStore> presets_;
    Observed<std::optional<QString>> email_;
    Observed<std::optional<QString>> googleName_;
    Observed<std::optional<QString>> nickname_;
    Observed<std::optional<QString>> linkCode_;
    Observed<bool> starting_;
    Observed<std::optional<QUrl>> verifyURL_;
    Observed<std::optional<QString>> error_;
    Observed<bool> offline_;
    Observed<std::optional<QDateTime>> syncedAt_;
    Observed<std::vector<Pack>> myPacks_;
    Observed<bool> packsLoading_;
    Observed<std::optional<QDateTime>> packsLoadedAt_;
    const QString deviceName_;
    const std::optional<QUrl> base_;
    const std::shared_ptr<TokenStore> store_;
    const std::shared_ptr<AccountTransport> session_;
    const std::function<void(const QUrl&)> openURL_;
    const std::optional<QString> cachePath_;
    const std::optional<double> pollInterval_;
    Observed<std::optional<QString>> token_;
    std::optional<TaskToken> pollTask_;
    TaskTimer* const timer_;
    const Clock* const clock_;
    const std::function<QDateTime()> nowFn_;
};
