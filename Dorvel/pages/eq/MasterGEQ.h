#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class Clock;
class EQKey;
class FeedbackCore;
class GEQFaceEditor;
class MeterHub;
class MixerModel;
class QLabel;

// The graphic EQ card of an X Air bus or Main LR on the EQ page: a title
// row and the graphic-EQ fader editor on the strip's 31 bands, with the
// bands the feedback controller cut on this strip highlighted, and a reset
// key that sets every band to 0 dB on a second click within 2.5 s.
class MasterGEQ : public QWidget {
    Q_OBJECT
public:
    // Runs `work` after `seconds`; the default is a single-shot timer bound
    // to the card. Tests replace it to fire the disarm by hand.
    using Scheduler = std::function<void(double seconds, std::function<void()> work)>;

    MasterGEQ(MixerModel& model, FeedbackCore& feedback, const Strip& strip, QWidget* parent = nullptr,
              MeterHub* hub = nullptr, const Clock* clock = nullptr);
    ~MasterGEQ() override;

    void setScheduler(Scheduler scheduler) { schedule_ = std::move(scheduler); }

    const Strip& strip() const { return strip_; }
    bool armed() const { return armed_; }
    // A click on the reset key.
    void reset();

    GEQFaceEditor* editor() const { return editor_; }
    EQKey* resetKey() const { return key_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* pendingNote() const { return pending_; }

private:
    void refresh();
    void showArmed();

    QPointer<MixerModel> model_;
    FeedbackCore& feedback_;
    Strip strip_;
    bool armed_ = false;
    Scheduler schedule_;
    QLabel* name_;
    QLabel* pending_;
    EQKey* key_;
    GEQFaceEditor* editor_;
    ObservationTracker tracker_;
};
