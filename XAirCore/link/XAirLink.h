#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "link/Fifo.h"
#include "link/LinkQuality.h"
#include "link/LinkReader.h"
#include "link/MixerInfo.h"
#include "osc/OSC.h"
#include "osc/UDPSocket.h"
#include "runtime/Clock.h"
#include "x32/X32Meters.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

// The live link to one console. All link state lives on the socket's serial
// queue ("dorvel.link"); public operations enqueue a block there and return.
// Reports reach the GUI thread through the callbacks, in posting order.
// Callbacks are set and read on the GUI thread only.
class XAirLink {
public:
    enum class Status { off, connecting, syncing, connected, lost };

    using Values = std::vector<std::pair<QString, OSC::Arg>>;
    using MeterBatch = QHash<QString, std::vector<float>>;

    struct Options {
        const Clock* clock = nullptr; // the system clock when none
        bool autoTick = true;         // tests drive `tick` themselves when false
    };

    // None when the socket cannot be created; `error` then holds its code.
    static std::unique_ptr<XAirLink> create(int* error, Options options);
    static std::unique_ptr<XAirLink> create(int* error = nullptr) { return create(error, Options{}); }
    ~XAirLink();
    XAirLink(const XAirLink&) = delete;
    XAirLink& operator=(const XAirLink&) = delete;

    std::function<void(Status, const std::optional<MixerInfo>&)> onStatus;
    std::function<void(const Values&)> onValues;
    std::function<void(const QString& stream, const std::vector<float>&)> onMeters;
    std::function<void(const MeterBatch&)> onMeterBatch;
    std::function<void(const MixerInfo&)> onFound;
    std::function<void(double)> onSyncProgress;
    std::function<void(const QStringList&)> onSyncMissing;
    // The X32's answer to a "/save", "/delete" or "/load" command: what it
    // acted on and 1 when done, 0 when refused. An answer, not a value.
    std::function<void(const QString& address, const OSC::Args& args)> onAnswer;
    // While connected: the console's answers went poor (true) or good again
    // (false); LinkQuality says when. False follows every other status when
    // it was poor.
    std::function<void(bool poor)> onQuality;
    // While connected: writes and commands are held (true) because the
    // console fell silent; released (false) once the console that answers
    // again is found to be the same one (its identity) and the addresses
    // with a write held were read again. Another console ends in lost and a
    // full read instead, with no release. Every other status ends a hold too.
    std::function<void(bool held)> onHold;
    // Reads given up after all their tries, unanswered.
    std::function<void(const QStringList&)> onGivenUp;
    // A write held through a silence was dropped: another client changed
    // its address meanwhile, or it releases a mute and the console, read
    // again, holds its address otherwise (a release is never sent over the
    // console's state). The console's value (`console`) stands until the
    // user chooses.
    std::function<void(const QString& address, const OSC::Arg& wrote, const OSC::Arg& console)> onWithdrawn;

    // No datagram from the console for this long (its meters, answers to
    // the continuous re-reads and keep-alives all stopped) is a silence:
    // writes and commands are held until it answers again and is known to be
    // the same console. One lost datagram never makes one.
    static constexpr double silenceAfter = 0.35;
    // While the console is silent, "/xinfo" goes out this often; while
    // nothing else is heard for quietAfter, too.
    static constexpr double probeEvery = 0.25;
    static constexpr double quietAfter = 0.15;
    // The console forgets a subscription after 10 s: renewed often enough
    // that two renewals in a row may go missing, and at once when the
    // console answers again after a silence.
    static constexpr double subscribeEvery = 3.0;
    static constexpr double keepAliveEvery = 2.0;

    // Connection.
    void connect(const QString& host, uint16_t port, const std::vector<uint16_t>& probe = {},
                 const std::optional<MixerInfo>& expected = std::nullopt);
    void disconnect();

    // Writes.
    void set(const QString& address, const OSC::Arg& value);
    void command(const QString& address, const OSC::Args& args);
    void sendRaw(const QString& address, const OSC::Arg& value);
    void query(const QString& address);
    void cancelWrites();
    void cancelWrites(const QSet<QString>& addresses);
    bool isQueued(const QString& address) const;
    static bool allowsAutomaticRetry(const QString& address, const OSC::Arg& value);
    static bool repeatable(const QString& address);
    static int writesPerTick();
    static std::optional<int> parseWritesPerTick(const QByteArray& text);

