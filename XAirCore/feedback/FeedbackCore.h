#pragma once

#include "console/Strip.h"
#include "feedback/FeedbackDetector.h"
#include "osc/OSC.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class Clock;
class FeedbackHost;
class QTimer;

// The feedback controller: watches one strip's RTA stream for howling peaks
// and cuts them with parametric-EQ notches (or graphic-EQ cuts) on that strip,
// remembering what it wrote so that it can put it back.
//
// Lives on the GUI thread for the life of the program. It reaches the console
// only through its FeedbackHost (held weakly). Time comes from the injected
// clock; the 0.25 s detection timer and the host's RTA listener both end in
// tick(), which tests call directly with a driven clock.
class FeedbackCore : public QObject {
    Q_OBJECT

public:
    // A notch the controller placed or adopted on the target.
    struct Notch {
        QUuid id;
        int band = 0;       // PEQ band number
        double hz = 0;
        double db = 0;      // current gain
        // When it was placed, in seconds on the controller's clock; minus
        // infinity for an adopted notch (it already counts as old).
        double since = 0;
        friend bool operator==(const Notch&, const Notch&) = default;
    };

    // Why a cut was refused, where the refusal must end with its cause: the
    // notch bands all in use is an alarm that lasts only while no band is
    // free. The reason's text is for people and may change; this is not.
    enum class Cause { other, notchBandsFull };

    // A detection that was not cut.
    struct Suspect {
        QUuid id;
        double hz = 0;
        float level = 0;        // dBFS
        float prominence = 0;   // dB above the neighbouring bands
        double seen = 0;        // seconds on the controller's clock
        QString reason;         // why it was not cut
        Cause cause = Cause::other;
        friend bool operator==(const Suspect&, const Suspect&) = default;
    };

    struct LogLine {
        QUuid id;
        QDateTime time;
        QString text;
        int count = 1;  // how many times the text was logged while among the two newest lines
        friend bool operator==(const LogLine&, const LogLine&) = default;
    };

    // A notch-like band read back from the console; identity is the band.
    struct LiveNotch {
        int band = 0;
        double hz = 0;
        double db = 0;
        double q = 0;
        bool ours = false;  // the controller placed it and holds the band's earlier values
        friend bool operator==(const LiveNotch&, const LiveNotch&) = default;
    };

    // Ranges the settings are held to whoever sets them: a cut setting can
    // never turn into a boost, and the detector never becomes trigger-happy.
    static constexpr double sensitivityMin = 6.0, sensitivityMax = 20.0;
    static constexpr double maxCutMin = -15.0, maxCutMax = -6.0;
    static constexpr double startCutMin = -15.0, startCutMax = -1.0;
    static constexpr double stepMin = -6.0, stepMax = -1.0;

    static constexpr int logLimit = 40;
    static constexpr int suggestionLimit = 8;

    // The clock must outlive the controller; none means the system clock.
    explicit FeedbackCore(const Clock* clock = nullptr, QObject* parent = nullptr);
    ~FeedbackCore() override;

    // ---- observed state -----------------------------------------------------
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    // Switching on points the RTA at the target, adopts its notches and starts
    // the timer; switching off stops the timer. Setting the same value does nothing.
    void setEnabled(bool enabled);
    Strip target() const { return target_; }
    // A different strip starts detection over for it; records and cuts survive.
    void setTarget(const Strip& target);
    const std::vector<int>& notchBands() const { return notchBands_; }
    void setNotchBands(std::vector<int> bands);
    double startCut() const { return startCut_; }
    void setStartCut(double dB);
    double step() const { return step_; }
    void setStep(double dB);
    double maxCut() const { return maxCut_; }
    void setMaxCut(double dB);
    float sensitivity() const { return sensitivity_; }
    void setSensitivity(float dB);
    const std::vector<Suspect>& suggestions() const { return suggestions_; }
    const std::optional<QString>& lastMiss() const { return lastMiss_; }
    const std::vector<Notch>& notches() const { return notches_; }
    const QHash<Strip, std::map<int, double>>& geqCutsBy() const { return geqCutsBy_; }
    const std::vector<LogLine>& log() const { return log_; }
    // The page clears the log by setting an empty list.
    void setLog(std::vector<LogLine> lines);
    const std::map<QString, OSC::Arg>& wrote() const { return wrote_; }
    bool rtaReady() const { return rtaReady_; }

    // The host is held weakly: once it is destroyed the controller has none.
    FeedbackHost* host() const;
    // Also installs the RTA listener on the new host.
    void setHost(FeedbackHost* host);

    const FeedbackDetector& detector() const { return detector_; }

    // ---- small read-only operations ----------------------------------------
    // "Main LR", "M/C", else the host's title (the strip's own label without a host).
    QString label(const Strip& strip) const;
    // The strips that may be watched.
    std::vector<Strip> targets() const;
    bool canUndo() const { return !wrote_.empty(); }
    // Graphic-EQ cuts made on the current target, band index → dB.
    std::map<int, double> geqCuts() const;
    // The host's listener: runs a detection cycle now when enabled.
    void rtaArrived();
    // Forgets everything learnt from the analyser; notches, records and log stay.
    void resetDetection();

