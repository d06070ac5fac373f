#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "osc/OSC.h"
#include "osc/UDPSocket.h"
#include "runtime/Clock.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

// A console that lives inside the program: an OSC server on a loopback UDP
// socket that answers like an X Air or X32-family console, so the link and
// everything above it run unchanged without hardware. Offline and demo
// documents run against it; tests drive it through its reading operations and
// its fault-injection switches.
//
// Everything it holds lives on the socket's serial queue ("dorvel.fake"). The
// public operations below run synchronously on that queue and may be called
// from any thread (from the queue itself they run inline). Values are kept
// under the addresses a real console of the family uses on the wire: on the
// X32 family those are the translated ones (`MixerProfile::wire`).
class FakeXAir {
public:
    using Values = QHash<QString, OSC::Arg>;
    // Decides whether a generic write is lost; called on the server's queue
    // with the address and the first argument. It must not call back into
    // the server.
    using DropPredicate = std::function<bool(const QString& address, const OSC::Arg& value)>;
    // How many seconds the answer to a read of an address (its wire address)
    // is held back, as on a slow or crowded network; 0 or less sends it at
    // once. Called on the server's queue; it must not call back into the
    // server. The answer holds the value the address had when it was read.
    using DelayPredicate = std::function<double(const QString& address)>;

    struct Options {
        uint16_t port = 0;                // 0 lets the system choose
        bool demo = false;                // seed the demo mix and keep the built-in scene names
        std::optional<QString> name;      // none: "FAKE-" + upper-cased model
        QString model = QStringLiteral("XR18");
        std::optional<QString> version;   // none: "4.06" (X32) or "1.22" (X Air); an empty text stays empty
        bool meters = true;               // run the 50 ms meter clock
        bool emulateXAirStereoLink = false;
        const Clock* clock = nullptr;     // subscription times; the system clock when null
    };

    // Creation result: the server, or the socket's POSIX error and its text.
    struct Created {
        std::unique_ptr<FakeXAir> server;
        int error = 0;
        QString errorText;
    };
    static Created create(const Options& options);

    ~FakeXAir();
    FakeXAir(const FakeXAir&) = delete;
    FakeXAir& operator=(const FakeXAir&) = delete;

    // ---- identity (fixed after creation; no queue hop) ---------------------
    uint16_t port() const;
    const UDPSocket& socket() const { return *sock_; }
    const MixerProfile& profile() const { return profile_; }
    const QString& name() const { return name_; }
    const QString& model() const { return model_; }
    const QString& version() const { return version_; }

    // ---- reading and loading (synchronous on the server's queue) -----------
    std::optional<OSC::Arg> value(const QString& wireAddress) const;
    std::optional<OSC::Arg> appValue(const QString& appAddress) const;
    // Stores each value under its wire address; nothing is echoed.
    void load(const Values& appValues);
    Values allValues() const;
    int queries(const QString& address) const;
    QStringList writes() const;
    // Snapshot number (X Air) or scene index + 1 (X32).
    std::optional<QString> sceneName(int64_t n) const;
    // Arguments of the latest X32 library "/load".
    OSC::Args lastLoad() const;
    // Current howl tones, frequency in Hz → level in dB.
    std::map<double, float> feedbackTones() const;

    // ---- fault injection (synchronous on the server's queue) ---------------
    void setMuted(bool muted);
    // Reads of these addresses, and X32 commands ("/save", "/delete",
    // "/load") sent to them, go unanswered.
    void setSilent(const QSet<QString>& addresses);
    // X32 commands about these ("libfx", "scene", …: their first argument)
    // are refused with 0 and change nothing, as a console that will not do
    // them answers.
    void setRefused(const QSet<QString>& what);
    void setDropFirst(const QString& address, int count);
    void setDropWrites(const QString& address, int count);
    void setRealistic(bool realistic);
    void setDropWhere(DropPredicate predicate); // empty switches it off
    void setReadDelay(DelayPredicate predicate); // empty switches it off
    // Sends the bytes as they are to every client subscribed to changes
    // ("/xremote"): what a broken or hostile console might send.
    void sendRaw(const QByteArray& datagram);

    // ---- meters and feedback tones (synchronous on the server's queue) -----
    // Advances every tone by one frame and draws it into a 100-band RTA frame.
    void addFeedback(std::vector<float>& rta);
    // Whether an EQ cut on the watched output covers a tone at hz.
    bool notchedAt(double hz) const;
    // The output strip the console's RTA is watching.
    Strip feedbackOutput() const;

    // ---- seeding rules and demo contents (pure, any thread) -----------------
    // The value an application address starts with.
    static OSC::Arg defaultValue(const QString& appAddress, const MixerProfile& profile);

