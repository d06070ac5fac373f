#pragma once

#include "observation/Observation.h"

#include <QWidget>

#include <functional>

class MixerModel;
class PresetLibrary;
class PresetLineLabel;
class PresetUI;
class QLabel;
class QPushButton;

// The preset sheet's bottom row: the library's status line, the one-time
// undo of the last preset apply, and the buttons that close the sheet
// (Escape) and open the apply confirmation (Return). Nothing here writes
// to the console except the undo, through the model.
class PresetFooter : public QWidget {
    Q_OBJECT
public:
    PresetFooter(MixerModel& model, PresetLibrary& library, PresetUI& ui, std::function<void()> dismiss,
                 QWidget* parent = nullptr);

    QLabel* status() const;
    QPushButton* undo() const { return undo_; }
    QPushButton* close() const { return close_; }
    QPushButton* apply() const { return apply_; }

    void refresh();

private:
    MixerModel& model_;
    PresetLibrary& library_;
    PresetUI& ui_;
    PresetLineLabel* status_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* apply_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
