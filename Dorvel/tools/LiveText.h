#pragma once

#include "observation/Observation.h"

#include <QLabel>

#include <functional>

// A plain-text line whose text (and, optionally, tooltip) comes from a
// function read in an observation scope, so it follows the model cells and
// properties the function reads.
class LiveText : public QLabel {
    Q_OBJECT
public:
    explicit LiveText(std::function<QString()> text, QWidget* parent = nullptr);

    // Reads the text again now (also done on every observed change).
    void refresh();

private:
    std::function<QString()> text_;
    ObservationTracker watch_;
};