    // X Air demo: the mix, then demoPrefs.
    static void demo(Values& values, const MixerProfile& profile, const QString& name);
    static void demoPrefs(Values& values, const QString& name, const QString& model);
    static void demoMeters(Values& values);
    static void demoUSB(Values& values);
    static void demoSubGroup(Values& values);
    // The output routing the In/Out sheet reads: the first outputs carry the
    // channels, the aux outputs their buses; taps keep their defaults.
    static void demoRouting(Values& values, const MixerProfile& profile);
    // X32 demo, written in application addresses: the mix, then demoX32Tools.
    static void demoX32(Values& values, const MixerProfile& profile, const QString& name);
    static void demoX32Tools(Values& values, const QString& name);

private:
    struct Subscription {
        QString host;
        uint16_t port = 0;
        double until = 0;
    };

    explicit FakeXAir(const Options& options);
    // The family's sync list, in application addresses.
    static QStringList syncAddresses(const MixerProfile& profile);
    void seed(bool demo);
    double now() const;

    // Queue-side work.
    void packet(const QByteArray& datagram, const QString& host, uint16_t port);
    void reply(const QString& address, const OSC::Args& args, const QString& host, uint16_t port);
    bool handleX32(const OSC::Message& m, const QString& host, uint16_t port);
    void subscribeMeters(const OSC::Args& args, const QString& senderKey, const QString& host, uint16_t port, double t);
    void genericQuery(const QString& address, const QString& host, uint16_t port);
    void genericWrite(const QString& address, const OSC::Arg& value, const QString& senderKey, double t);

    // Rules.
    std::optional<OSC::Arg> val(const QString& appAddress) const;
    std::optional<double> num(const QString& appAddress) const;
    bool switchedOn(const QString& appAddress) const;
    std::vector<double> automixShares(const std::vector<float>& levels, int count) const;
    Values stereoChanges(const QString& appAddress, const OSC::Arg& v) const;
    bool linkedSuffix(const QString& part) const;
    std::optional<OSC::Arg> fxDefault(const QString& wireAddress);
    void snapshotCommand(const QString& address, const OSC::Args& args);
    void snapshotName(const QString& address, const QString& host, uint16_t port);
    void sceneCommand(const QString& address, const OSC::Args& args, const QString& host, uint16_t port);
    bool libraryCommand(const QString& address, const OSC::Args& args, const QString& host, uint16_t port);
    void headampIndex(const QString& address, const QString& host, uint16_t port);
    void sceneQuery(const QString& address, const QString& host, uint16_t port);
    void howl(const OSC::Args& args);

    // Meters.
    void sendMeters();
    void sendMetersXAir(QHash<QString, QByteArray>& out);
    void sendMetersX32(QHash<QString, QByteArray>& out);
    float level(const Strip& strip, double t) const;
    float sourceLevel(const Strip& strip, double t) const;
    float mixLevel(const Strip& strip, double t) const;
    // Mixes whose sound comes from the strips sending to them.
    bool fedBySends(const Strip& strip) const;
    float inputLevel(const Strip& strip) const;
    float feedLevel(const Strip& to) const;
    float mainLevelX32() const;
    float monitorLevelXAir(const std::vector<float>& input) const;
    void addFeedbackHere(std::vector<float>& rta);
    bool notchedAtHere(double hz) const;
    Strip feedbackOutputHere() const;

    // Fixed after creation.
    MixerProfile profile_;
    QString name_;
    QString model_;
    QString version_;
    bool sendsMeters_ = false;
    bool emulateXAirStereoLink_ = false;
    const Clock* clock_ = nullptr;

    // Queue state.
    Values values_;
    QSet<QString> silent_;
    QSet<QString> refused_;
    QHash<QString, int> dropFirst_;
    QHash<QString, int> queried_;
    QStringList writeLog_;
    bool muted_ = false;
    QHash<QString, int> dropWrites_;
    DropPredicate dropWhere_;
    DelayPredicate readDelay_;
    bool realistic_ = false;
    std::map<int64_t, QString> snaps_;
    std::map<QString, Subscription> subscribers_;
    std::map<QString, Subscription> meterSubs_;
    QHash<QString, QString> meterIDs_;
    int64_t chMeter_ = 0;
    OSC::Args lastLoad_;
    std::map<double, float> feedback_;
    double phase_ = 0.0;
    std::array<float, 4> fxTail_ { -128.0f, -128.0f, -128.0f, -128.0f };
    // Strip levels of the meter frame being built (empty between frames).
    mutable QHash<Strip, float> frameLevels_;

    std::unique_ptr<UDPSocket> sock_;
    QTimer* timer_ = nullptr; // lives on the socket's queue
};
