#pragma once

#include "runtime/OncePerTurn.h"

#include "controls/geq/GEQArt.h"
#include "eq/EQCore.h"
#include "feedback/FeedbackCore.h"
#include "l10n/AppLanguage.h"
#include "observation/Observation.h"

#include <QColor>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class Clock;
class DorTypedSelect;
class FeedbackPEQ;
class GEQStrip;
class HoldButton;
class MeterHub;
class MixerModel;
class QBoxLayout;
class QLabel;

class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;
class RTAView;
class TaskTimer;

// The side drawer's control column for the feedback controller: the watched
// output, detection on and off, that output's EQ with the cuts made and the
// suspected frequency, the live RTA, the detector's state and settings, the
// restore and test tools and the controller's log. It holds no console
// state: everything is read again from the model and the controller when
// they change.
class FeedbackPanel : public QWidget {
    Q_OBJECT
public:
    enum class Face { geq, peq };
    enum class State { suspect, waiting, idle };

    // One chip of the cut row, in row order.
    struct Chip {
        enum class Kind { geq, notch };
        Kind kind = Kind::geq;
        int key = 0;          // GEQ band index or PEQ band number
        QString title;
        QString id;           // the marker of its clear button
        QString help;
        double opacity = 1;
        bool ours = false;    // notches: cleared at once rather than asked
        FeedbackCore::LiveNotch notch;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    // The texts of the state rows.
    struct Status {
        State state = State::idle;
        QString label;
        QString symbol;
        QColor labelColour;
        QString big;
        QColor bigColour;
        QString side;     // prominence or what is being watched
        QString more;     // "외 N곳"
        QString detail;   // the reason, or the waiting note
        friend bool operator==(const Status&, const Status&) = default;
    };

    // Time and hold frames of the hold buttons come from `clock` and `timer`
    // (tests drive them); the system clock and the event loop when none.
    FeedbackPanel(MixerModel& model, FeedbackCore& feedback, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                  const Clock* clock = nullptr, TaskTimer* timer = nullptr);
    ~FeedbackPanel() override;

    // ---- what the panel shows, as plain values --------------------------
    static QString targetTitle(MixerModel& model, const Strip& strip);
    static Face face(MixerModel& model, const FeedbackCore& feedback);
    static QString modeQuestion(const FeedbackCore& feedback, std::optional<int> mode);
    static QString modeWarning(MixerModel& model, const FeedbackCore& feedback, std::optional<int> mode);
    static QColor logColor(const QString& text);
    static QString logText(const FeedbackCore::LogLine& line);
    static std::vector<EQCore::Band> peqBands(MixerModel& model, const Strip& target);
    // The graphic-EQ band whose centre lies nearest hz on a log scale; the lower wins a tie.
    static int nearestBand(double hz);
    static QSet<int> highlight(const FeedbackCore& feedback);
    static GEQValues geqValues(MixerModel& model, const Strip& target);
    static std::vector<Chip> chips(MixerModel& model, const FeedbackCore& feedback, Face face);
    static Status status(MixerModel& model, const FeedbackCore& feedback);
    static QString suspectFrequency(double hz);
    // One wheel event over a setting: ±1 by the sign of `steps`, whole, held to the range.
    static float sensitivityWheel(float value, double steps);
    static double maxCutWheel(double value, double steps);
    static const std::vector<double>& testTones();
    static bool mayWrite(MixerModel& model);

    // ---- the two questions ----------------------------------------------
    std::optional<int> askMode() const { return askMode_; }
    std::optional<FeedbackCore::LiveNotch> askClear() const { return askClear_; }
    QMessageBox* modeBox() const { return modeBox_; }
    QMessageBox* clearBox() const { return clearBox_; }
    // A pick in the mode selector: asks before anything is written.
    void pickMode(int mode);
    // The destructive answers and the dismissals of the questions.
    void confirmMode();
    void dismissMode();
    void confirmClear();
    void dismissClear();

