/*
 * Fetches a JSON manifest, compares its release with the running build and C library, and
 * publishes the outcome as a phase. start() arms timers whose ticks pass through fired() to a
 * quiet check(), while the settings button calls check() directly. The reply's handler stores the
 * time and the release before it sets the final phase, so a listener told of an offer finds its
 * details in place. Values from outside, such as the clock, timer, network and build information,
 * are taken from config_ first and from the real source when it has none. The static functions
 * keep no state of the updater and decide from their arguments and program-wide values.
 */
#include "updater/Updater.h"

#include "account/AppEdition.h"
#include "account/BuildInfo.h"
#include "account/JsonInteger.h"
#include "assistant/AIAssistant.h"
#include "environment/AutomatedRun.h"
#include "environment/OfflineControl.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "state/StateCommands.h"
#include "updater/DevicePing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>

#include <gnu/libc-version.h>

#include <cmath>

namespace {

const QString autoCheckKey = QStringLiteral("autoUpdateCheck");
constexpr double firstCheckDelay = 8;
constexpr double checkInterval = 21600;

// An optional text key: absent (or null) is fine, another type is not.
bool optionalText(const QJsonObject& o, const char* key, std::optional<QString>& out)
{
    // False means the whole release is refused, not just this key. An absent key leaves `out` as
    // it was.
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

} // namespace

// MARK: Data

std::optional<Updater::Release> Updater::Release::fromJson(const QJsonValue& value)
{
    // One bad key refuses the release as a whole, so callers never see a half-read one. Unknown
    // keys are ignored, which lets a manifest gain keys without breaking this reader.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Release r;
    const QJsonValue version = o.value(QStringLiteral("version"));
    const QJsonValue url = o.value(QStringLiteral("url"));
    const QJsonValue sha = o.value(QStringLiteral("sha256"));
    const auto build = jsonInteger(o.value(QStringLiteral("build")));
    if (!version.isString() || !url.isString() || !sha.isString() || !build)
        return std::nullopt;
    r.version = version.toString();
    r.url = url.toString();
    r.sha256 = sha.toString();
    r.build = *build;
    if (!optionalText(o, "dmg", r.dmg) || !optionalText(o, "minOS", r.minOS) || !optionalText(o, "sig", r.sig))
        return std::nullopt;
    const QJsonValue size = o.value(QStringLiteral("size"));
    // An absent size is fine, but one that jsonInteger() cannot read refuses the release rather
    // than passing as "no size".
    if (!size.isUndefined() && !size.isNull()) {
        r.size = jsonInteger(size);
        if (!r.size)
            return std::nullopt;
    }
    const QJsonValue notes = o.value(QStringLiteral("notes"));
    if (!notes.isUndefined() && !notes.isNull()) {
        if (!notes.isArray())
            return std::nullopt;
        // An empty array gives an empty list, which is distinct from no notes at all; a single
        // entry that is not text refuses the release.
        QStringList lines;
        for (const QJsonValue& n : notes.toArray()) {
            if (!n.isString())
                return std::nullopt;
            lines << n.toString();
        }
        r.notes = lines;
    }
    return r;
}

// Absent optional keys are left out rather than written as null. Build and size go out as doubles,
// which hold whole numbers exactly up to 2^53.
QJsonObject Updater::Release::toJson() const
{
    QJsonObject o { { QStringLiteral("version"), version },
                    { QStringLiteral("build"), double(build) },
                    { QStringLiteral("url"), url },
                    { QStringLiteral("sha256"), sha256 } };
    if (dmg)
        o.insert(QStringLiteral("dmg"), *dmg);
    if (size)
        o.insert(QStringLiteral("size"), double(*size));
    if (notes)
        o.insert(QStringLiteral("notes"), QJsonArray::fromStringList(*notes));
    if (minOS)
        o.insert(QStringLiteral("minOS"), *minOS);
    if (sig)
        o.insert(QStringLiteral("sig"), *sig);
    return o;
}

std::optional<Updater::Manifest> Updater::Manifest::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    // A readable manifest without a "linux" release is a valid answer and ends in upToDate. A
    // malformed release returns none instead, which check() treats as a failure.
    const QJsonValue linux = doc.object().value(QStringLiteral("linux"));
    if (linux.isUndefined() || linux.isNull())
        return Manifest {};
    auto release = Release::fromJson(linux);
    if (!release)
        return std::nullopt;
    return Manifest { std::move(release) };
}

