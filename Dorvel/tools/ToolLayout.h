#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QObject;
class QWidget;

// Small layout pieces the tool and setup pages share: rows, grids, fixed
// labels and a face that fades while a value is missing.
namespace ToolLayout {

// The views side by side from the leading edge, `spacing` apart, vertically
// centred (or at the top), with a flexible space after them.
QWidget* row(const QList<QWidget*>& views, int spacing, bool top = false, bool trailingSpace = true);
// The views top to bottom, leading-aligned.
QWidget* column(const QList<QWidget*>& views, int spacing);
// The views in rows of `columns` equal cells.
QWidget* grid(const QList<QWidget*>& views, int columns, int hSpacing, int vSpacing);
// A plain-text label: the size in points of the layout (ControlFonts), the
// weight and the colour.
QLabel* label(const QString& text, qreal size, QFont::Weight weight, const QColor& colour, QWidget* parent = nullptr);
// A view of a fixed width holding `view` at its leading edge.
QWidget* fixedWidth(QWidget* view, int width);
// Draws `view` at the opacity `opacity` gives, read in an observation scope
// (so it follows the cells it reads).
void fade(QWidget* view, std::function<double()> opacity);
// Runs `apply` now and again whenever something it read (observed) changes,
// for as long as `owner` lives.
void follow(QObject* owner, std::function<void()> apply);

} // namespace ToolLayout
