#pragma once

#include "console/SendTarget.h"
#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class LitKey;
class MixerModel;
class QLabel;
class ShrinkLabel;
class SendFader;
class SubGroupKey;

// A strip's send to one bus or FX send: a header key that puts the faders
// on this destination's sends (and back to Main LR), the pan row of a
// linked bus pair when the page keeps one, the level as text (or, on an X
// Air bus tapped at "Sub Group", the subgroup key), the X32 "ON" key, the
// send fader and the destination's name.
class SendColumn : public QWidget {
    Q_OBJECT
public:
    SendColumn(MixerModel& model, const Strip& strip, const SendTarget& target, bool panRow, double w,
               QWidget* parent = nullptr);

    const SendTarget& target() const { return target_; }
    const std::optional<QString>& levelAddress() const { return level_; }
    // The group-enable address when the subgroup key stands in for the
    // level text (observed reads).
    std::optional<QString> groupAddress();
    // What the column shows now.
    QString readout() const;
    QString name() const;
    bool subGroupShown() const;
    SendFader* fader() const { return fader_; }
    LitKey* onKey() const { return on_; }
    QWidget* header() const { return header_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QPointer<MixerModel> model_;
    Strip strip_;
    SendTarget target_;
    double w_;
    std::optional<QString> level_;
    std::optional<QString> onAddress_;
    QWidget* header_ = nullptr;
    QLabel* readout_ = nullptr;
    SubGroupKey* subGroup_ = nullptr;
    LitKey* on_ = nullptr;
    SendFader* fader_ = nullptr;
    ShrinkLabel* name_ = nullptr;
    ObservationTracker tracker_;
};
