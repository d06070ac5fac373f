/*
 * Posts a small JSON message about the device, one at a time, and keeps the sharing choice and
 * device id that belong to it. start() arms a first try and an hourly repeat; each try goes
 * through send(), which checks eligibility, sharing, the sending flag and the stored receipt
 * before it posts. The reply's handler writes the receipt on success and clears the flag. Outside
 * values come through seams(), so a replacement must be set before the first use that caches or
 * schedules something.
 */
#include "updater/DevicePing.h"

#include "account/AppEdition.h"
#include "account/BuildInfo.h"
#include "environment/AutomatedRun.h"
#include "model/GuiTask.h"
#include "runtime/PrivateSettings.h"

#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimeZone>
#include <QUuid>

namespace {

// Lives as long as the process. The settings objects and the network manager are made on first
// need and reused; where a seam is set, it is used in their place.
struct PingState {
    bool started = false;
    bool sending = false;
    std::unique_ptr<QSettings> privatePreferences;
    std::unique_ptr<QSettings> standard;
    std::unique_ptr<QNetworkAccessManager> network;
};

PingState& pingState()
{
    static PingState state;
    return state;
}

bool pingAutomated()
{
    const auto& s = DevicePing::seams();
    return s.automated ? s.automated() : AutomatedRun::active();
}

QVariantMap pingInfo()
{
    const auto& s = DevicePing::seams();
    return s.info ? *s.info : BuildInfo::mainInfo();
}

QSettings& standardDefaults()
{
    auto& s = DevicePing::seams();
    if (s.defaults)
        return *s.defaults;
    auto& state = pingState();
    if (!state.standard)
        state.standard = std::make_unique<QSettings>();
    return *state.standard;
}

// The sharing choice lives in the user's settings, except in automated runs:
// there a private store that starts empty and vanishes with the process.
QSettings& preferencesStore()
{
    auto& s = DevicePing::seams();
    if (s.preferences)
        return *s.preferences;
    auto& state = pingState();
    // Which store is used is settled once, on first need; a later change of the automated state
    // does not move it.
    if (!state.privatePreferences) {
        if (pingAutomated()) {
            state.privatePreferences = std::make_unique<QSettings>(
                PrivateSettings::file(QStringLiteral("Dorvel.statistics.test")), QSettings::IniFormat);
        } else {
            state.privatePreferences = std::make_unique<QSettings>();
        }
    }
    return *state.privatePreferences;
}

QDateTime pingNow()
{
    const auto& s = DevicePing::seams();
    return s.now ? s.now() : QDateTime::currentDateTimeUtc();
}

QString pingVersion()
{
    const QVariant v = pingInfo().value(QStringLiteral("CFBundleShortVersionString"));
    // A missing version, or one that is not text, is sent as "0".
    return v.typeId() == QMetaType::QString ? v.toString() : QStringLiteral("0");
}

QString downloadPrefix()
{
    return BuildInfo::vendorUrl(QStringLiteral("/dorvel/download/")).toString();
}

void scheduleHourly()
{
    auto& s = DevicePing::seams();
    TaskTimer& timer = s.timer ? *s.timer : TaskTimer::qt();
    // Arms the next hour before sending, so the chain goes on whatever send() decides. These
    // repeats retry a failed ping and notice a new day without a restart.
    timer.after(3600, [] {
        scheduleHourly();
        DevicePing::send();
    });
}

} // namespace

DevicePing::Seams& DevicePing::seams()
{
    static Seams s;
    return s;
}

bool DevicePing::eligible()
{
    const QVariantMap info = pingInfo();
    const QVariant id = info.value(QStringLiteral("CFBundleIdentifier"));
    // The type is checked as well because toString() would also turn other types into text.
    return AppEdition::isPublic(info) && id.typeId() == QMetaType::QString
        && id.toString() == QLatin1String("cc.ombrett.dorvel") && !pingAutomated();
}

std::optional<bool> DevicePing::sharingChoice()
{
    const QVariant v = preferencesStore().value(QStringLiteral("deviceStatisticsSharing"));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // A settings file stores Booleans as text: read those back exactly.
    if (v.typeId() == QMetaType::QString) {
        if (v.toString() == QLatin1String("true"))
            return true;
        if (v.toString() == QLatin1String("false"))
            return false;
    }
    // A missing value or other text, such as "1", counts as no choice and leaves the decision to
    // the date rule in sharing().
    return std::nullopt;
}

void DevicePing::setSharingChoice(bool on)
{
    // Stored before sending, since send() reads the choice back through sharing().
    preferencesStore().setValue(QStringLiteral("deviceStatisticsSharing"), on);
    if (on)
        send();
}

