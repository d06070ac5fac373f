#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

// A borderless text button of the start screen, with an optional leading
// symbol: drawn in one colour, brighter while pressed or under the pointer.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    // `pixels`: text size; `padding`: room above and below the text.
    PlainButton(const QString& symbol, double pixels, QColor colour, int padding = 0, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString symbol_;
    QColor colour_;
    int padding_;
    bool hovered_ = false;
};
