/*
 * Arranges layout items in wrapping rows. The size queries and the placement both start from the
 * size hints of the non-empty items; measure() turns them into a total size and place() into
 * positions. These two walk the items with the same wrapping rule, so a change to one must be made
 * in the other, or the reported height stops matching the rows drawn.
 */
#include "assistant/panel/ChipFlow.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

ChipFlow::ChipFlow(qreal spacing, QWidget* parent) : QLayout(parent), spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ChipFlow::~ChipFlow()
{
    // takeAt() returns null once the list is empty, which ends the loop; items still held are
    // owned here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QSizeF ChipFlow::measure(const std::vector<QSizeF>& sizes, qreal spacing, std::optional<qreal> width)
{
    const qreal limit = width ? *width : std::numeric_limits<qreal>::infinity();
    qreal x = 0, y = 0, h = 0, widest = 0;
    for (const QSizeF& s : sizes) {
        // x already includes the spacing after the previous chip. With widths 40, 50, 30, spacing
        // 6 and limit 100, the second ends at 96, then x is 102 and the third wraps. The x > 0
        // test keeps an over-wide first chip from leaving an empty line above it.
        if (x > 0 && x + s.width() > limit) {
            y += h + spacing;
            x = 0;
            h = 0;
        }
        x += s.width() + spacing;
        h = std::max(h, s.height());
        widest = std::max(widest, x - spacing);
    }
    return QSizeF(width ? *width : widest, y + h);
}

std::vector<QPointF> ChipFlow::place(const std::vector<QSizeF>& sizes, qreal spacing, const QRectF& bounds)
{
    std::vector<QPointF> at;
    at.reserve(sizes.size());
    qreal x = bounds.left(), y = bounds.top(), h = 0;
    for (const QSizeF& s : sizes) {
        if (x > bounds.left() && x + s.width() > bounds.right()) {
            x = bounds.left();
            y += h + spacing;
            h = 0;
        }
        at.emplace_back(x, y);
        x += s.width() + spacing;
        h = std::max(h, s.height());
    }
    return at;
}

void ChipFlow::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* ChipFlow::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* ChipFlow::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

std::vector<QSizeF> ChipFlow::sizes() const
{
    std::vector<QSizeF> out;
    out.reserve(size_t(items_.size()));
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        out.emplace_back(item->sizeHint());
    }
    return out;
}

int ChipFlow::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Clamped at zero, since margins may exceed the width; each chip of positive width then takes
    // its own line.
    const QSizeF s = measure(sizes(), spacing_, qreal(std::max(0, width - m.left() - m.right())));
    return int(std::ceil(s.height())) + m.top() + m.bottom();
}

QSize ChipFlow::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSizeF s = measure(sizes(), spacing_, std::nullopt);
    return QSize(int(std::ceil(s.width())) + m.left() + m.right(), int(std::ceil(s.height())) + m.top() + m.bottom());
}

QSize ChipFlow::minimumSize() const
{
    // Never wider than the narrowest line it can wrap to: a chip wider than
    // the space overflows instead of widening the card around it.
    const QMargins m = contentsMargins();
    qreal tallest = 0;
    for (const QSizeF& s : sizes())
        tallest = std::max(tallest, s.height());
    return QSize(m.left() + m.right(), int(std::ceil(tallest)) + m.top() + m.bottom());
}

void ChipFlow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // As a QRectF, right() is left plus width, whereas QRect::right() is one less, so wrapping
    // here agrees with heightForWidth().
    const QRectF inner = QRectF(contentsRect());
    std::vector<QLayoutItem*> shown;
    std::vector<QSizeF> sizes;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        // Both vectors skip the same items, so one index serves item, size and position.
        shown.push_back(item);
        sizes.emplace_back(item->sizeHint());
    }
    const std::vector<QPointF> at = place(sizes, spacing_, inner);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(QRect(at[i].toPoint(), sizes[i].toSize()));
}
