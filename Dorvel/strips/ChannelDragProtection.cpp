/*
 * Stores the drag mark as a dynamic widget property; a null widget is skipped when marking and
 * reads as unmarked.
 */
#include "strips/ChannelDragProtection.h"

#include <QWidget>

namespace {
const char* const property = "channelDragProtected";
}

void channelDragProtected(QWidget* widget)
{
    if (widget)
        widget->setProperty(property, true);
}

bool isChannelDragProtected(const QWidget* widget)
{
    return widget && widget->property(property).toBool();
}
