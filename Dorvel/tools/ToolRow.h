#pragma once

#include <QWidget>

class QHBoxLayout;

// The row card of a tool list: the content laid out from the left with 10
// points between items and a flexible space after them, 38 points high, on
// a rounded `Theme.panel` card with a `Theme.edge` border.
class ToolRow : public QWidget {
    Q_OBJECT
public:
    explicit ToolRow(QWidget* parent = nullptr);
    // The same with the content already placed.
    explicit ToolRow(const QList<QWidget*>& content, QWidget* parent = nullptr);

    // Places a view after the ones before it (before the flexible space).
    void add(QWidget* view);

    static constexpr int rowHeight = 38;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
};
