/*
 * Keeps one account's presets in step with a server and holds a copy in a cache file. bind()
 * chooses the account and session and loads the cache; refresh() then reads the server's document,
 * and mutate() reads it, applies a change and writes it back. Both run from startOperation()
 * through exchange() and keep() to endOperation(), with busy_ admitting one operation at a time.
 * generation_ is renewed at each change of account or session, and an operation compares the value
 * it started with, so a late answer leaves the new session's state alone.
 */
#include "presets/AccountPresetStore.h"

#include <QDir>
#include "runtime/RegularFile.h"
#include "runtime/FileReplace.h"

#include <QFile>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

// Merges several lambdas into one callable whose overloads std::visit picks by type, as describe()
// does for the kinds of failure.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The body of a write: the revision the change was made on, then the whole pack.
DorExpected<QByteArray, DorPresetPack::WriteError> uploadBody(qint64 revision, const DorPresetPack& pack)
{
    auto object = AccountPresetDocument::packObject(pack);
    if (!object)
        return object.error();
    // Joined as text so that the revision comes first and is printed with all its digits, as in
    // {"revision":7,"pack":{...}}.
    return QByteArray("{\"revision\":") + QByteArray::number(revision) + QByteArray(",\"pack\":")
        + QJsonDocument(object.value()).toJson(QJsonDocument::Compact) + QByteArray("}");
}

} // namespace

AccountPresetStore::AccountPresetStore(QString folder, std::shared_ptr<AccountTransport> transport, QObject* parent)
    : QObject(parent), generation_(QUuid::createUuid()), folder_(std::move(folder)), transport_(std::move(transport))
{
}

AccountPresetStore::~AccountPresetStore() = default;

// MARK: observed state

void AccountPresetStore::setOwnerId(std::optional<qint64> v)
{
    // These setters signal only a real change, and store the value first so that a slot already
    // reads the new state.
    if (ownerId_ == v)
        return;
    ownerId_ = v;
    emit ownerIdChanged();
}

void AccountPresetStore::setDocument(std::optional<AccountPresetDocument> v)
{
    if (document_ == v)
        return;
    document_ = std::move(v);
    emit documentChanged();
}

void AccountPresetStore::setBusy(bool v)
{
    if (busy_ == v)
        return;
    busy_ = v;
    emit busyChanged(v);
}

void AccountPresetStore::setError(std::optional<QString> v)
{
    if (error_ == v)
        return;
    error_ = std::move(v);
    emit errorChanged();
}

void AccountPresetStore::setOffline(bool v)
{
    if (offline_ == v)
        return;
    offline_ = v;
    emit offlineChanged(v);
}

// MARK: helpers

QString AccountPresetStore::cacheFilePath(qint64 ownerId) const
{
    return QDir(folder_).filePath(QStringLiteral("account-") + QString::number(ownerId) + QStringLiteral(".json"));
}

DorPresetPack AccountPresetStore::newAccountPack()
{
    // validate() accepts no other pack id, so a pack begun here has to carry this one.
    return DorPresetPack(accountPackId, QStringLiteral("내 프리셋"), QStringLiteral("Dorvel"),
                         QStringLiteral("1.0.0"), QStringLiteral("Ombrett 계정에 저장한 프리셋"), {});
}

