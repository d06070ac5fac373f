#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>

class FXPicker;
class MixerModel;

// The type button of an FX slot: the loaded effect's name and a grid icon.
// A press remembers every slot's live values in the recall store, then
// opens the slot's type picker in a popup above the button.
class FXTypeMenu : public QAbstractButton {
    Q_OBJECT
public:
    FXTypeMenu(MixerModel& model, int slot, QWidget* parent = nullptr);
    ~FXTypeMenu() override;

    int slot() const { return slot_; }
    // The name shown ("대기", translated, for a value without a type).
    QString title();
    // The slot's type value (0 without one).
    int current();
    bool open() const { return popup_ != nullptr; }
    FXPicker* picker() const;
    void openPicker();
    void closePicker();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MixerModel> model_;
    int slot_;
    QPointer<QWidget> popup_;
    FXPicker* picker_ = nullptr;
    ObservationTracker tracker_;
};
