#pragma once

#include <QWidget>

// A column of a dynamics page, `width` wide: the heading row (18 pt high),
// 5 pt, the top area (graphs, radio lists), 6 pt, the row of bars; each
// part centred. The column takes ownership of the three parts.
class DynColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr double headerHeight = 18;
    static constexpr double topGap = 5;
    static constexpr double barsGap = 6;

    DynColumn(double width, QWidget* header, QWidget* top, QWidget* bars, QWidget* parent = nullptr);

    QWidget* header() const { return header_; }
    QWidget* top() const { return top_; }
    QWidget* bars() const { return bars_; }

protected:
    // For columns that build their parts in their own constructor.
    DynColumn(double width, QWidget* parent);
    void setParts(QWidget* header, QWidget* top, QWidget* bars);

private:
    QWidget* header_ = nullptr;
    QWidget* top_ = nullptr;
    QWidget* bars_ = nullptr;
};
