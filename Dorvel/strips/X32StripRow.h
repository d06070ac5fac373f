#pragma once

#include "observation/Observation.h"
#include "strips/X32Row.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class MixerModel;

// The X32-family strip row: the strips of the current bank (or of the
// workspace's own order), the master strips of the moment at the right
// end. The console view's row shows console strip views and navigates the
// shared bank position; the mixer overview's row shows its own columns and
// only follows that position. A reset that moved the bank away from its
// start replaces the row with a new one, whose lazy mounting starts afresh
// at the start.
class X32StripRow : public QWidget {
    Q_OBJECT
public:
    explicit X32StripRow(MixerModel& model, QWidget* parent = nullptr);
    // `cell` none: console strip views. Tests pass delays of their own.
    X32StripRow(MixerModel& model, X32Row::Cell cell, X32MountDelays delays, bool tracksNavigation = true,
                QWidget* parent = nullptr);

    X32Row* row() const { return row_; }

signals:
    // A new row took the place of the old one.
    void rowReplaced(X32Row* row);

private:
    void refresh();
    void rebuild();

    QPointer<MixerModel> model_;
    X32Row::Cell cell_;
    X32MountDelays delays_;
    bool tracksNavigation_;
    X32Row* row_ = nullptr;
    std::optional<int64_t> identity_;
    ObservationTracker tracker_;
};
