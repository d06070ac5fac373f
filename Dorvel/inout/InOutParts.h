#pragma once

#include "observation/Observation.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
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

} // namespace InOutParts
