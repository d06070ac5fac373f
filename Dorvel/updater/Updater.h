#pragma once

#include "observation/Observation.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AIAssistant;
class FeedbackCore;
class MixerModel;
class OfflineControl;
class QNetworkAccessManager;
class QSettings;
class TaskTimer;

// Keeps the installed program current: reads the vendor's release manifest,
// decides whether a newer build this computer can run exists, and publishes
// the outcome for the update views. One per process (`shared()`), on the GUI
// thread. Installation is in UpdaterInstall.cpp.
class Updater final : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { idle, checking, upToDate, available, downloading, installing, failed };
        Kind kind = Kind::idle;
        double fraction = 0;   // downloading: 0 to 1 in steps of 0.01
        QString message;       // failed: the user text, translated
        bool operator==(const Phase&) const = default;

        static Phase of(Kind k) { return Phase { k, 0, {} }; }
        static Phase downloading(double f) { return Phase { Kind::downloading, f, {} }; }
        static Phase failed(QString m) { return Phase { Kind::failed, 0, std::move(m) }; }
        bool is(Kind k) const { return kind == k; }
    };

    // One release of the manifest.
    struct Release {
        QString version;
        qint64 build = 0;
        QString url;
        std::optional<QString> dmg;
        QString sha256;                  // hexadecimal, either case
        std::optional<qint64> size;
        std::optional<QStringList> notes;
        std::optional<QString> minOS;    // the lowest C library version, "2.36"
        std::optional<QString> sig;      // Ed25519 signature of the archive, base64
        bool operator==(const Release&) const = default;

        // None when a required key is missing or any key holds another type.
        static std::optional<Release> fromJson(const QJsonValue& value);
        QJsonObject toJson() const;
        // "0.1.0 (13)", the form of the running version in the settings:
        // builds of one version differ only in their number.
        QString name() const { return version + QStringLiteral(" (") + QString::number(build) + QLatin1Char(')'); }
    };

    // The manifest: an object whose "linux" key holds the release offered.
    struct Manifest {
        std::optional<Release> release;
        // None when the document is unreadable.
        static std::optional<Manifest> decode(const QByteArray& json);
    };

    struct UpdateError {
        QString message;
    };
    // What went wrong in a step that runs off the GUI thread; its text is
    // made on the GUI thread (faultText).
    enum class InstallFault { generic, damaged, unsignedApp, unchecked, unpack };
    static QString faultText(InstallFault fault);

    // The running system's version (here: the C library's).
    struct OSVersion {
        qint64 major = 0, minor = 0, patch = 0;
        bool operator==(const OSVersion&) const = default;
    };

    // What the updater reads of the world; tests replace any of it.
    struct Config {
        std::function<bool()> automated;     // none: AutomatedRun::active
        std::optional<QVariantMap> info;     // none: this build's BuildInfo
        std::function<std::optional<QString>(const char*)> environment; // none: the process's
        QSettings* settings = nullptr;       // user defaults; none: QSettings()
        TaskTimer* timer = nullptr;          // scheduled checks; none: the event loop
        QNetworkAccessManager* network = nullptr; // none: one of its own
        std::function<QDateTime()> now;      // none: the system clock
        std::optional<OSVersion> os;         // none: the running system
        std::function<QString(const QString&)> tag; // download address tagging; none: DevicePing::tagged
        std::optional<QByteArray> publicKey; // update signing key (32 bytes); none: the built-in one
        std::optional<QString> installFolder; // the running install; none: the program's own
        std::optional<QString> workFolder;   // downloads and unpacking; none: the user cache
        std::optional<QString> shell;        // the relaunch shell; none: "/bin/sh"
    };

    static Updater& shared();
    Updater();
    explicit Updater(Config config, QObject* parent = nullptr);
    ~Updater() override;

    // Observed fields.
    Phase phase() const { return phase_.get(); }
    std::optional<Release> latest() const { return latest_.get(); }
    std::optional<QDateTime> checkedAt() const { return checkedAt_.get(); }
    bool dismissed() const { return dismissed_.get(); }
    void setDismissed(bool v) { put(dismissed_, v); }
    bool autoCheck() const { return autoCheck_.get(); }
    // Stores the choice under "autoUpdateCheck", also when it is unchanged.
    void setAutoCheck(bool v);

    // Why installing must wait now (none: it may go ahead); `full` also
    // counts unsaved offline changes. The program sets it at start-up.
    std::function<std::optional<QString>(bool full)> blockReason = [](bool) { return std::optional<QString>(); };
    // Asks the program to quit through its normal path; false when the user
    // stayed. None: the application object quits at once.
    std::function<bool()> requestQuit;
    bool started() const { return started_; }

    // Schedules the checks (8 s after, then every 6 hours) once per process:
    // public builds or a test manifest only, never in automated runs.
    void start();
    // One manifest check; `quiet` failures end in idle, visible ones in failed.
    void check(bool quiet);
    // Installs `latest` (UpdaterInstall.cpp).
    void install();
    // Puts the updater into a given state without any traffic: for staged
    // screenshots and view tests.
    void stage(Phase phase, std::optional<Release> latest, std::optional<QDateTime> checkedAt = std::nullopt)
    {
        put(latest_, std::move(latest));
        put(checkedAt_, std::move(checkedAt));
        put(phase_, std::move(phase));
    }

    // The reason installing must wait, in order of priority.
    static std::optional<QString> reason(MixerModel& model, AIAssistant* ai, FeedbackCore* fb,
                                         OfflineControl* offline, bool full);
    // Whether `os` is at least the version text (none or empty: true).
    static bool osSupports(const std::optional<QString>& minOS, const OSVersion& os);
    // A decimal integer with an optional sign and nothing else; else 0.
    static qint64 buildNumber(const QVariant& value);
    static OSVersion runningOS();
    static QUrl defaultManifest();

    // This build's version and build number, and the test manifest.
    QString currentVersion() const;
    qint64 currentBuild() const;
    std::optional<QUrl> envURL() const;
    bool automated() const;
    const OSVersion& os() const { return os_; }
    QVariantMap info() const;
    // "Dorvel/<version> (<build>)".
    QByteArray userAgent() const;

    // Whether a download address may be used: https on the vendor host, or
    // the test manifest's own loopback host and port.
    static bool downloadAllowed(const QUrl& url, const std::optional<QUrl>& testManifest);

    // Installation steps (UpdaterInstall.cpp).
    // Lower-case hexadecimal SHA-256 of a file; none when it cannot be read.
    static std::optional<QString> sha256(const QString& path);
    // Checks the Ed25519 signature (base64) of the file, prehashed, against
    // the key; the error says why it does not hold.
    static std::optional<InstallFault> verifySignature(const QString& path, const std::optional<QString>& signature,
                                                       const QByteArray& publicKey);
    // Runs a program to its end; a fault when it cannot start or fails.
    static std::optional<InstallFault> run(const QString& program, const QStringList& arguments);
    // The relaunch script: waits for `pid` to end, swaps the install folder
    // ($1) for a copy of the new one ($2), removes the unpack folder ($3)
    // and starts the program.
    static QString relaunchScript(qint64 pid);
    // The built-in signing key (empty when this build has none).
    static QByteArray builtInPublicKey();
    // The folder this program runs from (the parent of its "bin").
    static QString runningInstallFolder();
    // Whether a folder holds a Dorvel install and nothing else (the updater
    // replaces only such a folder).
    static bool ownInstallFolder(const QString& path);

signals:
    void changed();

private:
    template<class T>
    void put(Observed<T>& field, T value)
    {
        if (field.set(std::move(value)))
            emit changed();
    }
    void scheduleEvery(double seconds);
    void fired();
    void fail(const QString& message);
    void startInstall(const QUrl& url, const Release& release);
    void afterDownload(const QString& archive, const Release& release);
    void afterVerify(const QString& unpacked, std::optional<InstallFault> failure);
    // Fails with `message` and removes what was downloaded or unpacked.
    void abandon(const QString& message);
    void relaunch(const QString& oldFolder, const QString& newFolder, const QString& unpacked);
    QString workFolder() const;
    QString installFolder() const;
    QByteArray publicKey() const;

    Config config_;
    QNetworkAccessManager* network_;
    OSVersion os_;
    Observed<Phase> phase_;
    Observed<std::optional<Release>> latest_;
    Observed<std::optional<QDateTime>> checkedAt_;
    Observed<bool> dismissed_ { false };
    Observed<bool> autoCheck_ { true };
    bool started_ = false;
    struct Install;
    std::shared_ptr<Install> install_;
    friend struct Install;
};
