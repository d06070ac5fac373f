#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;

// Keeps a scrolling strip row from showing part of a strip at either edge
// of its scroll area: the area's viewport is clipped to the columns it shows
// whole, so a column the edge runs through shows not at all (and takes no
// click) rather than as a sliver of its name and keys beside the pinned
// master strip. Follows scrolling and every resize of the area and the row.
// The columns are the shown children of the area's content widget.
class WholeColumns : public QObject {
    Q_OBJECT
public:
    // Lives as long as `area`.
    explicit WholeColumns(QScrollArea* area);

    // Clips the viewport to the columns now shown whole.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The area while it is whole: null once its destruction has begun (its
    // children, which this watches, go after it has stopped being a scroll
    // area).
    QScrollArea* area() const;

    QPointer<QWidget> area_;
    QPointer<QWidget> viewport_;
    QPointer<QWidget> content_;
};
