/*
 * Detaches widgets at once but leaves their deletion to the event loop.
 */
#include "controls/WidgetRetire.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

void WidgetRetire::later(QWidget* w)
{
    if (!w)
        return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void WidgetRetire::clear(QLayout* layout)
{
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        later(item->widget());
        // For a nested layout the item is the layout itself, so it is emptied before the delete
        // below.
        if (QLayout* inner = item->layout())
            clear(inner);
        delete item;
    }
}

void WidgetRetire::replace(QScrollArea* area, QWidget* next)
{
    later(area->takeWidget());
    area->setWidget(next);
}
