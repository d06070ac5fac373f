#pragma once

#include <QVariant>
#include <QWidget>

// How a widget may meet a window too small for it, said by the widget
// itself so that layout checks can tell a designed cut from a fault.
namespace LayoutMarks {

inline constexpr const char* elidesKey = "layoutElides";
inline constexpr const char* overlayKey = "layoutOverlay";
inline constexpr const char* unitKey = "layoutUnit";
inline constexpr const char* columnsKey = "layoutColumns";
inline constexpr const char* coverKey = "layoutCover";

// The widget's text is shortened on purpose when its room is short (an
// ellipsis, a dropped second line, a name cut to its room).
inline void markElides(QWidget* widget) { widget->setProperty(elidesKey, true); }
inline bool elides(const QWidget* widget) { return widget->property(elidesKey).toBool(); }

// The widget is drawn over its siblings on purpose (a badge, a floating
// panel, a dimming layer).
inline void markOverlay(QWidget* widget) { widget->setProperty(overlayKey, true); }
inline bool overlay(const QWidget* widget) { return widget->property(overlayKey).toBool(); }

// The widget is read as one piece (a card, a column of a page): an overlay
// that covers part of it hides it whole rather than leave a sliver.
inline void markUnit(QWidget* widget) { widget->setProperty(unitKey, true); }
inline bool unit(const QWidget* widget) { return widget->property(unitKey).toBool(); }

// The widget stands over part of a scrolled row on purpose and hides
// what lies under it (a row's names kept in sight at the view's edge): a
// column under it shows only beside it.
inline void markCover(QWidget* widget) { widget->setProperty(coverKey, true); }
inline bool covers(const QWidget* widget) { return widget->property(coverKey).toBool(); }

// The widget's shown children are side-by-side columns, each read as one
// piece (a send, a slot): a view that scrolls them shows each whole or not
// at all (ColumnClip).
inline void markColumns(QWidget* widget) { widget->setProperty(columnsKey, true); }
inline bool columns(const QWidget* widget) { return widget->property(columnsKey).toBool(); }

} // namespace LayoutMarks
