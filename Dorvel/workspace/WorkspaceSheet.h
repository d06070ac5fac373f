#pragma once

#include "observation/Observation.h"

#include <QDialog>

class MixerModel;
class QLabel;
class QPushButton;
class WorkspaceSetupTab;

// The settings sheet while the workspace tab is its only content: a title,
// a close button (Escape closes it too) and the tab on a dark well. The
// full settings sheet takes the tab over unchanged.
class WorkspaceSheet : public QDialog {
    Q_OBJECT
public:
    explicit WorkspaceSheet(MixerModel& model, QWidget* parent = nullptr);

    WorkspaceSetupTab* tab() const { return tab_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QLabel* title_ = nullptr;
    QPushButton* close_ = nullptr;
    WorkspaceSetupTab* tab_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