    // Reads and the full sync.
    void ask(const QStringList& addresses);
    void resync();
    void setSyncFocus(const Strip& strip);
    // What the program shows now: read again continuously (LinkReader).
    void setOnScreen(const QStringList& addresses);
    // What the program reads beyond the family's list: read again in the
    // background cycle with the rest.
    void setAlsoRead(const QStringList& addresses);

    // Meters.
    void setMeterStreams(const std::optional<QSet<QString>>& wanted);
    void setChannelMeter(std::optional<int64_t> channel);
    QStringList subscribedMeterStreams(); // waits for the link queue; never call it from there
    double meterInterval() const;
    void setMeterInterval(double seconds);
    static QStringList wireMeterStreams(const MixerProfile& profile, const std::optional<QSet<QString>>& wanted);
    static const QStringList& meterStreams();
    static const QHash<QString, int>& meterCounts();
    static const QHash<QString, QStringList>& x32MeterNeeds();

    // Discovery.
    void discover(std::optional<std::vector<MixerDiscoveryTarget>> targets = std::nullopt);
    static const std::vector<uint16_t>& discoverPorts();

    // Inspection and test driving.
    SerialQueue& queue() { return sock_->queue(); }
    uint16_t localPort() const { return sock_->localPort(); }
    const UDPSocket& socket() const { return *sock_; }
    void tick(); // one timer tick, run synchronously on the link queue
    Status status();
    MixerProfile profile();
    std::optional<MixerInfo> info();
    bool fastTimer();
    void setLostAfter(double seconds);
    // Slows the background re-read, for tests that count single reads.
    void setBackgroundPeriod(double seconds);
    // Values the console sent that were not of their address's kind, since
    // the link was made; none of them reached the model.
    int64_t droppedValues() const { return droppedValues_.load(std::memory_order_relaxed); }
    // The whole number the console last sent for a choice that the
    // address's list does not have: the model keeps no such value, and the
    // AI is told what the console holds rather than that nothing was read.
    // None once a value of the list came, and after the console changed.
    // Safe on any thread.
    std::optional<int64_t> heldOffList(const QString& address) const;
    // What the console answered, more than once, at an address whose kind
    // or range that answer does not fit ("int 3", "text \"Hall\""): the
    // model keeps no such value, and the AI is told what came rather than
    // that the value is still being read. One wrong answer alone is not
    // enough: the late answer to a read made before an effect's type
    // changed is one. None once a fitting value came, and after the
    // console changed. Safe on any thread.
    std::optional<QString> heldOtherKind(const QString& address) const;

private:
    struct Settle {
        OSC::Arg arg;
        double due = 0;
    };
    struct AskState {
        double last = 0;
        int64_t tries = 0;
        double first = 0;     // the first send
        bool counted = false; // its verdict went into the link quality
    };
    // One read of a list of addresses in passes: what is still unanswered is
    // read again 0.6 s after the last read, at most `passes` times in all.
    struct Sweep {
        Fifo<QString> queue;
        QSet<QString> waiting;
        int passes = 0;
        int maxPasses = 3;
        double lastSend = 0;
        bool active = false;
        void start(const QStringList& list, int maxPasses, double t);
        void clear();
        // Sends what the budget allows; true once every pass is over.
        bool tick(XAirLink& link, double t, int& budget);
    };
    // Where the link stands with a silence of the console.
    enum class Gap {
        none,
        waiting,   // silent; writes and commands held, "/xinfo" probes out
        checking,  // heard again: subscription renewed, its identity asked
        rereading, // the same console: addresses with a write held are read first
    };
    struct AskSent {
        QString addr;
        double sent = 0;
    };

    explicit XAirLink(Options options);
    double now() const { return clock_->now(); }
    bool atLeastSyncing() const { return status_ >= Status::syncing; }

    // Connection and tick.
    void packet(const QByteArray& data, const QString& host, uint16_t port);
    void setStatus(Status s);
    bool askInfo();
    bool raw(const QString& address, const OSC::Args& args = {});
    void wake();
    void pace();
    void every10ms();
    void retime(int ms);
    void post(std::function<void()> fn); // to the GUI thread, dropped once the link is gone