// MARK: Construction

Updater& Updater::shared()
{
    // Created on first use and never deleted, so its destructor does not run during program exit.
    static Updater* updater = new Updater();
    return *updater;
}

Updater::Updater() : Updater(Config {}) {}

// Members are initialised in the order of their declaration, so config_ must stay declared ahead
// of network_ and os_, which read it. A manager made here belongs to this object; one from the
// config stays with its owner.
Updater::Updater(Config config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , network_(config_.network ? config_.network : new QNetworkAccessManager(this))
    , os_(config_.os ? *config_.os : runningOS())
{
    QSettings fallback;
    QSettings& settings = config_.settings ? *config_.settings : fallback;
    const QVariant stored = settings.value(autoCheckKey);
    // Only a stored Boolean counts; anything else leaves checks on.
    autoCheck_.set(stored.typeId() == QMetaType::Bool ? stored.toBool() : true);
}

Updater::~Updater() = default;

void Updater::setAutoCheck(bool v)
{
    put(autoCheck_, v);
    if (config_.settings) {
        config_.settings->setValue(autoCheckKey, v);
    } else {
        QSettings settings;
        settings.setValue(autoCheckKey, v);
    }
}

bool Updater::automated() const
{
    return config_.automated ? config_.automated() : AutomatedRun::active();
}

QVariantMap Updater::info() const
{
    return config_.info ? *config_.info : BuildInfo::mainInfo();
}

QString Updater::currentVersion() const
{
    // A missing or non-text version reads as "0". Likewise a missing build number reads as 0, so
    // any release with a positive build counts as newer.
    const QVariant v = info().value(QStringLiteral("CFBundleShortVersionString"));
    return v.typeId() == QMetaType::QString ? v.toString() : QStringLiteral("0");
}

qint64 Updater::currentBuild() const
{
    return buildNumber(info().value(QStringLiteral("CFBundleVersion")));
}

// Read anew at each call. An address needs both scheme and host: "localhost:8080/latest.json" is
// refused because "localhost" is parsed as the scheme and no host remains. check() then uses the
// default manifest.
std::optional<QUrl> Updater::envURL() const
{
    const std::optional<QString> text = config_.environment
        ? config_.environment("DORVEL_UPDATE_URL")
        : (qEnvironmentVariableIsSet("DORVEL_UPDATE_URL") ? std::optional(qEnvironmentVariable("DORVEL_UPDATE_URL"))
                                                          : std::nullopt);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QByteArray Updater::userAgent() const
{
    return "Dorvel/" + currentVersion().toUtf8() + " (" + QByteArray::number(currentBuild()) + ")";
}

QUrl Updater::defaultManifest()
{
    return BuildInfo::vendorUrl(QStringLiteral("/dorvel/latest.json"));
}

qint64 Updater::buildNumber(const QVariant& value)
{
    // Only text counts; a numeric variant gives 0. "13" and "+13" give 13, while "1.3" and a
    // number too large for 64 bits give 0.
    if (value.typeId() != QMetaType::QString)
        return 0;
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = value.toString();
    if (!form.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : 0;
}

Updater::OSVersion Updater::runningOS()
{
    // The C library reports text such as "2.36", which has no third part; value(2) then yields an
    // empty string and patch becomes 0.
    const QStringList parts = QString::fromLatin1(gnu_get_libc_version()).split(QLatin1Char('.'));
    OSVersion v;
    v.major = parts.value(0).toLongLong();
    v.minor = parts.value(1).toLongLong();
    v.patch = parts.value(2).toLongLong();
    return v;
}

// Compares number by number, not as text: a need of "2.4" is {2, 4, 0}, and a system at {2, 36, 0}
// meets it although "36" sorts before "4" as text. Missing parts count as 0, parts after the third
// are ignored, and a part that is not a number counts as 0.
bool Updater::osSupports(const std::optional<QString>& minOS, const OSVersion& os)
{
    if (!minOS || minOS->isEmpty())
        return true;
    qint64 need[3] = { 0, 0, 0 };
    int i = 0;
    for (const QString& piece : minOS->split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (i == 3)
            break;
        need[i++] = buildNumber(piece);
    }
    const qint64 have[3] = { os.major, os.minor, os.patch };
    return !std::lexicographical_compare(have, have + 3, need, need + 3);
}

// MARK: Schedule and check

void Updater::start()
{
    // Only a call that really arms the timers sets started_. A refused call leaves it false, so
    // start() can be called again later.
    if (started_)
        return;
    if (automated())
        return;
    if (!AppEdition::isPublic(info()) && !envURL())
        return;
    started_ = true;
    TaskTimer& timer = config_.timer ? *config_.timer : TaskTimer::qt();
    // The timer may outlive this object, so its callbacks hold a QPointer and do nothing once the
    // updater is gone.
    QPointer<Updater> self(this);
    timer.after(firstCheckDelay, [self] {
        if (self)
            self->fired();
    });
    // Both delays count from now: checks come due at about 8 s, 21600 s and 43200 s, not 6 hours
    // after the first one.
    scheduleEvery(checkInterval);
}

void Updater::scheduleEvery(double seconds)
{
    TaskTimer& timer = config_.timer ? *config_.timer : TaskTimer::qt();
    QPointer<Updater> self(this);
    timer.after(seconds, [self, seconds] {
        if (!self)
            return;
        // The next tick is armed before the check runs, so the chain goes on whatever the check
        // does.
        self->scheduleEvery(seconds);
        self->fired();
    });
}

void Updater::fired()
{
    // The switch is read at each tick. Turning it off leaves the timers running, and turning it on
    // again takes effect at the next tick without another start().
    if (autoCheck_.peek())
        check(true);
}

void Updater::check(bool quiet)
{
    if (automated())
        return;
    // A running download or install owns the phase; a scheduled check must not overwrite its
    // progress with "checking".
    const Phase::Kind now = phase_.peek().kind;
    if (now == Phase::Kind::downloading || now == Phase::Kind::installing)
        return;
    put(phase_, Phase::of(Phase::Kind::checking));

    QNetworkRequest request(envURL().value_or(defaultManifest()));
    // A cached manifest could hide a new release, so the cache is neither read nor written.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(15000);
    request.setRawHeader("User-Agent", userAgent());
    QNetworkReply* reply = network_->get(request);
    // With `this` as context the handler is dropped if the updater is destroyed first. The reply
    // is still emitting its signal here, hence deleteLater() rather than delete.
    connect(reply, &QNetworkReply::finished, this, [this, reply, quiet] {
        reply->deleteLater();
        constexpr qint64 maxManifestBytes = 1024 * 1024;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        std::optional<QString> failure;
        std::optional<Manifest> manifest;
        // The status is tested before the error because Qt also reports an error for answers such
        // as 404, which would otherwise be shown as a connection problem. No status means no HTTP
        // answer came; a 200 whose transfer broke off falls to the second case.
        if (status.isValid() && status.toInt() != 200) {
            failure = L10n::text(QStringLiteral("업데이트 정보를 못 받았어요"));
        } else if (!status.isValid() || reply->error() != QNetworkReply::NoError) {
            failure = L10n::text(QStringLiteral("인터넷 연결을 확인해 주세요"));
        } else {
            // Asking for one byte more than the limit tells a full-size body from an oversized
            // one: 1048576 bytes are decoded, 1048577 are not and end as a failure.
            const QByteArray body = reply->read(maxManifestBytes + 1);
            if (body.size() <= maxManifestBytes)
                manifest = Manifest::decode(body);
            if (!manifest)
                failure = L10n::text(QStringLiteral("인터넷 연결을 확인해 주세요"));
        }
        // Failure leaves latest_ and checkedAt_ from the last good check untouched, so an earlier
        // offer can still be installed from the settings.
        if (failure) {
            put(phase_, quiet ? Phase::of(Phase::Kind::idle) : Phase::failed(*failure));
            return;
        }
        // put() emits changed() for each field that changes, so phase_ goes last: a view that sees
        // "available" must already find the matching release.
        put(checkedAt_, std::optional<QDateTime>(config_.now ? config_.now() : QDateTime::currentDateTimeUtc()));
        put(latest_, manifest->release);
        const std::optional<Release>& r = manifest->release;
        // upToDate also covers a manifest without a release and a newer build that needs a later C
        // library. Build numbers decide, not version texts: with 13 running, 13 is up to date and
        // 14 is an offer.
        if (!r || currentBuild() >= r->build || !osSupports(r->minOS, os_))
            put(phase_, Phase::of(Phase::Kind::upToDate));
        else
            put(phase_, Phase::of(Phase::Kind::available));
    });
}

void Updater::fail(const QString& message)
{
    put(phase_, Phase::failed(message));
}

// MARK: Refusal

std::optional<QString> Updater::reason(MixerModel& model, AIAssistant* ai, FeedbackCore* fb, OfflineControl* offline,
                                       bool full)
{
    // The assistant is busy while it runs, and also while an applied change waits for its check or
    // an unapplied one has a wait type set.
    bool aiBusy = false;
    if (ai) {
        aiBusy = ai->running();
        for (const auto& p : ai->pending()) {
            if ((p.applied && p.check == AICheck::waiting) || (!p.applied && p.waitType))
                aiBusy = true;
        }
    }
    // Changes are counted only for a full test with an offline document that has a port and is not
    // the demo; otherwise the count stays 0 and cannot block.
    int unsaved = 0;
    if (full && offline && offline->port() != 0 && !offline->demo())
        unsaved = offline->changedCount(model);
    // The first reason that holds is the only one returned, so with Feedback on and changes
    // unsaved the user reads about Feedback first. The assistant, Feedback and offline pointers
    // may each be null, which skips their test.
    if (fb && fb->enabled())
        return L10n::text(QStringLiteral("Feedback 자동 감지가 켜져 있어요 — 끈 다음 설치해 주세요"));
    if (aiBusy)
        return L10n::text(QStringLiteral("AI 가 적용 · 확인 중이에요 — 끝난 다음 설치해 주세요"));
    if (model.sceneLoading() || LoadState::busy())
        return L10n::text(QStringLiteral("씬 · 프리셋 · 파일을 불러오는 중이에요 — 끝난 다음 설치해 주세요"));
    if (unsaved >= 1)
        return L10n::text(QStringLiteral("오프라인 문서에 저장 안 한 변경 {0}개 — 저장한 다음 설치해 주세요"), unsaved);
    return std::nullopt;
}

// MARK: Download address

bool Updater::downloadAllowed(const QUrl& url, const std::optional<QUrl>& testManifest)
{
    // The vendor's host is accepted over https whether or not a test manifest is set.
    if (url.scheme() == QLatin1String("https") && url.host() == BuildInfo::vendorHost())
        return true;
    if (!testManifest)
        return false;
    const QString host = testManifest->host();
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost"))
        return false;
    return url.host() == host && url.port() == testManifest->port()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
