/*
 * Builds the account from its environment, holds its observed state and keeps a copy of part of
 * that state on disk between runs. live() fills a Config; the constructor then reads the token,
 * restores the cache and binds the preset store. The token gates the rest: without it the cache is
 * not restored, a saved cache holds no account data, and the preset store is bound to no owner.
 * clearLocal() takes the object back to the signed-out state and saves that too. After
 * construction the observed fields are changed here through put(), which emits changed() when a
 * value really differs.
 */
#include "account/OmbrettAccount.h"

#include "account/BuildInfo.h"
#include "account/JsonInteger.h"
#include "console/Human.h"
#include "environment/AutomatedRun.h"
#include "l10n/L10n.h"
#include "presets/AccountPresetStore.h"
#include "presets/NetworkAccountTransport.h"
#include "runtime/Clock.h"
#include "runtime/RegularFile.h"
#include "runtime/FileReplace.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimeZone>

#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Dates in the cache are seconds since 2001-01-01 00:00:00 UTC.
constexpr qint64 cacheEpochOffset = 978307200; // 2001-01-01 in Unix seconds

// Milliseconds survive as the fraction: one and a half seconds after the cache's epoch is
// 978307201500 ms in Unix time, which gives 978307201.5 - 978307200 = 1.5.
double cacheSeconds(const QDateTime& t)
{
    return double(t.toMSecsSinceEpoch()) / 1000.0 - double(cacheEpochOffset);
}

// The inverse of cacheSeconds(): 1.5 becomes 978307201500 ms again. It rounds because the sum in
// floating point can land just below the saved millisecond, and plain truncation would then lose
// one.
QDateTime cacheDate(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + double(cacheEpochOffset)) * 1000.0)),
                                          Qt::UTC);
}

// Gives none both for a missing key and for a value that is not text. A caller that must tell the
// two apart checks the value itself, as restoreCache() does.
std::optional<QString> accountString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

// A JSON number that is a whole number within the 53-bit exact range.
std::shared_ptr<AccountTransport> sharedAccountSession()
{
    // One transport for all account traffic: no disk cache, manual redirects
    // that never carry the token to another host or down to plain http.
    static std::shared_ptr<NetworkAccountTransport> session = std::make_shared<NetworkAccountTransport>();
    return session;
}

QString applicationDataFolder()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Falls back to the usual per-user data folder under the home directory when Qt names no
    // location.
    if (data.isEmpty())
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("Dorvel"));
}

} // namespace

// MARK: Pack

std::optional<OmbrettAccount::Pack> OmbrettAccount::Pack::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Pack p;
    const auto packId = accountString(o, QStringLiteral("packId"));
    const auto name = accountString(o, QStringLiteral("name"));
    const auto maker = accountString(o, QStringLiteral("maker"));
    const auto version = accountString(o, QStringLiteral("version"));
    const auto description = accountString(o, QStringLiteral("description"));
    const auto presetCount = jsonInteger(o.value(QStringLiteral("presetCount")));
    const QJsonValue mixers = o.value(QStringLiteral("mixers"));
    const QJsonValue purchasedAt = o.value(QStringLiteral("purchasedAt"));
    // All of these keys are required, and a wrong type counts as missing. Nothing is replaced by a
    // default, so a pack that parses is complete.
    if (!packId || !name || !maker || !version || !description || !presetCount || !mixers.isArray()
        || !purchasedAt.isDouble())
        return std::nullopt;
    p.packId = *packId;
    p.name = *name;
    p.maker = *maker;
    p.version = *version;
    p.description = *description;
    p.presetCount = *presetCount;
    // One entry that is not text refuses the whole pack; skipping it would show a list of mixers
    // that is quietly too short.
    for (const QJsonValue& m : mixers.toArray()) {
        if (!m.isString())
            return std::nullopt;
        p.mixers << m.toString();
    }
    p.purchasedAt = purchasedAt.toDouble();
    // The download is optional as a whole, but once present it must be well formed: it needs a
    // url, while size and sha256 may be absent or null. A size of 1.5 is refused by jsonInteger()
    // and takes the whole pack with it.
    if (o.contains(QStringLiteral("download"))) {
        const QJsonValue dv = o.value(QStringLiteral("download"));
        if (dv.isNull()) // an explicit null reads as absent
            return p;
        if (!dv.isObject())
            return std::nullopt;
        const QJsonObject d = dv.toObject();
        const auto url = accountString(d, QStringLiteral("url"));
        if (!url)
            return std::nullopt;
        Download download { *url, std::nullopt, std::nullopt };
        const QJsonValue size = d.value(QStringLiteral("size"));
        if (!size.isUndefined() && !size.isNull()) {
            download.size = jsonInteger(size);
            if (!download.size)
                return std::nullopt;
        }
        const QJsonValue sha = d.value(QStringLiteral("sha256"));
        if (!sha.isUndefined() && !sha.isNull()) {
            if (!sha.isString())
                return std::nullopt;
            download.sha256 = sha.toString();
        }
        p.download = download;
    }
    return p;
}

