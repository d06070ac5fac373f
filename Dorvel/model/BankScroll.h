#pragma once

#include "observation/Observation.h"

#include <QObject>

#include <cstdint>

// The one horizontal position of the console's strip row, shared by the
// row's scroll view, the drag scrolling, the bank keys and the model, which
// sends the row back to its start when the bank changes. GUI thread only.
//
// The position itself changes with every scroll event and is announced by
// positionChanged; it is not observed. The two generation counters and the
// row's geometry change rarely and are observed: a view reading them in its
// observation scope repaints when they change.
class BankScroll : public QObject {
    Q_OBJECT
public:
    // The single instance, made on first use.
    static BankScroll& shared();

    explicit BankScroll(QObject* parent = nullptr);

    double x() const { return x_; }
    // Refuses NaN and infinities; announces moves of more than 0.01. Not
    // clamped: callers keep it in their scroll range.
    void setX(double x);

    // Generation of the row's contents: every reset raises it.
    int64_t revision() const { return revision_.get(); }
    // Generation of the row's identity: raised by a reset of a scrolled row.
    int64_t rebuildRevision() const { return rebuildRevision_.get(); }
    // The row's geometry as the row last reported it.
    int count() const { return count_.get(); }
    double viewport() const { return viewport_.get(); }
    // Width of one strip column with its gap; at least 1.
    double pitch() const { return pitch_.get(); }
    double content() const { return content_.get(); }

    // Sends the row back to its start.
    void reset();
    // Pages the row by n screens (negative: left): a screen is the smallest
    // whole number of columns covering the viewport, at least one column;
    // the result is kept within [0, max(content − viewport, 0)].
    void move(int screens);
    // The row reports its geometry; values that did not change are not
    // announced. A pitch below 1 (or not a number) is stored as 1.
    void layout(int count, double viewport, double pitch, double content);

signals:
    void positionChanged();
    void revisionChanged();
    void rebuildRevisionChanged();
    void layoutChanged();

private:
    double x_ = 0;
    Observed<int64_t> revision_ { 0 };
    Observed<int64_t> rebuildRevision_ { 0 };
    Observed<int> count_ { 0 };
    Observed<double> viewport_ { 0 };
    Observed<double> pitch_ { 1 };
    Observed<double> content_ { 0 };
};
