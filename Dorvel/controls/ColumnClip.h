#pragma once

#include "runtime/OncePerTurn.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWheelEvent;
class QWidget;

// Keeps a scrolling view from showing part of a column at its left or right
// edge, for every row of side-by-side columns a view scrolls: the strips of
// a strip row, the send columns of a page under its tap grid and the label
// column beside them, effect slots. Where an edge of the view runs through a
// column, the view's viewport is clipped at the outer edge of the last column
// it shows whole, so the cut column, and what lines up with it above and
// below, shows not at all (and takes no click) rather than as half a key and
// a cut name, and no empty stretch of card stands where it was. Works for a
// row the view scrolls directly, deep inside what it scrolls, or through its
// scene.
//
// A row asks for it with `watch`; the clip follows the row's layout, its
// columns, the view's scrolling and its size, and is worked out once a turn
// of the event loop, however many of those changed in it (a scroll, which
// moves what is on screen at once, is clipped at once).
class ColumnClip : public QObject {
    Q_OBJECT
public:
    // Marks `row` (LayoutMarks::markColumns) and clips whichever view
    // scrolls it, now and as it moves. Lives as long as `row`.
    static void watch(QWidget* row);

    // The pieces a widget paints itself (a meter with its number, a row of
    // meters with its scale), each read as one: their spans across, as
    // columns, and their spans down, as rows, in the widget's coordinates.
    // A block is read as one in both directions (a meter as tall as every
    // row beside it, a key over the rows): cut by any edge, it is taken out
    // of the view whole with the band between it and the view's nearer
    // edge (across the top or bottom for a low block, down the side for a
    // tall one), so no hole is left where it stood.
    //
    // A group is a span across with a title drawn over what shows of it (a
    // row of meters under its name): an edge may run beside its pieces
    // while at least `least` of it stays in sight for the title, else what
    // is left of it goes whole with the title.
    struct Group {
        double from = 0;
        double to = 0;
        double least = 0;
    };
    struct Units {
        QList<QPair<double, double>> across;
        QList<QPair<double, double>> down;
        QList<QRectF> blocks;
        QList<Group> groups;
    };
    // Clips whichever view scrolls `canvas` at its painted pieces, in both
    // directions, as `watch` does at a row's columns; `units` is asked
    // again as the view moves and once `changed` is called (its layout
    // changed). `canvas` may be the viewport itself of a view that places
    // its rows there (a list that builds only the rows in view). Lives as
    // long as `canvas`.
    static void watchUnits(QWidget* canvas, std::function<Units()> units);
    static void changed(QWidget* canvas);
    // `content` was put into another view (a page into a scene): every row
    // and canvas in it is clipped by the view that shows it now.
    static void moved(QWidget* content);

    // Every piece `area` scrolls (each shown widget that shows none of its
    // own: a text, a key, a field, a dot) is read as one down: scrolled a
    // step up or down, the view ends above or below a piece, never through
    // it. A piece taller than a third of the view is read as ground (a
    // canvas that paints rows says them with `watchUnits`), and a scroll
    // area inside is one piece. Lives as long as `area`.
    static void watchPieces(QAbstractScrollArea* area);

    // `pane` keeps the names of a row of columns in sight (the names of the
    // tap rows over the sends): `place` is told, as the view that shows
    // `row` moves and before its clip is worked out, where the view's left
    // edge stands in the coordinates of the pane's parent (none: the view
    // does not scroll it) and places, shows or hides the pane. While shown,
    // what lies left of its right edge is covered by it, not cut. Lives as
    // long as `row`.
    static void pin(QWidget* row, QWidget* pane, std::function<void(std::optional<double> left)> place);
    // `then` is called whenever the view that shows `canvas` (watched with
    // `watchUnits`) moves or clips it anew, after its clip is worked out (a
    // title drawn over what shows of its group is drawn again).
    static void follow(QWidget* canvas, std::function<void()> then);
    // The part of `w`, in its own coordinates, that the view showing it
    // shows now (all of it when no view clips it).
    static QRectF shownPart(QWidget* w);

    // What of a viewport `width` wide stays in sight, given the columns in
    // it as spans of viewport x (left edge, one past the right edge): all of
    // it when no column is cut by an edge; else, on each side where one is,
    // up to the outer edge of the outermost whole column; empty when a
    // column is cut and none is whole. A column within `tolerance` pixels of
    // an edge is not cut (rounding where a scene maps it).
    static QRect kept(int width, int height, const QList<QPair<int, int>>& columns);
    // The same along one direction: the span [from, to) kept of [0, length).
    static QPair<int, int> keptSpan(int length, const QList<QPair<int, int>>& units);
    // The same with the kept span already held within [atLeast, atMost)
    // (a block cut by an edge took the view's edge there). A unit cut by an
    // edge takes the edge past its far end, so a unit overlapping it (a
    // name drawn over the next column) goes too.
    static QPair<int, int> keptSpan(int length, const QList<QPair<int, int>>& units, int atLeast, int atMost);
    // The same with groups (view coordinates, see Group): a group an edge
    // runs beside keeps `least` of it in sight or goes whole.
    struct Span {
        int from = 0;
        int to = 0;
        int least = 0;
    };
    static QPair<int, int> keptSpan(int length, const QList<QPair<int, int>>& units, int atLeast, int atMost,
                                    const QList<Span>& groups);
    static constexpr int tolerance = 1;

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
    // A wheel turned over the band the clip hides scrolls the view as over
    // what it shows; true when used.
    bool wheelOverBand(QWheelEvent* wheel);

    // The spans down of the shown pieces of what the view scrolls, in its
    // viewport's coordinates, leaving out those left of `covered`.
    QList<QPair<int, int>> pieces(int covered) const;

    QPointer<QAbstractScrollArea> area_;
    QPointer<QWidget> viewport_;
    QList<QPointer<QWidget>> rows_;
    bool pieces_ = false;
    OncePerTurn turn_ { this, [this] { apply(); } };
};
