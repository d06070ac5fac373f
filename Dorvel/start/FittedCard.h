#pragma once

#include <QWidget>

// A start-screen card of a fixed width whose height is what its wrapped
// texts need at that width, drawn as a rounded panel with an edge. When a
// text or a section changes, the host lays the card out again at its new
// height once the card's own layout has settled.
class FittedCard : public QWidget {
public:
    FittedCard(int width, qreal radius, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int width_;
    qreal radius_;
};