// Writes the keys that fromJson() requires, so the two must change together or cached packs stop
// loading. Unset optional values are left out, which fromJson() reads back as unset. The count
// goes through a double, which is exact for any value jsonInteger() accepted.
QJsonObject OmbrettAccount::Pack::toJson() const
{
    QJsonObject o {
        { QStringLiteral("packId"), packId },
        { QStringLiteral("name"), name },
        { QStringLiteral("maker"), maker },
        { QStringLiteral("version"), version },
        { QStringLiteral("description"), description },
        { QStringLiteral("presetCount"), double(presetCount) },
        { QStringLiteral("mixers"), QJsonArray::fromStringList(mixers) },
        { QStringLiteral("purchasedAt"), purchasedAt },
    };
    if (download) {
        QJsonObject d { { QStringLiteral("url"), download->url } };
        if (download->size)
            d.insert(QStringLiteral("size"), double(*download->size));
        if (download->sha256)
            d.insert(QStringLiteral("sha256"), *download->sha256);
        o.insert(QStringLiteral("download"), d);
    }
    return o;
}

// MARK: Construction

OmbrettAccount& OmbrettAccount::shared()
{
    // Ownership is released and the object is never deleted, so references to it stay valid until
    // the process ends and its destructor does not run at exit.
    static OmbrettAccount* account = live().release();
    return *account;
}

