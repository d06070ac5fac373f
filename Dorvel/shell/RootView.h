#pragma once

#include "model/MixerModel.h"
#include "observation/Observation.h"

#include "shell/WorkingScreen.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

struct AppEnvironment;
class OfflineControl;
class QStackedLayout;

// The main window's content. Shows the start screen while the model needs
// it, else the working screen; presents the sheet the model names as a
// window-modal dialog (and clears the model's sheet when it is dismissed,
// by any means); keeps the start screen's route in step with the link; keeps
// the feedback and AI panels from being shown together; and, when first
// shown, installs the application-wide keys and connects to a simulated
// console an automated run names in DORVEL_TEST_HOST.
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(AppEnvironment& env, QWidget* parent = nullptr);
    ~RootView() override;

    bool showingStartScreen() const;
    WorkingScreen* workingScreen() const { return working_; }
    QWidget* startScreen() const { return start_; }
    // The sheet shown now, attached to the main window; null when none.
    QDialog* attachedSheet() const { return sheet_; }

    // The appearance handler; the main window calls it when first shown,
    // after the application's start-up wiring. Runs once.
    void appeared();

private:
    void updateScreen();
    void statusChanged(MixerModel::Status status);
    void presentSheet();

    AppEnvironment& env_;
    QStackedLayout* stack_;
    QPointer<QWidget> start_;
    QPointer<WorkingScreen> working_;
    QPointer<QDialog> sheet_;
    std::optional<MixerModel::Sheet> sheetKind_;
    MixerModel::Status lastStatus_;
    bool appeared_ = false;
    // Follows what the start-up decision read.
    ObservationTracker tracker_;
};
