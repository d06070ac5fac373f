#pragma once

#include "console/Strip.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MixerModel;
class StripView;

// The strips of a console row side by side, each `stripWidth` wide, 3
// apart, with 4-pixel black separators where the list has a gap. Widths
// keep their fractions: each column is placed at its rounded position, so
// the row is exactly as wide as the sum. Every column is as tall as the row.
//
// A strip keeps its column across changes of the list: only strips that
// join are made, only strips that leave are dropped. The column of a strip
// is a console StripView unless the host hands in a maker of its own (the
// mixer overview's columns); the row owns what the maker returns.
class StripRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double gap = 3;
    static constexpr double separator = 4;

    using Cell = std::function<QWidget*(const Strip& strip)>;

    explicit StripRow(MixerModel& model, QWidget* parent = nullptr);
    StripRow(MixerModel& model, Cell cell, QWidget* parent = nullptr);

    // The columns in order; none stands for a separator.
    void setItems(const std::vector<std::optional<Strip>>& items);
    const std::vector<std::optional<Strip>>& items() const { return items_; }
    void setStripWidth(double width);
    double stripWidth() const { return width_; }
    // The row's full width: every column and separator with the gaps between.
    double contentWidth() const;

    // The column of a strip, and the columns in order.
    QWidget* cell(const Strip& strip) const { return views_.value(strip, nullptr); }
    std::vector<QWidget*> cells() const;
    // The same when the columns are console strip views.
    StripView* view(const Strip& strip) const;
    std::vector<StripView*> views() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    MixerModel& model_;
    Cell cell_;
    std::vector<std::optional<Strip>> items_;
    double width_ = 48;
    QHash<Strip, QWidget*> views_;
    std::vector<QWidget*> separators_;
};