    // Writes.
    void send(const QString& address, const OSC::Arg& arg);
    void cancelWritesNow(const QSet<QString>& addresses);
    void dropAllWrites();
    void tickWrites(double t, int& budget, int& writeBudget);
    void writeBookkeeping(const QString& address, const QString& received, const OSC::Arg& first);
    bool policyRefuses(const QString& address, const OSC::Arg& arg) const;

    // Reads and sync.
    void beginSync();
    void clearLate();
    void clearReads();
    void tickReads(double t, int& budget);
    void tickSync(double t, int& budget);
    void finishSync(double t);
    void tickLate(double t, int& budget);
    void tickMissing(double t);
    // A value for `address` came in; `stored` when it passed the kind check.
    void readAnswered(const QString& address, bool stored);
    // Counts a request as answered or missed while connected, and reports
    // a changed verdict.
    void noteAnswer(double t, bool answered);
    void judgeQuality(double t);

    // Silences of the console.
    void sendProbe(double t);
    void tickGap(double t, int& budget);
    void enterGap(double t);
    void heardAgain(double t);
    void sameConsole(double t);
    void anotherConsole();
    void releaseWrites();
    bool holdsWrites() const { return gap_ != Gap::none; }
    // A datagram while the console is not yet known to be the same one:
    // true when it was kept here for later and goes no further now.
    bool gapDatagram(const QString& received, const OSC::Args& args);
    // The continuous re-reads and what their answers say of the link: what
    // is on screen before every other read, the rest after them.
    void tickScreen(double t, int& reads);
    void tickRest(double t, int& reads);
    bool skipRead(const QString& address, double t) const;
    void essential(int reads = 1) { reader_.spend(reads); }

    // Meters and values.
    void refreshMeterWire();
    void subscribe();
    void channelMeterRequest();
    void deliver(const QString& received, const OSC::Args& args);
    void stageMeter(const QString& stream, std::vector<float> values);
    void postMeters();
    void stageValue(const QString& address, const OSC::Arg& value);
    void flushInbox();
    void flushInboxWhenDue();
    void armMeters(double delay);
    void clearInbox();
    void clearMeterBox();

    // Discovery and the consoles found.
    void discoveryBatch(int64_t run);
    void cancelDiscovery();
    bool asked(const QString& host, uint16_t port) const;
    void stageFound(const MixerInfo& info);
    void flushFound();

    std::unique_ptr<UDPSocket> sock_;
    // Discovery probes leave from a socket of their own: probes to hosts that
    // never answer wait in the system for their addresses to resolve, and in
    // the link's socket they would fill its send buffer and hold back what
    // goes to the console (a connect's first "/xinfo" among them).
    std::unique_ptr<UDPSocket> probeSock_;
    int socketError_ = 0;
    const Clock* clock_;
    bool autoTick_;
    std::unique_ptr<QObject> mainContext_; // lives on the GUI thread; guards posted reports
    QTimer* timer_ = nullptr;              // on the link queue

