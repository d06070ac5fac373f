#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

class InLamp;
class QPainter;

// A key of the input pages: an InLamp filling the key, its icon or title
// drawn over it in the lamp's ink. Subclasses read their state in refresh(),
// inside the key's observation scope, so the key relights when a cell it
// read changes (a click and the console's echo alike).
class InKey : public QAbstractButton {
    Q_OBJECT
public:
    InLamp* lamp() const { return lamp_; }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return hint_; }
    // Runs refresh() in the key's scope.
    void refreshNow();

protected:
    InKey(const QColor& color, QSize hint, QWidget* parent);

    virtual void refresh() = 0;
    void paintEvent(QPaintEvent*) override {}
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    InLamp* lamp_;
    QSize hint_;
    ObservationTracker tracker_;
};
