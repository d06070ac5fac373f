#pragma once

#include <QWidget>

class QVBoxLayout;

// The card look shared by the select panel and the preset and library
// sheets: the content with an inner margin on a rounded panel (radius 10,
// `Theme.panel`, a 1-point `Theme.edge` border inside the edge).
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(int margin, QWidget* parent = nullptr);

    // The content column, `margin` from every edge; spacing is the caller's.
    QVBoxLayout* column() const { return column_; }

    static constexpr qreal radius = 10;

    // A 1-point `Theme.edge` rule across a card's or sheet's column.
    static QWidget* divider(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};
