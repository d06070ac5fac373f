#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>
#include <map>

// A vertical list of rows that builds only the rows in view. Its scroll bar
// counts rows rather than pixels (one row per wheel notch, a page per page
// key), so a list of thousands costs what a list of a screenful costs:
// setting the list, scrolling and resizing each build and measure the rows
// shown, and the few at the end that set the scroll range. The rows are
// the caller's widgets, made on demand for an index, each with its own
// inset from the sides and gap above; the top row sits at the top (the
// first one below its gap) and the last one at least `bottom` above the
// bottom. A row the bottom edge runs through shows not at all, so every
// row in sight is whole.
class PresetRowArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Row {
        QWidget* widget = nullptr;
        int inset = 8; // left and right
        int gap = 2;   // above the row
    };
    using Make = std::function<Row(int index, QWidget* parent)>;

    explicit PresetRowArea(QWidget* parent = nullptr);

    // Shows `count` rows made by `make`, starting at row `first` (as far as
    // the range lets it; kept for when the area grows).
    void setRows(int count, Make make, int first = 0, int bottom = 8);
    // The index of the row at the top.
    int first() const;
    int count() const { return count_; }
    // The rows built now, by index (those in view and those measured).
    std::map<int, QWidget*> built() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Built {
        QPointer<QWidget> widget;
        int inset = 0;
        int gap = 0;
    };
    const Built& row(int index);
    // The row's height when `width` wide, without its inset.
    int rowHeight(int index, int width);
    // The height rows are laid into: the viewport's once the area is shown,
    // a screenful before (a hidden area has no size of its own yet).
    int roomHeight() const;
    void updateRange();
    void place();

    int count_ = 0;
    Make make_;
    std::map<int, Built> rows_;
    int bottom_ = 8;
    int wanted_ = 0;
    bool ranging_ = false;
    int wheel_ = 0;
};
