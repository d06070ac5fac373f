#pragma once

#include "runtime/OncePerTurn.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

// Keeps a scrolling view from showing part of a column at its left or right
// edge, for rows of side-by-side columns deep inside what it scrolls (the
// send columns of a page under its tap grid, effect slots): the view's
// viewport is clipped at the edge of the last whole column, so a column the
// edge runs through, and what lines up with it above and below, shows not
// at all (and takes no click) rather than as half a key and a cut name.
// Works for a page the view hosts directly or through its scene.
//
// A row asks for it with `watch`; the clip follows the row's layout, its
// columns, the view's scrolling and its size.
class ColumnClip : public QObject {
    Q_OBJECT
public:
    // Marks `row` (LayoutMarks::markColumns) and clips whichever view
    // scrolls it, now and as it moves. Lives as long as `row`.
    static void watch(QWidget* row);

    // Clips the view's viewport to the columns shown whole.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ColumnClip(QAbstractScrollArea* area);
    // The clip of the view that shows `row` now (made on first use).
    static ColumnClip* of(QWidget* row);
    void add(QWidget* row);
    // One apply for any number of changes in one turn of the event loop.
    void later();

    QPointer<QAbstractScrollArea> area_;
    QPointer<QWidget> viewport_;
    QList<QPointer<QWidget>> rows_;
    OncePerTurn turn_ { this, [this] { apply(); } };
};
