#pragma once

#include "observation/Observation.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QGridLayout;
class QHelpEvent;
class QLabel;
class QPainter;
class QPointF;
class QRectF;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Small pieces every page of the In/Out sheet is made of: its scroll
// area's look, the equal-column grids of rows, plain-text labels and the arrow
// between an output and its source.
namespace InOutParts {

// Gives a page's scroll area the sheet's look: no frame, the sheet's
// background under its viewport and content.
void sheetScroll(QScrollArea* area);
// A page that scrolls only downwards, in the sheet's look: the area gets a
// content widget and answers its column, laid out from the top with
// `spacing` between its parts.
QVBoxLayout* sheetColumn(QScrollArea* area, int spacing);

// A grid of `columns` equal, flexible columns `hgap` apart, rows `vgap`
// apart. Place items with place(); the grid keeps its rows to their height.
QGridLayout* grid(int columns, int hgap, int vgap);
// Puts item `index` (0-based) in the grid, filling rows from the left.
void place(QGridLayout* grid, int columns, int index, QWidget* item);

// A one-line plain-text label. A width above 0 fixes the width.
QLabel* label(const QString& text, double size, QFont::Weight weight, const QColor& colour, int width = 0,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool digits = false);

// The left-pointing arrow between an output and its source, white at half
// opacity.
QLabel* arrow(int size);

// A plain-text label whose text (and, when given, tooltip) come from
// functions read in an observation scope: it follows the cells and
// properties they read.
class LiveLabel : public QLabel {
public:
    LiveLabel(std::function<QString()> text, std::function<QString()> tip = {}, QWidget* parent = nullptr);
    void refresh();

private:
    std::function<QString()> text_;
    std::function<QString()> tip_;
    ObservationTracker watch_ { this, [this] { refresh(); } };
};

// Keeps a widget's tooltip following a function read in an observation
// scope; lives as the widget's child.
void liveTip(QWidget* widget, std::function<QString()> tip);

// The opaque grid-line grey of both input grids.
QColor gridLine();

// Both input grids are painted the same way: a label column `lw` wide, two
// heading rows `rh` tall, then rows of `rh` with cells `cw` wide.

// The near-black fill of their heading and label cells.
QColor gridCellFill();
// The cell at `row` (0-based, below the headings) and `column` (0-based,
// right of the label column).
QRectF gridCellRect(qreal lw, qreal rh, qreal cw, int row, int column);
// The (row, column) of the cell under `pos` in a grid of `rows` by
// `columns`, if any.
std::optional<std::pair<int, int>> gridHit(const QPointF& pos, qreal lw, qreal rh, qreal cw, int rows, int columns);
// A cell: `fill`, then a hairline of `line` inside its edge.
void gridCell(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line);
// Only the hairline of a cell.
void gridCellFrame(QPainter& p, const QRectF& r, const QColor& line);
// The one-pixel line around the whole grid `r`.
void gridBorder(QPainter& p, const QRectF& r, const QColor& line);
// A ring `size` across stroked 2.5 wide inside its frame, centred on `c`.
void gridRing(QPainter& p, const QPointF& c, qreal size, const QColor& colour);
// Answers a tooltip event over a grid: `tip` as plain text where it gives
// one, else no tooltip at all (the event is ignored).
void gridTip(QWidget* canvas, QHelpEvent* help, const std::optional<QString>& tip);

} // namespace InOutParts
