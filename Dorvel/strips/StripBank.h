#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MixerModel;

// The strip area of the console view: the X32-family strip row, or on an
// X Air console the workspace-order row (while the workspace bank is on)
// or the X Air strip area. It switches between them when the console family
// or the workspace switch changes, and passes on where the first strip's
// middle stands in the window (`firstStripMid`) from the row it shows.
class StripBank : public QWidget {
    Q_OBJECT
public:
    enum class Mode { x32, workspace, xair };

    explicit StripBank(MixerModel& model, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    // The row shown: an X32StripRow, WorkspaceXAirRow or XAirStripArea.
    QWidget* content() const { return content_; }

signals:
    // The middle of the first strip in window coordinates; none from a row
    // that does not publish it.
    void firstStripMid(std::optional<double> mid);

private:
    void refresh();

    QPointer<MixerModel> model_;
    ObservationTracker tracker_;
    std::optional<Mode> built_;
    Mode mode_ = Mode::xair;
    QPointer<QWidget> content_;
};
