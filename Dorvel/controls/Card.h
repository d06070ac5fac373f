#pragma once

#include <QPainterPath>
#include <QWidget>

class QVBoxLayout;

// The card look shared by pages, panels and sheets: the content with an
// inner margin on a rounded plate (radius 10, continuous corners,
// `Theme.panel`) and a 1-point `Theme.edge` border that lies wholly inside
// the edge and in front of the content, so flush cards show both borders
// and a card without a margin still shows its outline.
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(int margin, QWidget* parent = nullptr);

    // The content column, `margin` from every edge; spacing is the caller's.
    QVBoxLayout* column() const { return column_; }

    static constexpr qreal radius = 10;

    // The card's shape in `rect`: a rounded rectangle with continuous
    // (curvature-smoothed) corners of `radius`.
    static QPainterPath plate(const QRectF& rect, qreal radius = Card::radius);

    // A 1-point `Theme.edge` rule across a card's or sheet's column.
    static QWidget* divider(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QVBoxLayout* column_ = nullptr;
    QWidget* border_ = nullptr;
};
