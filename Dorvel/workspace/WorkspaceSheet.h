#pragma once

#include "observation/Observation.h"

#include <QDialog>

class MixerModel;
class QLabel;
class DorSegment;
class QPushButton;
class QStackedWidget;
class WorkspaceSetupTab;
class XTouchSetupTab;

// The settings sheet while the workspace and X-Touch tabs are its only
// content: a title, the tab choice, a close button (Escape closes it too)
// and the chosen tab on a dark well; it opens on the workspace tab. The full
// settings sheet takes both tabs over unchanged.
class WorkspaceSheet : public QDialog {
    Q_OBJECT
public:
    explicit WorkspaceSheet(MixerModel& model, QWidget* parent = nullptr);

    WorkspaceSetupTab* tab() const { return tab_; }
    XTouchSetupTab* xtouchTab() const { return xtouch_; }
    // 0 the workspace tab, 1 the X-Touch tab.
    int shownTab() const;
    void showTab(int index);
    DorSegment* tabChoice() const { return choice_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QLabel* title_ = nullptr;
    QPushButton* close_ = nullptr;
    WorkspaceSetupTab* tab_ = nullptr;
    XTouchSetupTab* xtouch_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    DorSegment* choice_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
