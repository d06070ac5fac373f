#pragma once

class QLayout;
class QScrollArea;
class QWidget;

// Taking widgets away while one of them may be the sender of the signal
// that led here. A control goes on with its own work after its signal's
// slots return (a drop-down list emits a second signal and closes its
// popup), so a view that rebuilds in answer to a control inside it must not
// delete that control at once. These take the widgets out of the view now,
// hidden and without a parent, and delete them once the event is done.
namespace WidgetRetire {

// Hides `w`, takes it off its parent and deletes it after the event.
void later(QWidget* w);

// Empties `layout`: every widget in it, nested layouts included, goes as
// `later` says; the layout items themselves are deleted now.
void clear(QLayout* layout);

// Puts `next` into `area` in place of its widget, which goes as `later`
// says (QScrollArea::setWidget would delete it at once).
void replace(QScrollArea* area, QWidget* next);

} // namespace WidgetRetire
