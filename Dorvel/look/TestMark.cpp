/*
 * Tags widgets with marks and finds them again: lookups read the property, which holds the whole
 * list, while the object name carries just the first mark.
 */
#include "look/TestMark.h"

#include <QWidget>

namespace {
const char* const property = "testMarks";
}

void TestMark::set(QWidget* widget, const QStringList& marks)
{
    widget->setObjectName(marks.isEmpty() ? QString() : marks.front());
    widget->setProperty(property, marks);
}

QStringList TestMark::of(const QObject* object)
{
    return object->property(property).toStringList();
}

QWidget* TestMark::find(QWidget* root, const QString& mark)
{
    // The root is tested without a visibility check; hidden descendants are skipped.
    if (of(root).contains(mark))
        return root;
    const QList<QWidget*> below = root->findChildren<QWidget*>();
    for (QWidget* widget : below) {
        if (widget->isVisibleTo(root) && of(widget).contains(mark))
            return widget;
    }
    return nullptr;
}
