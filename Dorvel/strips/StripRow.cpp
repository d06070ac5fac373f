/*
 * Keeps one widget per strip in a hash and a separate pool of separator bars, and places both by
 * hand from the ordered item list, without a Qt layout. A new list first reconciles the widgets,
 * then the order, and then the geometry; a new width or a resize only repeats the placing. Placing
 * relies on the hash and the pool matching the list.
 */
#include "strips/StripRow.h"

#include "strips/StripView.h"

#include <QPalette>
#include <QSet>

#include <cmath>

StripRow::StripRow(MixerModel& model, QWidget* parent) : StripRow(model, Cell {}, parent) {}

StripRow::StripRow(MixerModel& model, Cell cell, QWidget* parent)
    : QWidget(parent), model_(model), cell_(std::move(cell))
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
}

void StripRow::setItems(const std::vector<std::optional<Strip>>& items)
{
    QHash<Strip, QWidget*> keep;
    size_t seps = 0;
    for (const std::optional<Strip>& item : items) {
        if (!item) {
            ++seps;
            continue;
        }
        if (keep.contains(*item))
            continue; // a strip shows once
        // Taking a reused column out of the old hash means that whatever is still in it after the
        // loop belongs to strips that left.
        QWidget* v = views_.take(*item);
        if (!v) {
            v = cell_ ? cell_(*item) : new StripView(model_, *item);
            v->setParent(this);
            v->show();
        }
        keep.insert(*item, v);
    }
    for (QWidget* gone : std::as_const(views_)) {
        // Deletion waits for the event loop, so the column is hidden now to keep it from showing
        // in the meantime.
        gone->hide();
        gone->deleteLater();
    }
    views_ = std::move(keep);
    while (separators_.size() > seps) {
        separators_.back()->deleteLater();
        separators_.back()->hide();
        separators_.pop_back();
    }
    while (separators_.size() < seps) {
        auto* bar = new QWidget(this);
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, Qt::black);
        bar->setPalette(palette);
        bar->show();
        separators_.push_back(bar);
    }
    // The stored order drops repeated strips just as the hash did, but keeps each separator, so
    // the separator count still equals the size of the pool.
    items_.clear();
    QSet<Strip> seen;
    for (const std::optional<Strip>& item : items) {
        if (item && seen.contains(*item))
            continue;
        if (item)
            seen.insert(*item);
        items_.push_back(item);
    }
    updateGeometry();
    setMinimumWidth(int(std::ceil(contentWidth())));
    place();
}

void StripRow::setStripWidth(double width)
{
    if (!std::isfinite(width) || width == width_)
        return;
    width_ = width;
    setMinimumWidth(int(std::ceil(contentWidth())));
    updateGeometry();
    place();
}

double StripRow::contentWidth() const
{
    // An empty list must return here, because size() - 1 is unsigned and would wrap to a huge
    // number of gaps.
    if (items_.empty())
        return 0;
    double w = gap * double(items_.size() - 1);
    for (const std::optional<Strip>& item : items_)
        w += item ? width_ : separator;
    return w;
}

std::vector<QWidget*> StripRow::cells() const
{
    std::vector<QWidget*> out;
    for (const std::optional<Strip>& item : items_) {
        if (item)
            out.push_back(views_.value(*item));
    }
    return out;
}

StripView* StripRow::view(const Strip& strip) const
{
    return qobject_cast<StripView*>(cell(strip));
}

std::vector<StripView*> StripRow::views() const
{
    std::vector<StripView*> out;
    // A column from a custom maker that is not a StripView comes out as null, so positions still
    // match cells().
    for (QWidget* c : cells())
        out.push_back(qobject_cast<StripView*>(c));
    return out;
}

QSize StripRow::sizeHint() const
{
    return { int(std::ceil(contentWidth())), 520 };
}

QSize StripRow::minimumSizeHint() const
{
    return { int(std::ceil(contentWidth())), 0 };
}

void StripRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void StripRow::place()
{
    // Rounding both edges from the running sum stops errors from adding up. With two strips of
    // 48.5, the first spans 0 to 49 and the second 52 to 100, matching a content width of 100.
    double x = 0;
    size_t sep = 0;
    for (const std::optional<Strip>& item : items_) {
        const double w = item ? width_ : separator;
        const int left = int(std::lround(x));
        const int right = int(std::lround(x + w));
        QWidget* column = item ? views_.value(*item) : separators_[sep++];
        if (column)
            column->setGeometry(left, 0, right - left, height());
        x += w + gap;
    }
}