    // ---- detection cycle and cuts ------------------------------------------
    // One detection cycle at `now` (seconds on the controller's clock).
    void tick(double now);
    // The console's RTA source is the post-fader tap of the target.
    bool rtaOnTarget() const;
    // Drops suggestions older than 10 s.
    void expire(double now);
    // Deals with one detected peak: per-semitone cooldown, then a cut attempt.
    void handle(const FeedbackDetector::Hit& hit, double now);
    // Deepens, places or moves a notch (or cuts the graphic EQ) for hz; true
    // when something was written. `manual` lets any notch be moved.
    bool act(double hz, std::optional<float> level = {}, bool manual = false);
    bool cutGEQ(double hz);
    // The target can be cut with the graphic EQ.
    bool geqAvailable() const;
    // Gathers the four parameters of one PEQ band under the band prefix.
    static QString group(const QString& address);
    // Display name of a changed address or group for the undo summary.
    QString place(const QString& address) const;

    // ---- records ------------------------------------------------------------
    // The band of the strip (the target when none) currently is a notch.
    bool looksLikeNotch(int band, const std::optional<Strip>& strip = {}) const;
    std::vector<LiveNotch> liveNotches() const;
    bool ownsBand(int band) const;
    // Whether the band shapes the sound; none without a host or values.
    std::optional<bool> affects(const Strip& strip, int band) const;
    // Band types that have a gain: LShv, PEQ, VEQ, HShv.
    static const std::set<int>& gainTypes();
    // The mixer model began loading a whole state (scene, library preset).
    void bulkLoaded(const QString& reason);
    // The mixer model's connection changed.
    void connectionChanged();

    // ---- undo and clearing -------------------------------------------------
    void undoAll();
    QStringList undoPlaces() const;
    bool clearNotch(int band);
    bool clearGEQ(int band);
    int clearAll();
    bool canClear() const;
    // Asks the built-in simulated console for a feedback tone at hz.
    void testFeedback(double hz);
    // Whether the console still holds what was written to an address: same
    // kind, and floats equal once both sit on the console's stored grid for
    // that address (within 0.005 where the console keeps no grid).
    static bool same(const QString& address, const OSC::Arg& a, const OSC::Arg& b, const MixerProfile& profile);

    // Value laws of the EQ parameters the controller writes and reads.
    static double freqValue(double hz);     // ln(hz/20)/ln(1000), clamped to 0...1
    static double gainValue(double dB);     // (dB + 15)/30, clamped to 0...1
    static double gainDB(double g);         // −15 when g ≤ 0, else 30·min(g,1) − 15
    static double bandHz(double f);         // 20 · 1000^clamp(f)
    static double bandQ(double q);          // 10 · 0.03^clamp(q)
    // 12·log2(hz/20), halves away from zero.
    static int semitone(double hz);

signals:
    void visibleChanged();
    void enabledChanged();
    void targetChanged();
    void notchBandsChanged();
    void settingsChanged();  // startCut, step, maxCut, sensitivity
    void suggestionsChanged();
    void lastMissChanged();
    void notchesChanged();
    void geqCutsChanged();
    void logChanged();
    void wroteChanged();
    void rtaReadyChanged();

private:
    // ---- helpers --------------------------------------------------------------
    FeedbackHost* live() const;
    double now() const;
    QDateTime calendarNow() const;
    void note(const QString& text);
    // A log line or reason from its Korean template, each {n} filled with
    // values[n]. The line is kept in Korean and translated when shown, so
    // the template is the key the translation table knows it by.
    static QString line(const QString& pattern, const QStringList& values);
    void setRtaReady(bool ready);
    void setLastMiss(std::optional<QString> miss, Cause cause = Cause::other);
    bool refuse(const QString& reason);
    void removeSuspectsNear(double hz, double octaves);
    double effectiveStartCut() const;

    void start();
    void stopTimer();
    void retarget();

    // ---- records --------------------------------------------------------------
    QString band(int n) const;
    void save(const QString& address);
    void record(const QString& address, const OSC::Arg& value);
    void put(const QString& address, double value);
    void putInt(const QString& address, int value);
    bool flat(int band, const std::optional<QString>& base = {}) const;
    bool allFlat(const QString& base, int bands, int except) const;
    void adopt();
    void forgetChangedNotches();
    void forget(const QStringList& addresses);
    void forgetAll();
    void placeNotch(int band, double hz, bool switchOn);

    // ---- undo ---------------------------------------------------------------
    void cleared(double hz);
    // A notch left its band: the refusals for want of a free notch band
    // (suspects and the last miss) end, since a band is free again.
    void notchBandFreed();
    void releaseEQOn(const Strip& strip);
    int bandsOfBase(const QString& base) const;

    const Clock* clock_;
    QDateTime wallBase_;
    double clockBase_ = 0;

    bool visible_ = false;
    bool enabled_ = false;
    Strip target_ = Strip::lr();
    std::vector<int> notchBands_{5, 6};
    double startCut_ = -6.0;
    double step_ = -3.0;
    double maxCut_ = -12.0;
    float sensitivity_ = 12.0f;
    std::vector<Suspect> suggestions_;
    std::optional<QString> lastMiss_;
    Cause lastMissCause_ = Cause::other;
    std::vector<Notch> notches_;
    QHash<Strip, std::map<int, double>> geqCutsBy_;
    std::vector<LogLine> log_;
    std::map<QString, OSC::Arg> wrote_;
    bool rtaReady_ = false;

    FeedbackHost* host_ = nullptr;
    std::weak_ptr<const void> hostAlive_;

    FeedbackDetector detector_;
    QTimer* timer_ = nullptr;
    double lastRTA_ = 0;
    std::optional<double> sourceSince_;
    double lastSourceSet_ = 0;
    std::map<QString, OSC::Arg> saved_;
    std::set<QString> adopted_;
    std::map<int, double> cooldown_;
};
