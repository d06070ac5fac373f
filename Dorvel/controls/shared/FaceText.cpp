/*
 * Measures and draws text and outlines for controls that paint themselves. Both text routines work
 * out a scale from unscaled font metrics, cut what still does not fit, then scale the painter
 * around the baseline origin. The outline helpers share rounded() for their corners. Painter state
 * is saved and restored around each drawing, so callers keep their pen, font and transform.
 */
#include "controls/shared/FaceText.h"

#include "look/Theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

QFont FaceText::font(qreal size, QFont::Weight weight)
{
    QFont f = QApplication::font();
    // Point sizes are what fractions survive in; convert at the screen's logical DPI.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A point is 1/72 inch, so 12 pixels at 96 DPI become 9 points. The size is held to at least 1
    // because Qt requires a point size above zero.
    f.setPointSizeF(std::max<qreal>(size, 1) * 72.0 / (dpi > 0 ? dpi : 96.0));
    f.setWeight(weight);
    return f;
}

qreal FaceText::width(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal FaceText::height(const QFont& font)
{
    return QFontMetricsF(font).height();
}

void FaceText::drawFitted(QPainter& painter, const QRectF& area, const QString& text, const QFont& font,
                          const QColor& colour, Qt::Alignment horizontal, qreal minScale)
{
    if (text.isEmpty() || area.width() <= 0)
        return;
    const QFontMetricsF metrics(font);
    const qreal full = metrics.horizontalAdvance(text);
    // With minScale 0.8 and an area 80 wide, text of 100 shrinks to 0.8 and fits whole. Text of
    // 120 would need 0.67, stops at 0.8 and is cut to the 100 unscaled units that `room` allows.
    const qreal scale = full > area.width() ? std::max(minScale, area.width() / full) : 1.0;
    const qreal room = area.width() / scale;
    const QString shown = full * scale > area.width() ? metrics.elidedText(text, Qt::ElideRight, room) : text;
    const qreal w = metrics.horizontalAdvance(shown) * scale;
    qreal x = area.left();
    if (horizontal & Qt::AlignHCenter)
        x = area.left() + (area.width() - w) / 2;
    else if (horizontal & Qt::AlignRight)
        x = area.right() - w;
    // Centres the ascent-to-descent box: with ascent 10 and descent 4 the baseline lies 3 below
    // the middle, leaving 7 on either side.
    const qreal baseline = area.center().y() + (metrics.ascent() - metrics.descent()) * scale / 2;

    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.translate(x, baseline);
    painter.scale(scale, scale);
    painter.drawText(QPointF(0, 0), shown);
    painter.restore();
}

void FaceText::drawFittedLines(QPainter& painter, const QRectF& area, const QString& text, const QFont& font,
                               const QColor& colour, qreal minScale, int maxLines, qreal pitch)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // A maxLines of zero or less sets no limit. Dropped lines do not count towards the block's
    // width or height.
    if (maxLines > 0 && lines.size() > maxLines)
        lines = lines.mid(0, maxLines);
    if (text.isEmpty() || area.width() <= 0 || area.height() <= 0)
        return;
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const qreal lineH = pitch > 0 ? pitch : metrics.height();
    // Where the baseline sits in its line's slot.
    const qreal baseline = pitch > 0 ? (pitch + metrics.capHeight()) / 2 : metrics.ascent();
    const qreal tall = lineH * qreal(lines.size());
    qreal scale = 1;
    if (widest > area.width())
        scale = std::min(scale, area.width() / widest);
    if (tall > area.height())
        scale = std::min(scale, area.height() / tall);
    // The floor comes last and overrides the fit. A block 40 tall in an area of 30 asks for 0.75;
    // with a floor of 0.8 it is drawn 32 tall and reaches 1 past each edge, as only width is cut.
    scale = std::max(scale, minScale);
    const qreal room = area.width() / scale;

    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    const qreal top = area.center().y() - tall * scale / 2;
    for (int k = 0; k < lines.size(); ++k) {
        const QString shown = metrics.horizontalAdvance(lines[k]) > room
                                  ? metrics.elidedText(lines[k], Qt::ElideRight, room)
                                  : lines[k];
        const qreal w = metrics.horizontalAdvance(shown) * scale;
        painter.save();
        painter.translate(area.left() + (area.width() - w) / 2, top + (lineH * k + baseline) * scale);
        painter.scale(scale, scale);
        painter.drawText(QPointF(0, 0), shown);
        painter.restore();
    }
    painter.restore();
}

QPainterPath FaceText::rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // Radius 7 on a rectangle 10 high becomes 5. Negative radii, which the insets below can
    // produce, become 0.
    const qreal r = std::max<qreal>(0, std::min({ radius, rect.width() / 2, rect.height() / 2 }));
    path.addRoundedRect(rect, r, r);
    return path;
}

void FaceText::frame(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, radius), fill);
    if (border.alpha() > 0) {
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        // A stroke straddles its path, so moving it in by half the pen's width keeps the 1-pixel
        // border within rect; the radius shrinks equally to keep the curves parallel.
        painter.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    }
    painter.restore();
}

void FaceText::focusRing(QPainter& painter, const QRectF& rect, qreal radius, bool onAccent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = onAccent ? Theme::text : Theme::accent;
    ring.setAlphaF(0.8f);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // The same inset for a 2-pixel pen: one pixel in, so the ring's outer edge meets the
    // rectangle's.
    painter.drawPath(rounded(rect.adjusted(1, 1, -1, -1), radius - 1));
    painter.restore();
}