bool DevicePing::sharing()
{
    if (const auto choice = sharingChoice())
        return *choice;
    // Comparing text is enough: with year, month and day at fixed widths, largest first, later
    // days also sort later.
    return today(pingNow()) >= switchOnDate;
}

QString DevicePing::today(const QDateTime& date)
{
    const QTimeZone seoul("Asia/Seoul");
    // Without data for the Seoul zone the local date stands in, so the day may then turn at
    // another hour.
    const QDateTime there = seoul.isValid() ? date.toTimeZone(seoul) : date.toLocalTime();
    return there.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString DevicePing::deviceID()
{
    QSettings& defaults = standardDefaults();
    const QString stored = defaults.value(QStringLiteral("deviceID")).toString();
    // QUuid also reads the form in braces, which is 38 characters long; the length check admits
    // only the bare 36. Text that fails is replaced by a new id and stored, so the id stays the
    // same from then on.
    if (!stored.isEmpty() && !QUuid::fromString(stored).isNull() && stored.size() == 36)
        return stored;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    defaults.setValue(QStringLiteral("deviceID"), fresh);
    return fresh;
}

QString DevicePing::tagged(const QString& url, const QString& device)
{
    const QString prefix = downloadPrefix();
    // Only addresses under the download prefix change: prefix + "a.zip" for device X becomes
    // prefix + "d/X/a.zip". One that already continues with "d/" is returned as it is, so tagging
    // twice adds nothing.
    if (!url.startsWith(prefix) || url.startsWith(prefix + QStringLiteral("d/")))
        return url;
    return prefix + QStringLiteral("d/") + device + QLatin1Char('/') + url.mid(prefix.size());
}

QString DevicePing::tagged(const QString& url)
{
    // Checked before deviceID() is called, so tagging makes and stores no id while sharing is off.
    if (!eligible() || !sharing())
        return url;
    return tagged(url, deviceID());
}

QJsonObject DevicePing::body(const QString& device, const QString& version, const Updater::OSVersion& os)
{
    return QJsonObject {
        { QStringLiteral("device"), device },
        { QStringLiteral("platform"), QStringLiteral("linux") },
        { QStringLiteral("version"), version },
        { QStringLiteral("os"), QString::number(os.major) + QLatin1Char('.') + QString::number(os.minor) },
    };
}

bool DevicePing::sending()
{
    return pingState().sending;
}

void DevicePing::send()
{
    if (!eligible() || !sharing())
        return;
    PingState& state = pingState();
    if (state.sending)
        return;
    const QString version = pingVersion();
    // Day and version together form the receipt, so a new version is sent again on the same day,
    // and the same version again on the next.
    const QString receipt = today(pingNow()) + QLatin1Char(':') + version;
    if (standardDefaults().value(QStringLiteral("devicePingReceipt")).toString() == receipt)
        return; // this version was counted today
    // Set only after the early returns, because the reply's handler is what clears it.
    state.sending = true;

    auto& s = seams();
    QNetworkRequest request(s.endpoint ? *s.endpoint : BuildInfo::vendorUrl(QStringLiteral("/dorvel/ping")));
    // A stalled transfer is aborted after 15 seconds. That also emits finished, so the flag is
    // cleared and a later try can go out.
    request.setTransferTimeout(15000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QVariant build = pingInfo().value(QStringLiteral("CFBundleVersion"));
    request.setRawHeader("User-Agent", "Dorvel/" + version.toUtf8() + " ("
                                           + QByteArray::number(Updater::buildNumber(build)) + ")");
    const QByteArray payload
        = QJsonDocument(body(deviceID(), version, s.os ? *s.os : Updater::runningOS())).toJson(QJsonDocument::Compact);
    QNetworkAccessManager* network = s.network;
    if (!network) {
        if (!state.network)
            state.network = std::make_unique<QNetworkAccessManager>();
        network = state.network.get();
    }
    QNetworkReply* reply = network->post(request, payload);
    // The receipt is captured from before the post, so a reply that arrives after midnight is
    // booked on the day it was sent for.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, receipt] {
        reply->deleteLater();
        // Only 204 counts as counted; any other answer tries again later.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 204)
            standardDefaults().setValue(QStringLiteral("devicePingReceipt"), receipt);
        pingState().sending = false;
    });
}

void DevicePing::start()
{
    PingState& state = pingState();
    // A refused start leaves started unset and can be repeated; after a successful one, further
    // calls arm no second hourly chain.
    if (!eligible() || state.started)
        return;
    state.started = true;
    auto& s = seams();
    TaskTimer& timer = s.timer ? *s.timer : TaskTimer::qt();
    timer.after(10, [] { send(); });
    scheduleHourly();
}