std::unique_ptr<OmbrettAccount> OmbrettAccount::live()
{
    Config c;
    if (AutomatedRun::active()) {
        // A test run talks to a plain-http fake server on this machine at
        // most, keeps the token in memory and caches nothing.
        const QString env = qEnvironmentVariable("DORVEL_ACCOUNT_BASE");
        // The base stays unset, and available() false, unless the variable holds a valid address
        // that isLocal() accepts; https is refused even for localhost. StrictMode makes malformed
        // text invalid instead of letting Qt repair it.
        const QUrl url(env, QUrl::StrictMode);
        if (!env.isEmpty() && url.isValid() && isLocal(url))
            c.base = url;
        c.store = std::make_shared<MemoryTokenStore>();
        c.deviceName = L10n::text(QStringLiteral("Dorvel 시험 컴퓨터"));
        c.pollInterval = 0.3;
        c.openURL = [](const QUrl& url) {
            const QString line = L10n::text(QStringLiteral("[계정 시험] 브라우저 대신: {0}"),
                                            url.toString(QUrl::FullyEncoded));
            std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
            std::fflush(stdout);
        };
    } else {
        const QString folder = applicationDataFolder();
        // The folder has to exist before saveCache() puts the cache file there.
        QDir().mkpath(folder);
        c.base = BuildInfo::vendorUrl(QStringLiteral("/"));
        c.store = std::make_shared<KeychainTokenStore>();
        c.cachePath = QDir(folder).filePath(QStringLiteral("ombrett-account.json"));
        const QString host = QSysInfo::machineHostName();
        c.deviceName = host.isEmpty() ? QStringLiteral("Linux") : host;
        c.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    return std::make_unique<OmbrettAccount>(std::move(c));
}

// Members are initialised in the order the header declares them, not the order written here.
// presets_ therefore comes before session_ and cachePath_ and must read the config, not those
// members. Without a configured session both places get the same shared transport. With a cache
// path the presets live beside the cache file, in a folder named "AccountPresets"; without one
// they go to a temporary folder.
OmbrettAccount::OmbrettAccount(Config config, QObject* parent)
    : QObject(parent)
    , accountSession_(QUuid::createUuid())
    , presets_(std::make_unique<AccountPresetStore>(
          config.cachePath ? QFileInfo(*config.cachePath).dir().filePath(QStringLiteral("AccountPresets"))
                           : AccountPresetStore::temporaryFolder(),
          config.session ? config.session : sharedAccountSession()))
    , deviceName_(clippedDeviceName(config.deviceName))
    , base_(config.base)
    , store_(config.store ? config.store : std::make_shared<MemoryTokenStore>())
    , session_(config.session ? config.session : sharedAccountSession())
    , openURL_(std::move(config.openURL))
    , cachePath_(config.cachePath)
    , pollInterval_(config.pollInterval)
    , timer_(config.timer)
    , clock_(config.clock)
    , nowFn_(std::move(config.now))
{
    // Without an account server the stored token is not even looked at.
    if (available())
        token_.set(store_->read());
    // The order matters: restoreCache() does nothing until the token is set, and bindPresets()
    // takes its owner from the account id the cache may have brought back.
    restoreCache();
    bindPresets();
}

OmbrettAccount::~OmbrettAccount()
{
    // A sign-in still sleeping ends at its next wake without touching us.
    if (pollTask_)
        pollTask_->cancel();
}

bool OmbrettAccount::isLocal(const QUrl& url)
{
    // Both texts are compared whole, so a longer host name that merely begins with "localhost"
    // fails. The port is not looked at.
    const QString host = url.host(QUrl::FullyEncoded);
    return url.scheme() == QLatin1String("http")
        && (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost"));
}

QString OmbrettAccount::clippedDeviceName(const QString& name)
{
    constexpr int maxCharacters = 80;
    return Human::leftGraphemes(name, maxCharacters);
}

std::optional<QString> OmbrettAccount::displayName() const
{
    // Falls through only when a field is unset; an empty text counts as set and is returned.
    if (auto n = nickname())
        return n;
    if (auto g = googleName())
        return g;
    return email();
}

void OmbrettAccount::openURL(const QUrl& url) const
{
    // Does nothing when no opener was configured, since calling an empty std::function throws.
    if (openURL_)
        openURL_(url);
}

QDateTime OmbrettAccount::now() const
{
    return nowFn_ ? nowFn_() : QDateTime::currentDateTimeUtc();
}

double OmbrettAccount::clockNow() const
{
    return clock_ ? clock_->now() : SystemClock::shared().now();
}

// MARK: Cache

void OmbrettAccount::restoreCache()
{
    // Without a token the file is ignored, so a name or pack list from an earlier sign-in is not
    // shown on a computer that is not linked.
    if (!token_.peek() || !cachePath_)
        return;
    // Only an ordinary file of bounded size is read: a FIFO or a device put
    // there must not hold the window before it appears.
    constexpr qint64 maxCacheBytes = 4 * 1024 * 1024;
    const RegularFile::Read file = RegularFile::read(*cachePath_, maxCacheBytes);
    if (!file.ok())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.bytes);
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QJsonValue packsValue = o.value(QStringLiteral("packs"));
    if (!packsValue.isArray())
        return;
    // Everything is parsed and checked before the first put() below. A file refused at any point
    // leaves the fields as they were, never half restored.
    std::vector<Pack> packs;
    for (const QJsonValue& v : packsValue.toArray()) {
        auto p = Pack::fromJson(v);
        if (!p)
            return; // one bad pack spoils the whole cache
        packs.push_back(std::move(*p));
    }
    // jsonInteger() gives none for a missing id as well as for a bad one, so the undefined check
    // separates them. A missing id is accepted, while 1.5, a text or an explicit null refuses the
    // file.
    const QJsonValue idValue = o.value(QStringLiteral("accountId"));
    const std::optional<qint64> id = jsonInteger(idValue);
    if (!idValue.isUndefined() && !id)
        return;
    const QJsonValue synced = o.value(QStringLiteral("syncedAt"));
    if (!synced.isUndefined() && !synced.isDouble())
        return;
    for (const char* key : { "email", "googleName", "nickname" }) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isString())
            return;
    }
    put(accountId_, id);
    put(email_, accountString(o, QStringLiteral("email")));
    put(googleName_, accountString(o, QStringLiteral("googleName")));
    put(nickname_, accountString(o, QStringLiteral("nickname")));
    put(syncedAt_, synced.isDouble() ? std::optional(cacheDate(synced.toDouble())) : std::nullopt);
    put(myPacks_, std::move(packs));
}

