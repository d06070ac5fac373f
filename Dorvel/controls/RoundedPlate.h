#pragma once

#include <QColor>
#include <QWidget>

// A plain rounded rectangle of one colour behind a group of controls (a tab
// row's plate, a list's well). Circular corners of `radius`, no border.
class RoundedPlate : public QWidget {
public:
    RoundedPlate(qreal radius, const QColor& colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
    QColor colour_;
};
