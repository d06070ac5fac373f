/*
 * Draws a console icon by its number, either as a stroked outline or as a tinted pixmap. The
 * widget holds only the number and colour and repaints when one of them changes; the static
 * paint() does the drawing, so other painting code can use it without a widget.
 */
#include "controls/ChannelIconView.h"

#include "controls/DrumIconShape.h"

#include "look/Icons.h"
#include "look/ChannelIcons.h"

#include <QPainter>
#include <QPen>

#include <cmath>

ChannelIconView::ChannelIconView(int id, QWidget* parent) : QWidget(parent), id_(id)
{
    // Clicks go through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChannelIconView::setId(int id)
{
    if (id_ == id)
        return;
    id_ = id;
    update();
}

void ChannelIconView::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void ChannelIconView::paint(QPainter& painter, const QRectF& rect, int id, const QColor& color)
{
    if (id == 1 || rect.isEmpty())
        return;
    const std::optional<ChannelIcons::Entry> entry = ChannelIcons::entry(id);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (entry && entry->symbol.startsWith(QLatin1String("dorvel.drum"))) {
        QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.translate(rect.topLeft());
        painter.drawPath(DrumIconShape::path(rect));
    } else {
        const QString symbol = entry ? entry->symbol : QStringLiteral("questionmark.square");
        // Symbols fill their frame; the pixmap is made at the device's scale.
        const double side = std::min(rect.width(), rect.height());
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap = Icons::pixmap(symbol, int(std::ceil(side)), color, ratio);
        // The pixmap's side is rounded up to a whole number, so a side of 15.5 shrinks a 16-unit
        // pixmap slightly. The source rectangle is in the pixmap's own pixels.
        const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    painter.restore();
}

void ChannelIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), id_, color_);
}
