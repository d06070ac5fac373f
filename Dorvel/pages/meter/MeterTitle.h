#pragma once

#include <QPointF>
#include <QString>

class QPainter;

// Group titles of the meter bridge: the full title at 15 points where it
// fits the group, else its short form, shrinking to 10.5 points at most.
namespace MeterTitle {
// The short form of a long group title; the title itself when it has none.
QString shortForm(const QString& title);
// Draws `title` centred at `at` over the group from x0 to x1, reaching at
// most 3 points past either end; what the view shows of the group is
// [shownFrom, shownTo): cut by it, the title stands over the part in sight,
// within it. Nothing is drawn where not even the narrowest form fits.
void draw(QPainter& painter, const QString& title, double x0, double x1, const QPointF& at, double shownFrom,
          double shownTo);
// The narrowest a title is drawn (its short form at its smallest size): a
// group cut by the view keeps this much in sight for it, or goes.
double least(const QString& title);
} // namespace MeterTitle
