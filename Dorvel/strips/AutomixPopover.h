#pragma once

#include "console/Strip.h"
#include "controls/shared/LitKey.h"
#include "observation/Observation.h"
#include "strips/StripPopover.h"

#include <QPointer>

#include <array>

class Knob;
class MixerModel;

// An automix option key: a lit key that can carry a thin light outline
// (the mark of the current OFF option, which has no light of its own).
class AutomixKey : public LitKey {
    Q_OBJECT
public:
    AutomixKey(const QString& title, QWidget* parent = nullptr);

    bool outlined() const { return outlined_; }
    void setOutlined(bool outlined);

    static constexpr int keyWidth = 40;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool outlined_ = false;
};

// The automix group of one input channel, edited on the console at once:
// OFF, X and Y keys and, once the console has reported it, the channel's
// weight knob. Until the group has been reported the keys are dimmed to
// 0.45 and take no press.
class AutomixPopover : public StripPopover {
    Q_OBJECT
public:
    AutomixPopover(MixerModel& model, Strip strip, QWidget* parent = nullptr);

    const Strip& strip() const { return strip_; }
    QString groupAddress() const;
    QString weightAddress() const;
    // OFF, X and Y, in this order.
    const std::array<AutomixKey*, 3>& keys() const { return keys_; }
    // The weight knob; hidden until the console reports the weight.
    Knob* weight() const { return weight_; }
    // Writes option k (0 off, 1 X, 2 Y); nothing while the group is unknown.
    bool choose(int k);

    static constexpr qreal unknownOpacity = 0.45;

private:
    void refresh();

    QPointer<MixerModel> model_;
    Strip strip_;
    std::array<AutomixKey*, 3> keys_ {};
    Knob* weight_ = nullptr;
    ObservationTracker tracker_;
};