    // ---- parts, for the screen and for checks -----------------------------
    DorTypedSelect* targetSelect() const { return targetSelect_; }
    DorTypedSelect* modeSelect() const { return modeSelect_; }
    GEQStrip* geqFace() const { return geq_; }
    FeedbackPEQ* peqFace() const { return peq_; }
    RTAView* rta() const { return rta_; }
    QLabel* rtaSourceLabel() const { return rtaSource_; }
    QToolButton* testMenu() const { return test_; }
    HoldButton* restoreButton() const { return restore_; }
    HoldButton* clearAllButton() const { return clearAll_; }
    QPushButton* clearLogButton() const { return clearLog_; }
    QSlider* sensitivitySlider() const { return sensitivity_; }
    QSlider* maxCutSlider() const { return maxCut_; }
    QWidget* chipRow() const { return chipRow_; }
    // Chip widgets in row order, and the log rows' texts.
    QList<QWidget*> chipWidgets() const;
    QStringList logTexts() const;
    const std::vector<Chip>& shownChips() const { return shownChips_; }
    const Status& shownStatus() const { return shownStatus_; }
    QString modeRowText() const;
    QString countsText() const;
    QString sensitivityText() const;
    QString maxCutText() const;

    // Reads everything again now (normally queued after a change).
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void buildStatus(QVBoxLayout* column);
    void schedule();
    void refreshChips(Face face);
    void fitChipRow();
    void refreshStatus();
    void refreshLog();
    void clearChip(const Chip& chip);
    QWidget* chip(const QString& title, const QColor& color, const QString& id, const QString& help,
                  std::function<void()> clear);

    MixerModel& m_;
    FeedbackCore& fb_;
    MeterHub* hub_;
    const Clock* clock_;
    TaskTimer* timer_;
    ObservationTracker tracker_;
    OncePerTurn turn_ { this, [this] { refresh(); } };

    std::optional<int> askMode_;
    std::optional<Strip> askModeStrip_;
    std::optional<FeedbackCore::LiveNotch> askClear_;
    std::optional<Strip> askClearStrip_;
    QPointer<QMessageBox> modeBox_;
    QPointer<QMessageBox> clearBox_;

    std::vector<Strip> shownTargets_;
    std::vector<Chip> shownChips_;
    Status shownStatus_;
    std::vector<FeedbackCore::LogLine> shownLog_;
    bool logBuilt_ = false;
    AppLanguage logLanguage_ = AppLanguage::korean;
    bool chipsMayWrite_ = false;

    QLabel* detectLabel_ = nullptr;
    class DetectKey;
    QWidget* detect_ = nullptr;
    DorTypedSelect* targetSelect_ = nullptr;
    QLabel* faceName_ = nullptr;
    QLabel* hint_ = nullptr;
    DorTypedSelect* modeSelect_ = nullptr;
    GEQStrip* geq_ = nullptr;
    FeedbackPEQ* peq_ = nullptr;
    QWidget* chipRow_ = nullptr;
    QScrollArea* chipScroll_ = nullptr;
    QBoxLayout* chipLine_ = nullptr;
    QBoxLayout* chipBeside_ = nullptr; // the chips' line, the clear-all button at its end while they fit
    QBoxLayout* chipUnder_ = nullptr;  // the line under it, for the button when they do not
    HoldButton* clearAll_ = nullptr;
    QLabel* rtaSource_ = nullptr;
    RTAView* rta_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    QLabel* stateIcon_ = nullptr;
    QLabel* big_ = nullptr;
    QLabel* side_ = nullptr;
    QLabel* more_ = nullptr;
    QLabel* detail_ = nullptr;
    QLabel* sensitivityLabel_ = nullptr;
    QSlider* sensitivity_ = nullptr;
    QWidget* sensitivityBox_ = nullptr;
    QLabel* maxCutLabel_ = nullptr;
    QSlider* maxCut_ = nullptr;
    QWidget* maxCutBox_ = nullptr;
    QLabel* counts_ = nullptr;
    QToolButton* test_ = nullptr;
    HoldButton* restore_ = nullptr;
    QPushButton* clearLog_ = nullptr;
    QWidget* logBody_ = nullptr;
    QVBoxLayout* logLines_ = nullptr;
};
