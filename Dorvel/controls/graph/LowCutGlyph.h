#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QWidget>

class QPainter;

// The low-cut (high-pass) symbol: a slope over the first 40 % of the
// width, then flat.
namespace LowCutShape {
QPainterPath path(const QRectF& rect);
} // namespace LowCutShape

// The symbol stroked 1.8 pt wide, round caps, mitred joins, in a frame of
// `width` × round(2 × width / 3).
class LowCutGlyph : public QWidget {
    Q_OBJECT
public:
    LowCutGlyph(const QColor& color, double width, QWidget* parent = nullptr);

    static QSizeF frameSize(double width);
    // Draws the symbol centred in `rect` (which should hold frameSize).
    static void paint(QPainter& p, const QRectF& rect, const QColor& color);
    // The glyph `width` wide (its frame size) centred in `area`.
    static void paintCentred(QPainter& p, const QRectF& area, const QColor& color, double width);

    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};
