/*
 * Finds a view's root widget and gives the middle of the view, or of a slot at its left edge, in
 * that widget's coordinates.
 */
#include "look/ReportMid.h"

#include <QWidget>

const QWidget* ReportMid::rootSpace(const QWidget* view)
{
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("RootView"))
            return w;
        if (w->isWindow())
            return w;
    }
    return view;
}

std::optional<double> ReportMid::value(const QWidget* view, bool active, std::optional<double> slot)
{
    if (!active || !view)
        return std::nullopt;
    const QWidget* root = rootSpace(view);
    // A view that is its own root starts at 0.
    const double left = view == root ? 0.0 : view->mapTo(root, QPoint(0, 0)).x();
    if (slot)
        return left + *slot / 2.0;
    return left + view->width() / 2.0;
}