QString AccountPresetStore::temporaryFolder()
{
    // Only makes up a fresh name on each call; no folder is created.
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("dorvel-account-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QString AccountPresetStore::describe(const Failure& failure)
{
    return std::visit(Overloaded{
                          [](StoreError e) { return storeErrorText(e); },
                          [](const TransportError& e) { return e.message; },
                          [](const DorPresetPack::ReadError& e) { return e.description(); },
                          [](const DorPresetPack::WriteError& e) { return e.description(); },
                      },
                      failure);
}

// MARK: binding and the cache file

void AccountPresetStore::bind(std::optional<qint64> ownerId, QUuid sessionId, RequestMaker request)
{
    // Replaced even when account and session are unchanged, so later requests use the newest maker
    // while the document and a running operation stay as they are.
    request_ = std::move(request);
    if (ownerId == ownerId_ && sessionId_ == sessionId)
        return;

    // Comes before the setters, whose signals may run other code: by then, operations of the
    // former session already count as stale.
    generation_ = QUuid::createUuid();
    sessionId_ = sessionId;
    setOwnerId(ownerId);
    setDocument(std::nullopt);
    setError(std::nullopt);
    setOffline(false);
    // An operation of the former session will not clear the flag, since endOperation() skips state
    // of another generation. Without this line the store could stay busy for good.
    setBusy(false);

    // Has to follow setOwnerId(), because validate() compares the cached document with ownerId_.
    if (ownerId && *ownerId >= 1)
        loadCache(*ownerId);
}

void AccountPresetStore::loadCache(qint64 ownerId)
{
    // Only an ordinary file: a FIFO in its place must not hold the sign-in.
    const RegularFile::Read file = RegularFile::read(cacheFilePath(ownerId), maxDocumentBytes);
    if (!file.ok())
        return;
    std::optional<AccountPresetDocument> doc = AccountPresetDocument::decode(file.bytes);
    // The owner written inside the file must match too; the file name alone proves nothing. A
    // value from validate() is a failure, so any of the three leaves the store without a document
    // and reports no error.
    if (!doc || doc->ownerId != ownerId || validate(*doc))
        return;
    setDocument(std::move(doc));
}

void AccountPresetStore::writeCache(const AccountPresetDocument& doc) const
{
    // Every failure here is ignored: the cache only speeds up the next start.
    auto bytes = doc.encode();
    if (!bytes)
        return;
    if (!QDir().mkpath(folder_))
        return;
    FileReplace::write(cacheFilePath(doc.ownerId), bytes.value(), 0600);
}

// MARK: validation and one exchange

std::optional<AccountPresetStore::Failure> AccountPresetStore::validate(const AccountPresetDocument& doc) const
{
    if (!ownerId_ || doc.ownerId != *ownerId_ || doc.revision < 0)
        return StoreError::invalid;
    // A document without a pack is valid; mutate() begins a new one when it meets it.
    if (!doc.pack)
        return std::nullopt;
    const DorPresetPack& pack = *doc.pack;
    if (pack.id != accountPackId || pack.presets.size() > maxPresets || pack.license)
        return StoreError::invalid;
    // The pack must survive the pack file's own writer and reader.
    auto bytes = pack.data();
    if (!bytes)
        return bytes.error();
    // decode() keeps whatever format name and version were written, so this is where a pack of a
    // newer version is refused, with the reader's own error.
    auto back = DorPresetPack::read(bytes.value(), true);
    if (!back)
        return back.error();
    return std::nullopt;
}

void AccountPresetStore::exchange(const QString& method, std::optional<QByteArray> body, QUuid g,
                                  std::function<void(DocumentResult)> next)
{
    // Checked before request_ is used, so that a body prepared for one session is not sent with
    // the request maker of another. Refusals call next at once, before exchange() returns.
    if (generation_ != g) {
        next(Failure(StoreError::sessionChanged));
        return;
    }
    if (!ownerId_ || !request_) {
        next(Failure(StoreError::loginRequired));
        return;
    }
    std::optional<AccountRequest> request = request_(method);
    if (!request) {
        next(Failure(StoreError::loginRequired));
        return;
    }
    // Set after the maker has run, so these values win over whatever it filled in.
    request->method = method;
    request->body = std::move(body);
    request->timeout = requestTimeout;
    request->reloadIgnoringCache = true;
    if (request->body)
        request->setHeader("Content-Type", "application/json");

    // The callbacks of refresh() and mutate() hold a plain this. They are reached only through
    // next, so this one check keeps them from running on a destroyed store; the caller's done is
    // then not called either.
    QPointer<AccountPresetStore> self(this);
    transport_->send(*request, [self, g, next = std::move(next)](AccountExchange outcome) {
        if (!self)
            return; // the store is gone; nobody is left to tell
        next(self->answered(std::move(outcome), g));
    });
}

AccountPresetStore::DocumentResult AccountPresetStore::answered(AccountExchange outcome, QUuid g) const
{
    if (const auto* transportError = std::get_if<TransportError>(&outcome))
        return Failure(*transportError);
    if (const auto* storeError = std::get_if<StoreError>(&outcome))
        return Failure(*storeError);
    const AccountResponse& response = std::get<AccountResponse>(outcome);

    // Comes before the status, so a 401 meant for a former session is not taken as a demand to
    // sign in to the present one.
    if (generation_ != g)
        return Failure(StoreError::sessionChanged);
    if (response.status < 200 || response.status > 299) {
        if (response.status == 409)
            return Failure(StoreError::conflict);
        if (response.status == 401)
            return Failure(StoreError::loginRequired);
        return Failure(StoreError::unavailable);
    }
    // The size is tested before parsing, so an oversized answer costs no decoding.
    if (response.body.size() > maxDocumentBytes)
        return Failure(StoreError::invalid);
    std::optional<AccountPresetDocument> doc = AccountPresetDocument::decode(response.body);
    if (!doc)
        return Failure(StoreError::invalid);
    if (auto failure = validate(*doc))
        return *failure;
    return *std::move(doc);
}

std::optional<AccountPresetStore::Failure> AccountPresetStore::keep(const AccountPresetDocument& doc, QUuid g)
{
    // Nothing may be stored for a former session, neither in the cache file nor in the document.
    if (generation_ != g)
        return StoreError::sessionChanged;
    if (auto failure = validate(doc))
        return failure;
    // Written before the document is set, so a slot on documentChanged() runs after the attempt to
    // write the cache.
    writeCache(doc);
    setDocument(doc);
    setError(std::nullopt);
    setOffline(false);
    return std::nullopt;
}

// MARK: operations

std::optional<AccountPresetStore::Failure> AccountPresetStore::startOperation(Done& done)
{
    // An empty result means that busy_ is now held, and every path of the caller must lead to
    // endOperation(). On a refusal done has already been told, so the caller just returns; error_
    // stays unchanged.
    std::optional<Failure> refused;
    if (busy_)
        refused = StoreError::busy;
    else if (!ownerId_)
        refused = StoreError::loginRequired;
    if (refused && done)
        done(refused);
    if (!refused)
        setBusy(true);
    return refused;
}

void AccountPresetStore::endOperation(QUuid g, const std::optional<Failure>& failure, const Done& done)
{
    if (generation_ == g) {
        if (failure) {
            setError(describe(*failure));
            // Set for each kind of failure, a conflict as much as a lost connection, until keep()
            // or bind() clears it.
            setOffline(true);
        }
        // Released before done runs, so that done can start the next operation itself.
        setBusy(false);
    }
    // Told even when the session has changed, since the caller still waits for an outcome.
    if (done)
        done(failure);
}

void AccountPresetStore::refresh(Done done)
{
    if (startOperation(done))
        return;
    const QUuid g = generation_;
    exchange(QStringLiteral("GET"), std::nullopt, g, [this, g, done](DocumentResult result) {
        // A good answer can still fail in keep(), so its result, not the exchange alone, decides
        // the outcome.
        const std::optional<Failure> failure = result ? keep(result.value(), g) : std::optional<Failure>(result.error());
        endOperation(g, failure, done);
    });
}

void AccountPresetStore::mutate(Change change, Done done)
{
    if (startOperation(done))
        return;
    const QUuid g = generation_;
    // Each change starts from a fresh read, not from document_, which may be old. The revision
    // read here goes back with the write, and a 409 answer to it is reported as a conflict.
    exchange(QStringLiteral("GET"), std::nullopt, g, [this, g, change, done](DocumentResult read) {
        if (!read) {
            endOperation(g, read.error(), done);
            return;
        }
        const AccountPresetDocument current = std::move(read).value();
        DorPresetPack pack = current.pack ? *current.pack : newAccountPack();
        // The change works on a copy, so a failure here leaves both server and document_
        // untouched.
        if (auto failure = change(pack)) {
            endOperation(g, failure, done);
            return;
        }
        if (pack.presets.size() > maxPresets) {
            endOperation(g, Failure(StoreError::invalid), done);
            return;
        }
        // Happens, for example, when the preset to remove is not there. keep() still renews the
        // cache and clears an earlier error. Without a pack on the server the write goes ahead,
        // even with an empty one.
        if (current.pack && *current.pack == pack) {
            endOperation(g, keep(current, g), done); // nothing to write
            return;
        }
        // The server answers revision + 1; at the largest revision there is none.
        if (current.revision == std::numeric_limits<qint64>::max()) {
            endOperation(g, Failure(StoreError::invalid), done);
            return;
        }
        auto body = uploadBody(current.revision, pack);
        if (!body) {
            endOperation(g, Failure(body.error()), done);
            return;
        }
        if (body.value().size() > maxUploadBytes) {
            endOperation(g, Failure(StoreError::invalid), done);
            return;
        }
        // Cannot overflow after the check above. With revision 7 read, the body carries 7 and the
        // answer must say 8.
        const qint64 expected = current.revision + 1;
        exchange(QStringLiteral("PUT"), body.value(), g,
                 [this, g, done, expected, pack = std::move(pack)](DocumentResult written) {
                     if (!written) {
                         endOperation(g, written.error(), done);
                         return;
                     }
                     const AccountPresetDocument& answer = written.value();
                     // The answer must hold exactly what was sent. On a mismatch document_ keeps
                     // its former value, although the server may have stored the write.
                     if (answer.revision != expected || !answer.pack || *answer.pack != pack) {
                         endOperation(g, Failure(StoreError::invalid), done);
                         return;
                     }
                     endOperation(g, keep(answer, g), done);
                 });
    });
}

void AccountPresetStore::save(const DorPreset& preset, Done done)
{
    mutate(
        [preset](DorPresetPack& pack) -> std::optional<Failure> {
            // A preset with the same id is replaced where it stands, so the order is kept; a new
            // one goes to the end. The lambda holds a copy because it runs only after the server's
            // first answer.
            auto it = std::find_if(pack.presets.begin(), pack.presets.end(),
                                   [&](const DorPreset& p) { return p.id == preset.id; });
            if (it != pack.presets.end())
                *it = preset;
            else
                pack.presets.push_back(preset);
            return std::nullopt;
        },
        std::move(done));
}

void AccountPresetStore::remove(const QString& presetId, Done done)
{
    mutate(
        [presetId](DorPresetPack& pack) -> std::optional<Failure> {
            // An unknown id is no failure: the pack stays equal to the one read, and mutate() then
            // skips the write.
            std::erase_if(pack.presets, [&](const DorPreset& p) { return p.id == presetId; });
            return std::nullopt;
        },
        std::move(done));
}

void AccountPresetStore::importPresets(const std::vector<DorPreset>& presets, Done done)
{
    mutate(
        [presets](DorPresetPack& pack) -> std::optional<Failure> {
            for (const DorPreset& given : presets) {
                // Presets added earlier in this loop are searched too, so an identical repeat
                // within the given list is added once.
                auto it = std::find_if(pack.presets.begin(), pack.presets.end(),
                                       [&](const DorPreset& p) { return p.id == given.id; });
                if (it == pack.presets.end())
                    pack.presets.push_back(given);
                else if (!(*it == given))
                    return StoreError::conflict;
            }
            return std::nullopt;
        },
        std::move(done));
}
