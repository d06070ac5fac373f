#pragma once

#include <QPointF>
#include <QString>

class QPainter;

// Group titles of the meter bridge: the full title at 15 points where it
// fits the group, else its short form, shrinking to 10.5 points at most.
namespace MeterTitle {
// The short form of a long group title; the title itself when it has none.
QString shortForm(const QString& title);
void draw(QPainter& painter, const QString& title, double x0, double x1, const QPointF& at);
} // namespace MeterTitle