    std::optional<std::pair<QString, uint16_t>> peer_;
    std::vector<uint16_t> probePorts_;
    int64_t discoveryGeneration_ = 0;
    bool discoveryRunning_ = false;
    Fifo<MixerDiscoveryTarget> discoveryQueue_;
    // Where the latest discovery asked: each probed host and port, and the
    // ports it broadcast to with the local networks a broadcast reaches.
    QSet<MixerDiscoveryTarget> asked_;
    QSet<uint16_t> broadcastPorts_;
    std::vector<UDPSocket::AddressMask> askedNets_;
    // Identities waiting for the GUI thread, one per console address.
    QHash<QString, MixerInfo> foundBox_;
    QStringList foundOrder_;
    bool foundScheduled_ = false;
    double foundLast_ = -1;
    std::optional<MixerInfo> info_;
    std::optional<MixerInfo> expectedIdentity_;
    MixerProfile profile_ = MixerProfile::xr18();
    X32Meters x32Meters_;
    Status status_ = Status::off;
    double lastHeard_ = 0;
    bool fast_ = true;
    double nextSubscribe_ = 0;
    double nextXinfo_ = 0;
    // A keep-alive "/xinfo" left while connected and has not been answered.
    bool xinfoAwaited_ = false;
    LinkQuality quality_;
    LinkReader reader_;
    Gap gap_ = Gap::none;
    double lastProbe_ = 0;
    // When the console was last heard before the silence now open.
    double silentSince_ = 0;
    // When the link last became connected.
    double connectedAt_ = 0;
    Sweep reread_;
    // Addresses read first after a silence: those with a write held.
    QSet<QString> rereadFirst_;
    // Commands asked while the console was silent, sent once it is known
    // to be the same one.
    std::vector<std::pair<QString, OSC::Args>> heldCommands_;
    // What the console sent after a silence before it was known to be the
    // same one, delivered once it is; at most heldDatagramsCap of them.
    static constexpr size_t heldDatagramsCap = 4096;
    std::vector<std::pair<QString, OSC::Args>> heldDatagrams_;
    // When each address was last written: not read again meanwhile.
    QHash<QString, double> writtenAt_;
    // The last value delivered for each address, and for each write held
    // through a silence the value delivered before it: an answer that
    // differs after the silence is another client's change.
    QHash<QString, OSC::Arg> delivered_;
    // Re-reads a write overtook: what was written and when. The read's
    // answer, if it comes after the write, holds the value from before it
    // and is dropped rather than shown over the new one.
    struct Overtaken {
        OSC::Arg wrote;
        double at = 0;
    };
    QHash<QString, Overtaken> overtaken_;
    // When each address was last read by any road (the reader's cycle, the
    // program's asks, the full read): a write sent within an answer's time
    // of it overtakes that read as well.
    QHash<QString, double> readSentAt_;
    QHash<QString, std::optional<OSC::Arg>> heldOver_;
    // Addresses this console let go unanswered through all their tries
    // while it answered others: later reads of them say nothing about the
    // link.
    QSet<QString> unanswered_;
    // Re-read addresses whose last answer went missing once.
    QSet<QString> missedOnce_;
    QStringList givenUp_;
    double nextInfoAsk_ = 0;
    double nextProgress_ = 0;
    double nextLate_ = 0;
    bool lateDirty_ = false;
    double nextLatePublish_ = 0;

    QHash<QString, OSC::Arg> pending_;
    Fifo<QString> pendingOrder_;
    mutable std::mutex queuedLock_;
    QSet<QString> queuedMirror_;
    int64_t sentNow_ = 0;
    QHash<QString, Settle> settle_;

    Fifo<QString> syncQueue_;
    Strip syncFocus_ = Strip::ch(1);
    int64_t syncTotal_ = 0;
    QSet<QString> syncWaiting_;
    int64_t syncRetries_ = 0;
    double syncLastPass_ = 0;
    QSet<QString> lateWaiting_;
    QStringList lateOrder_;
    int64_t lateCursor_ = 0;
    int64_t latePasses_ = 0;
    int64_t lateDue_ = 0;
    Fifo<QString> askQueue_;
    QSet<QString> askQueued_;
    QHash<QString, AskState> askState_;
    Fifo<AskSent> askRetry_;
    double lostAfter_ = 6.0;
    double lateEvery_ = 1.5;
    int64_t gen_ = 0;

    std::optional<int64_t> channelMeter_;
    std::optional<QSet<QString>> meterWant_;
    QStringList meterWire_;
    QSet<QString> meterWireSet_;

    std::mutex inboxLock_;
    QHash<QString, OSC::Arg> inbox_;
    QStringList inboxOrder_;
    bool inboxPosted_ = false;
    bool inboxScheduled_ = false;
    double inboxLast_ = 0;

    mutable std::mutex meterLock_;
    MeterBatch meterBox_;
    bool meterPosted_ = false;
    double meterGap_ = 0.045;
    bool meterArmed_ = false;
    double meterLast_ = 0;

    std::atomic<int64_t> droppedValues_ { 0 };
    // heldOffList's values, at most offListCap of them.
    static constexpr qsizetype offListCap = 1024;
    mutable std::mutex offListLock_;
    QHash<QString, int64_t> offList_;
    // heldOtherKind's answers and how often each came, under the same lock
    // and cap.
    struct OtherKind {
        QString text;
        int times = 0;
    };
    QHash<QString, OtherKind> otherKind_;
    std::atomic<bool> anyOffList_ { false };
    void noteOffList(const QString& address, const OSC::Arg& arg);
    void forgetOffList(const QString& address);
    void clearOffList();
    // The FX type of each slot 1…8 as the console last reported it.
    std::array<std::optional<int64_t>, 9> heardFXTypes_ {};
};
