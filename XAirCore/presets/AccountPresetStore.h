#pragma once

#include "presets/AccountPresetDocument.h"
#include "presets/AccountTransport.h"
#include "presets/DorPreset.h"
#include "presets/DorPresetPack.h"
#include "presets/StoreError.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Keeps the user's own presets in the maker's online account: one document per
// account holding one pack ("local.my-presets"). It downloads the document,
// caches it per account in `folder` so the presets show before and without the
// network, and writes changes with a revision test so that two computers on the
// same account cannot overwrite each other unnoticed.
//
// Lives on the GUI thread. Knows nothing of sign-in or tokens: the account binds
// it to an owner, a sign-in session and a request maker whenever the sign-in
// changes. A binding is identified by `generation`; whatever an operation learns
// after a rebinding is dropped (`sessionChanged`) and touches nothing.
class AccountPresetStore final : public QObject {
    Q_OBJECT
public:
    using StoreError = ::StoreError;
    // A failure: the store's own, the transport's, or the pack reader's and
    // writer's (passed on unchanged from validation).
    using Failure = std::variant<StoreError, TransportError, DorPresetPack::ReadError, DorPresetPack::WriteError>;
    // Called once when an operation ends: none on success.
    using Done = std::function<void(const std::optional<Failure>&)>;
    // From an HTTP method name to an authorised request for the preset document;
    // none when there is nobody to ask for (signed out, no token).
    using RequestMaker = std::function<std::optional<AccountRequest>(const QString& method)>;

    static constexpr qint64 maxDocumentBytes = 1'050'000; // what is read (answer or cache file)
    static constexpr qint64 maxUploadBytes = 1'048'576;   // what is written
    static constexpr std::size_t maxPresets = 500;
    static constexpr std::chrono::milliseconds requestTimeout{20000};
    static inline const QString accountPackId = QStringLiteral("local.my-presets");

    // `folder` need not exist; it is made at the first cache write.
    AccountPresetStore(QString folder, std::shared_ptr<AccountTransport> transport, QObject* parent = nullptr);
    ~AccountPresetStore() override;

    // Stores the request maker every time; rebinds (resets the state and loads
    // the owner's cache file) when the owner or the session differs.
    void bind(std::optional<qint64> ownerId, QUuid sessionId, RequestMaker request);

    // Fetches the account's document and makes it `document`.
    void refresh(Done done = {});
    // Puts the preset into the account pack (replacing the one with its id, in
    // place) and writes the pack.
    void save(const DorPreset& preset, Done done = {});
    // Removes every preset with the id and writes the pack.
    void remove(const QString& presetId, Done done = {});
    // Adds the presets the account pack lacks; a different preset under a known
    // id is a conflict and nothing is written.
    void importPresets(const std::vector<DorPreset>& presets, Done done = {});

    // Observed state; each signal fires only when its value really changes.
    const std::optional<qint64>& ownerId() const { return ownerId_; }
    const std::optional<AccountPresetDocument>& document() const { return document_; }
    bool busy() const { return busy_; }
    const std::optional<QString>& error() const { return error_; }
    bool offline() const { return offline_; }

    QUuid generation() const { return generation_; }
    const std::optional<QUuid>& sessionId() const { return sessionId_; }
    const QString& folder() const { return folder_; }

    // "account-<owner>.json" directly in `folder`.
    QString cacheFilePath(qint64 ownerId) const;
    // What a write starts from when the account has no pack yet.
    static DorPresetPack newAccountPack();
    // A fresh folder in the system's temporary directory, for an account that
    // has no cache location of its own.
    static QString temporaryFolder();
    // The user text of a failure.
    static QString describe(const Failure& failure);

signals:
    void ownerIdChanged();
    void documentChanged();
    void busyChanged(bool busy);
    void errorChanged();
    void offlineChanged(bool offline);

private:
    using Change = std::function<std::optional<Failure>(DorPresetPack&)>;
    using DocumentResult = DorExpected<AccountPresetDocument, Failure>;

    void setOwnerId(std::optional<qint64> v);
    void setDocument(std::optional<AccountPresetDocument> v);
    void setBusy(bool v);
    void setError(std::optional<QString> v);
    void setOffline(bool v);

    void loadCache(qint64 ownerId);
    void writeCache(const AccountPresetDocument& doc) const;
    std::optional<Failure> validate(const AccountPresetDocument& doc) const;
    void exchange(const QString& method, std::optional<QByteArray> body, QUuid g,
                  std::function<void(DocumentResult)> next);
    DocumentResult answered(AccountExchange outcome, QUuid g) const;
    std::optional<Failure> keep(const AccountPresetDocument& doc, QUuid g);
    std::optional<Failure> startOperation(Done& done);
    void endOperation(QUuid g, const std::optional<Failure>& failure, const Done& done);
    void mutate(Change change, Done done);

    std::optional<qint64> ownerId_;
    std::optional<AccountPresetDocument> document_;
    bool busy_ = false;
    std::optional<QString> error_;
    bool offline_ = false;
    QUuid generation_;
    std::optional<QUuid> sessionId_;
    RequestMaker request_;
    const QString folder_;
    const std::shared_ptr<AccountTransport> transport_;
};
