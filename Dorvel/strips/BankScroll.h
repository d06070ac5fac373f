#pragma once

#include <QObject>

#include <cstdint>

// The one horizontal position of the console's strip row, shared by the
// row's scroll view, the drag scrolling, the bank keys and the model, which
// sends the row back to its start when the bank changes. GUI thread only.
//
// The position itself changes with every scroll event and is announced by
// positionChanged; the two generation counters change rarely.
class BankScroll : public QObject {
    Q_OBJECT
public:
    // The single instance, made on first use.
    static BankScroll& shared();

    explicit BankScroll(QObject* parent = nullptr);

    double x() const { return x_; }
    // Refuses NaN and infinities; announces moves of more than 0.01.
    void setX(double x);

    // Generation of the row's contents: every reset raises it.
    int64_t revision() const { return revision_; }
    // Generation of the row's identity: raised by a reset of a scrolled row.
    int64_t rebuildRevision() const { return rebuildRevision_; }

    // Sends the row back to its start.
    void reset();

signals:
    void positionChanged();
    void revisionChanged();
    void rebuildRevisionChanged();

private:
    double x_ = 0;
    int64_t revision_ = 0;
    int64_t rebuildRevision_ = 0;
};