void OmbrettAccount::saveCache() const
{
    if (!cachePath_)
        return;
    QJsonObject o;
    QJsonArray packs;
    // When signed out, the object holds nothing but an empty "packs" list. Saving it replaces the
    // personal data of an earlier sign-in instead of leaving it on disk.
    if (token_.peek()) {
        if (const auto& id = accountId_.peek())
            o.insert(QStringLiteral("accountId"), double(*id));
        if (const auto& v = email_.peek())
            o.insert(QStringLiteral("email"), *v);
        if (const auto& v = googleName_.peek())
            o.insert(QStringLiteral("googleName"), *v);
        if (const auto& v = nickname_.peek())
            o.insert(QStringLiteral("nickname"), *v);
        if (const auto& v = syncedAt_.peek())
            o.insert(QStringLiteral("syncedAt"), cacheSeconds(*v));
        for (const Pack& p : myPacks_.peek())
            packs.append(p.toJson());
    }
    // Inserted even when empty, because restoreCache() refuses a file without this array.
    o.insert(QStringLiteral("packs"), packs);
    // The account's e-mail address and name are the user's own: owner-only.
    FileReplace::write(*cachePath_, QJsonDocument(o).toJson(QJsonDocument::Compact), 0600);
}

void OmbrettAccount::clearLocal()
{
    // The stored token is removed first, then the one in memory. Each put() may emit changed() at
    // once, so listeners run while later fields still hold old values; as the token is cleared
    // before the others, they already find signedIn() false.
    store_->remove();
    put(token_, std::optional<QString>());
    put(accountSession_, QUuid::createUuid());
    put(accountId_, std::optional<qint64>());
    // Must follow the three changes above: the preset store is then bound to no owner under the
    // new session id, not to the account being left.
    bindPresets();
    put(email_, std::optional<QString>());
    put(googleName_, std::optional<QString>());
    put(nickname_, std::optional<QString>());
    put(syncedAt_, std::optional<QDateTime>());
    put(offline_, false);
    put(myPacks_, std::vector<Pack>());
    put(packsLoadedAt_, std::optional<QDateTime>());
    // Comes last and relies on the cleared token, which makes saveCache() write the empty form.
    saveCache();
}

void OmbrettAccount::bindPresets()
{
    // An account id counts as owner only together with a token. With a token but no id yet, the
    // owner is also none.
    const std::optional<qint64> owner = token_.peek() ? accountId_.peek() : std::nullopt;
    // The callback is handed to another object and may be kept, so it holds the account weakly. A
    // call after the account is gone finds a null pointer and gives no request.
    QPointer<OmbrettAccount> self(this);
    presets_->bind(owner, accountSession_.peek(), [self](const QString& method) -> std::optional<AccountRequest> {
        // The token is read at every call: after sign-out this gives none.
        if (!self || !self->base_ || !self->token_.peek())
            return std::nullopt;
        return presetDocumentRequest(*self->base_, *self->token_.peek(), method);
    });
}
