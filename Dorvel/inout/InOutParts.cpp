/*
 * Supplies the building blocks of the routing pages: scroll area styling, equal-column grids,
 * labels, text and tooltips that follow live values, and the geometry and painting of the input
 * grids. The grid functions keep no state, so gridCellRect and gridHit agree on where a cell lies
 * only when given the same label width, row height and cell width. LiveLabel and the tooltip
 * follower call their functions inside an observation scope, and its tracker runs refresh again
 * when something read there changes.
 */
#include "inout/InOutParts.h"

#include "controls/ColumnClip.h"
#include "controls/PlainLabel.h"
#include "controls/shared/PlainTip.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace InOutParts {

void sheetScroll(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    QPalette bg = area->palette();
    bg.setColor(QPalette::Window, Theme::bg);
    bg.setColor(QPalette::Base, Theme::bg);
    area->setPalette(bg);
    area->setAutoFillBackground(true);
    area->viewport()->setAutoFillBackground(true);
    // Scrolled a step, no line shows in part at an edge.
    ColumnClip::watchPieces(area);
}

QVBoxLayout* sheetColumn(QScrollArea* area, int spacing)
{
    sheetScroll(area);
    // The content takes the viewport's width, which is what lets the horizontal bar stay off.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignTop);
    // The column is already installed on the content, as QScrollArea needs to size it properly.
    // The area then owns the content and, through it, the returned column.
    area->setWidget(content);
    return column;
}

QGridLayout* grid(int columns, int hgap, int vgap)
{
    auto* g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(hgap);
    g->setVerticalSpacing(vgap);
    for (int c = 0; c < columns; ++c) {
        // Stretch also holds the width of columns without items, so a grid with fewer items than
        // columns keeps its equal columns.
        g->setColumnStretch(c, 1);
        g->setColumnMinimumWidth(c, 10);
    }
    return g;
}

void place(QGridLayout* g, int columns, int index, QWidget* item)
{
    // A count below 1 is taken as 1, which avoids dividing by zero. With 3 columns, index 7 lands
    // in row 2, column 1.
    const int cols = std::max(columns, 1);
    g->addWidget(item, index / cols, index % cols);
}

QLabel* label(const QString& text, double size, QFont::Weight weight, const QColor& colour, int width,
              Qt::Alignment align, bool digits)
{
    QLabel* l = PlainLabel::make(text, size, weight, colour, nullptr, digits);
    l->setAlignment(align);
    if (width > 0)
        l->setFixedWidth(width);
    return l;
}

QLabel* arrow(int size)
{
    auto* l = new QLabel;
    QColor ink = Qt::white;
    ink.setAlphaF(0.5);
    l->setPixmap(Icons::pixmap(QStringLiteral("arrow.left"), size + 2, ink));
    l->setFixedSize(size + 2, size + 2);
    return l;
}

LiveLabel::LiveLabel(std::function<QString()> text, std::function<QString()> tip, QWidget* parent)
    : QLabel(parent)
    , text_(std::move(text))
    , tip_(std::move(tip))
{
    setTextFormat(Qt::PlainText);
    refresh();
}

void LiveLabel::refresh()
{
    // One scope covers both functions, so a change in what either reads renews text and tooltip
    // together. Without a text function the label is empty.
    ObservationScope scope(watch_);
    setText(text_ ? text_() : QString());
    if (tip_)
        setToolTip(PlainTip::of(tip_()));
}

namespace {

// Being the widget's child, the follower is deleted along with it, so the plain pointer to the
// widget stays valid. The tip function must not be empty, since the constructor calls it at once.
class InOutTipFollower final : public QObject {
public:
    InOutTipFollower(QWidget* widget, std::function<QString()> tip)
        : QObject(widget)
        , widget_(widget)
        , tip_(std::move(tip))
    {
        refresh();
    }

private:
    void refresh()
    {
        ObservationScope scope(watch_);
        widget_->setToolTip(PlainTip::of(tip_()));
    }

    QWidget* widget_;
    std::function<QString()> tip_;
    ObservationTracker watch_ { this, [this] { refresh(); } };
};

} // namespace

void liveTip(QWidget* widget, std::function<QString()> tip)
{
    new InOutTipFollower(widget, std::move(tip));
}

QColor gridLine()
{
    return QColor::fromRgbF(0.24f, 0.24f, 0.24f, 1.0f);
}

QColor gridCellFill()
{
    return QColor::fromRgbF(0.07f, 0.07f, 0.07f, 1.0f);
}

QRectF gridCellRect(qreal lw, qreal rh, qreal cw, int row, int column)
{
    // With lw 100, rh 30 and cw 40, row 1 and column 2 start at x 180 and y 90.
    return QRectF(lw + column * cw, 2 * rh + row * rh, cw, rh);
}

std::optional<std::pair<int, int>> gridHit(const QPointF& pos, qreal lw, qreal rh, qreal cw, int rows, int columns)
{
    const qreal x = pos.x() - lw;
    const qreal y = pos.y() - 2 * rh;
    // Tested before the conversion to int, which rounds towards zero: -0.5 would otherwise become
    // column or row 0.
    if (x < 0 || y < 0)
        return std::nullopt;
    const int column = int(x / cw);
    const int row = int(y / rh);
    // The far edges are exclusive: with 8 columns of 40, x 320 gives column 8 and so no cell.
    if (column >= columns || row >= rows)
        return std::nullopt;
    return std::make_pair(row, column);
}

void gridCellFrame(QPainter& p, const QRectF& r, const QColor& line)
{
    p.setPen(QPen(line, 0.5));
    p.setBrush(Qt::NoBrush);
    // Half the pen width on each side keeps the whole stroke inside the cell.
    p.drawRect(r.adjusted(0.25, 0.25, -0.25, -0.25));
}

void gridCell(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line)
{
    p.fillRect(r, fill);
    gridCellFrame(p, r, line);
}

void gridBorder(QPainter& p, const QRectF& r, const QColor& line)
{
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void gridRing(QPainter& p, const QPointF& c, qreal size, const QColor& colour)
{
    p.setPen(QPen(colour, 2.5));
    p.setBrush(Qt::NoBrush);
    // The stroke is centred on the radius: size 20 gives 8.75, and half the pen brings the outer
    // edge to 10.
    const qreal r = size / 2 - 1.25;
    p.drawEllipse(c, r, r);
}

void gridTip(QWidget* canvas, QHelpEvent* help, const std::optional<QString>& tip)
{
    if (!tip) {
        // Takes down a tip still showing from another cell.
        QToolTip::hideText();
        help->ignore();
        return;
    }
    QToolTip::showText(help->globalPos(), PlainTip::of(*tip), canvas);
}

} // namespace InOutParts
