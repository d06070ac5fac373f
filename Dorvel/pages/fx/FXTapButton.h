#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class LitKey;
class MixerModel;
class TapBlink;

// The Tap key of an FX slot: pressing it in time with the music sets the
// slot's delay time (FXTap), the key flashes for 0.09 s, and a lamp over it
// blinks at the time the console reports, in phase with the last press.
// Disabled until the console reported the time, while not connected and
// while a scene loads; dimmed to 45 % until the time is known.
class FXTapButton : public QWidget {
    Q_OBJECT
public:
    FXTapButton(MixerModel& model, int slot, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    LitKey* key() const { return key_; }
    // The lamp, none while the console reports no positive time.
    TapBlink* blink() const;
    bool ready() const { return ready_; }
    bool flashing() const { return lit_; }
    // One press at `time` (wall-clock seconds), as the key does.
    void press(double time);
    void refresh();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<MixerModel> model_;
    int slot_;
    bool lit_ = false;
    bool ready_ = false;
    LitKey* key_ = nullptr;
    TapBlink* blink_ = nullptr;
    ObservationTracker tracker_;
};
