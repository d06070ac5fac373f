#pragma once

#include <QRect>
#include <QRegion>

class QWidget;

// Where a drawer lies over a view, told to what it lies over, so that a
// view that paints its own marks (labels, handles, meters) leaves out each
// one the drawer would cut, as the drawer blanks a whole piece rather than
// leave a sliver of it beside itself.
namespace CoveredPart {

// `root` now lies under `inWindow` (the window's coordinates; empty: under
// nothing). Views beneath `root` that ask are painted again.
void set(QWidget* root, const QRect& inWindow);

// The part of `w` (in its own coordinates) a drawer lies over; empty when
// none does.
QRect of(const QWidget* w);

// Where `w` stands in its window's coordinates, also for a widget a
// graphics view draws through a proxy (its bounding rectangle there).
QRect inWindow(const QWidget* w);

// The root a drawer lies over that `w` lies beneath, and where the drawer
// lies in the window's coordinates; null when none.
const QWidget* root(const QWidget* w, QRect* inWindow = nullptr);

// The mask a drawer gives a piece it lies over: a region wholly outside
// any widget, so the piece and all inside it paint nothing and take no
// click (a press on its place goes to what lies beneath), while it stays
// shown and keeps its room.
QRegion blankMask();

// Whether `w`, or a widget it lies in, is masked so that it shows nothing
// (as a drawer blanks what it lies over).
bool blanked(const QWidget* w);

// Whether a mark at `r` (in `w`'s coordinates) lies clear of the drawer.
inline bool liesClear(const QRect& covered, const QRectF& r)
{
    return covered.isEmpty() || !r.intersects(QRectF(covered));
}

} // namespace CoveredPart
