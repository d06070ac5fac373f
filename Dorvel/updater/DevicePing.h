#pragma once

#include "updater/Updater.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSettings;
class TaskTimer;

// The anonymous daily device count: an eligible copy (a public build, the
// vendor's application id, not an automated run) sends one small message a
// Seoul day and version while statistics sharing is on, and may tag update
// download addresses with its random device id. Everything runs on the GUI
// thread; failures are silent.
namespace DevicePing {

// The day sharing is on by default for a user who never chose.
inline const QString switchOnDate = QStringLiteral("2026-11-02");

// What the ping reads of the world; tests replace any of it (`seams()`).
struct Seams {
    std::function<bool()> automated;           // none: AutomatedRun::active
    std::optional<QVariantMap> info;           // none: BuildInfo::mainInfo
    QSettings* defaults = nullptr;             // "deviceID", "devicePingReceipt"; none: QSettings()
    QSettings* preferences = nullptr;          // the sharing choice; none: see preferencesStore()
    std::function<QDateTime()> now;            // none: the system clock
    std::optional<Updater::OSVersion> os;      // none: the running system
    QNetworkAccessManager* network = nullptr;  // none: one of its own
    TaskTimer* timer = nullptr;                // none: the event loop
    std::optional<QUrl> endpoint;              // none: the vendor's "/dorvel/ping"
};
Seams& seams();

void start();
bool eligible();
std::optional<bool> sharingChoice();
void setSharingChoice(bool on);
// Sharing in effect: an explicit choice, else on from `switchOnDate`.
bool sharing();
// "yyyy-MM-dd" of the moment in Seoul.
QString today(const QDateTime& date);
// The random device id (lower-case UUID text), made on first need.
QString deviceID();
QString tagged(const QString& url);
QString tagged(const QString& url, const QString& device);
QJsonObject body(const QString& device, const QString& version, const Updater::OSVersion& os);
// Sends one ping when everything allows it.
void send();
// True while a ping is under way.
bool sending();

} // namespace DevicePing
