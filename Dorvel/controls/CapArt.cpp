/*
 * Paints fader caps with QPainter, sizing nearly everything as fractions of the frame. paint() is
 * the way in for a whole cap and splits early: the xtouch look is built from gradients on each
 * call, while another look stretches the picture that CapStyle::image() keeps. That picture may
 * itself come from drawnPicture() here, which takes its colours from look() and the place of its
 * grip line from the style's metrics. Both branches lay the shadow first, so the cap covers its
 * inner part.
 */
#include "controls/CapArt.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor grey(double level, double opacity = 1.0)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(opacity));
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

// A soft shadow under `shape`: black at about half strength, spread over
// two points and moved two points down.
void shadow(QPainter& p, const QPainterPath& shape)
{
    // A stroke is centred on the outline, so the widths 4, 2.5 and 1 reach 2, 1.25 and 0.5 outside
    // it and overlap into a falloff. Close to the edge the three add up to 1 - 0.93 * 0.9 * 0.86,
    // about 0.28, which meets the 0.3 fill without a visible step.
    p.save();
    p.translate(0, 2);
    p.setBrush(Qt::NoBrush);
    const struct {
        double width;
        double alpha;
    } rings[] = { { 4.0, 0.07 }, { 2.5, 0.1 }, { 1.0, 0.14 } };
    for (const auto& r : rings) {
        p.setPen(QPen(black(r.alpha), r.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(shape);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(black(0.3));
    p.drawPath(shape);
    p.restore();
}

// The body of a picture cap: a rounded block.
QPainterPath block(const QRectF& r, double radius)
{
    // The half-unit inset keeps a one-unit outline, centred on this path, inside `r`.
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return path;
}

// The recipe for one drawn picture. Lengths are relative, so the same values serve any picture
// size.
struct Look {
    QColor top, middle, bottom; // vertical body gradient
    QColor edge;                // outline
    QColor side;                // shade towards both sides
    QColor line;                // the grip line
    QColor ridge;               // grip ridges above and below the line
    int ridges;                 // ridges on each half
    bool brushed;               // fine vertical streaks
    double radius;              // corner radius as a fraction of the width
};

// There is no default case, so a compiler can warn about a look added without colours. Metal
// leaves the switch for the brushed recipe at the end; xtouch shares it only to complete the
// switch, since CapStyle::image() returns before drawing that look.
Look look(CapStyle style)
{
    switch (style.value()) {
    case CapStyle::chrome:
        return { grey(0.96), grey(0.55), grey(0.88), grey(0.25), black(0.35), grey(0.05), white(0.5), 3, false, 0.1 };
    case CapStyle::b6:
        return { grey(0.2), grey(0.1), grey(0.16), grey(0.02), black(0.5), grey(0.95), white(0.16), 6, false, 0.08 };
    case CapStyle::a28:
        return { grey(0.74), grey(0.6), grey(0.66), grey(0.3), black(0.3), grey(0.08), black(0.25), 4, false, 0.14 };
    case CapStyle::x32:
        return { grey(0.32), grey(0.2), grey(0.26), grey(0.06), black(0.45), grey(0.97), white(0.12), 5, false, 0.06 };
    case CapStyle::black:
        return { grey(0.13), grey(0.07), grey(0.1), grey(0.0), black(0.4), grey(0.55), white(0.08), 0, false, 0.12 };
    case CapStyle::analog:
        return { QColor::fromRgbF(0.9f, 0.86f, 0.76f), QColor::fromRgbF(0.78f, 0.73f, 0.62f),
                 QColor::fromRgbF(0.84f, 0.8f, 0.7f), QColor::fromRgbF(0.35f, 0.3f, 0.24f), black(0.3),
                 QColor::fromRgbF(0.25f, 0.1f, 0.08f), black(0.2), 3, false, 0.2 };
    case CapStyle::metal:
    case CapStyle::xtouch:
        break;
    }
    return { grey(0.82), grey(0.66), grey(0.76), grey(0.3), black(0.4), grey(0.06), black(0.18), 0, true, 0.07 };
}

} // namespace

namespace CapArt {

QPainterPath xtouchShell(const QRectF& rect)
{
    // Built around the origin and moved to `rect` at the end. The path runs down the left side,
    // along the bottom and up the right; closing it draws the straight top. At half height the
    // sides stand 0.065 w in, so a cap 40 wide has a waist of 34.8.
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath p;
    p.moveTo(0.12 * w, 0.5);
    p.quadTo(0.5, 0.5, 0.5, 0.07 * h);
    p.cubicTo(0.5, 0.25 * h, 0.065 * w, 0.34 * h, 0.065 * w, 0.5 * h);
    p.cubicTo(0.065 * w, 0.67 * h, 0.5, 0.78 * h, 0.5, 0.92 * h);
    p.quadTo(0.5, h - 0.5, 0.12 * w, h - 0.5);
    // The control point lies above both ends, so the bottom edge bows upwards: with h = 100 it
    // rises from 99.5 at the ends to 97.75 in the middle.
    p.quadTo(0.5 * w, 0.96 * h, 0.88 * w, h - 0.5);
    p.quadTo(w - 0.5, h - 0.5, w - 0.5, 0.92 * h);
    p.cubicTo(w - 0.5, 0.78 * h, 0.935 * w, 0.67 * h, 0.935 * w, 0.5 * h);
    p.cubicTo(0.935 * w, 0.34 * h, w - 0.5, 0.25 * h, w - 0.5, 0.07 * h);
    p.quadTo(w - 0.5, 0.5, 0.88 * w, 0.5);
    p.closeSubpath();
    return p.translated(rect.topLeft());
}

double lipWidth(double h)
{
    // The floor of 1 takes over below a height of 40, where the fraction would give a hairline.
    return std::max(0.025 * h, 1.0);
}

QRectF gripStripe(const CapStyle::Meta& meta, double w, double h)
{
    // When the minimum applies, the stripe grows downwards only, because its top stays at lineTop.
    // With the line at 0.49 to 0.52 and h = 50, the 1.5 becomes 2 and the stripe covers 24.5 to
    // 26.5.
    const double height = std::max((meta.lineBottom - meta.lineTop) * h, 2.0);
    return QRectF(0.03 * w, meta.lineTop * h, 0.94 * w, height);
}

void paintXTouch(QPainter& p, const QRectF& frame)
{
    const double w = frame.width();
    const double h = frame.height();
    const QPainterPath shell = xtouchShell(frame);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // The opaque base. The quick fall from 0.74 to 0.53 around the middle makes the crease in
    // which the grip line sits.
    QLinearGradient vertical(frame.topLeft(), frame.bottomLeft());
    const double stops[][2] = { { 0, 0.30 },    { 0.035, 0.94 }, { 0.13, 0.61 }, { 0.36, 0.43 }, { 0.48, 0.74 },
                                { 0.52, 0.53 }, { 0.69, 0.46 },  { 0.91, 0.98 }, { 0.96, 0.75 }, { 1.0, 0.28 } };
    for (const auto& s : stops)
        vertical.setColorAt(s[0], grey(s[1]));
    p.fillPath(shell, vertical);

    // Translucent, so it has to follow the base: dark rims with a highlight just inside them, and
    // nothing between 0.16 and 0.83, where the base shows unchanged.
    QLinearGradient horizontal(frame.topLeft(), frame.topRight());
    horizontal.setColorAt(0, black(0.48));
    horizontal.setColorAt(0.055, white(0.65));
    horizontal.setColorAt(0.16, white(0));
    horizontal.setColorAt(0.83, white(0));
    horizontal.setColorAt(0.94, white(0.5));
    horizontal.setColorAt(1.0, black(0.5));
    p.fillPath(shell, horizontal);

    QPen outline(white(0.4), 0.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    p.strokePath(shell, outline);

    // The curve passes halfway between its ends and its control point, so the lip sags from 0.91 h
    // to 0.945 h.
    QPainterPath lip;
    lip.moveTo(frame.left() + 0.12 * w, frame.top() + 0.91 * h);
    lip.quadTo(frame.left() + 0.5 * w, frame.top() + 0.98 * h, frame.left() + 0.88 * w, frame.top() + 0.91 * h);
    p.strokePath(lip, QPen(white(0.85), lipWidth(h)));

    // The line starts at 0.08 w, just inside the waist at 0.065 w, so it needs no clipping. The
    // light half-unit strip begins exactly where the dark one ends and reads as its lower lip.
    const double left = frame.left() + 0.08 * w;
    const double width = w - 0.16 * w;
    const double mid = frame.top() + 0.5 * h;
    p.fillRect(QRectF(left, mid - 0.5, width, 1.0), black(0.82));
    p.fillRect(QRectF(left, mid + 0.5, width, 0.5), white(0.45));
    p.restore();
}

QImage drawnPicture(CapStyle style, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An empty size gives a null image, which a QPainter cannot be opened on.
    if (size.isEmpty())
        return image;
    const Look l = look(style);
    const CapStyle::Meta meta = style.meta();
    const double w = size.width();
    const double h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF body(0, 0, w, h);
    const QPainterPath shape = block(body, l.radius * w);
    QLinearGradient vertical(0, 0, 0, h);
    // Despite its name, `bottom` is the colour just below the grip line, and the foot of the cap
    // returns to `middle`. The change between 0.46 and 0.54 forms the crease.
    vertical.setColorAt(0, l.top);
    vertical.setColorAt(0.46, l.middle);
    vertical.setColorAt(0.54, l.bottom);
    vertical.setColorAt(1, l.middle);
    p.fillPath(shape, vertical);

    // Every look's side colour is a black, so fading to transparent changes only the opacity and
    // brings in no other tint.
    QLinearGradient sides(0, 0, w, 0);
    sides.setColorAt(0, l.side);
    sides.setColorAt(0.18, Qt::transparent);
    sides.setColorAt(0.82, Qt::transparent);
    sides.setColorAt(1, l.side);
    p.fillPath(shape, sides);

    if (l.brushed) {
        p.save();
        p.setClipPath(shape);
        // The i % 3 term breaks up the even spacing: the first streaks fall at 3.7, 7.4 and 9.0,
        // alternately light and dark. The clip holds them to the rounded body and is dropped again
        // by the restore.
        for (int i = 1; i * 3 < int(w); ++i) {
            const double x = i * 3.0 + (i % 3) * 0.7;
            p.setPen(QPen(i % 2 ? white(0.08) : black(0.06), 1));
            p.drawLine(QPointF(x, 0), QPointF(x, h));
        }
        p.restore();
    }

    // Grip ridges run across the cap above and below the line.
    const double lineTop = meta.lineTop * h;
    const double lineBottom = meta.lineBottom * h;
    for (int k = 1; k <= l.ridges; ++k) {
        // Ridges are counted outwards from the line's edges, not from its centre. In a picture 480
        // high they lie 21.6 apart, so six of them reach about 130 away from the line.
        const double gap = 0.045 * h;
        const double up = lineTop - k * gap;
        const double down = lineBottom + k * gap;
        p.setPen(QPen(l.ridge, std::max(1.0, 0.008 * h)));
        p.drawLine(QPointF(0.12 * w, up), QPointF(0.88 * w, up));
        p.drawLine(QPointF(0.12 * w, down), QPointF(0.88 * w, down));
    }

    // A highlight along the top edge and a shade along the bottom one.
    p.setPen(QPen(white(0.35), std::max(1.0, 0.01 * h)));
    p.drawLine(QPointF(l.radius * w, 1.5), QPointF(w - l.radius * w, 1.5));
    p.setPen(QPen(black(0.35), std::max(1.0, 0.01 * h)));
    p.drawLine(QPointF(l.radius * w, h - 1.5), QPointF(w - l.radius * w, h - 1.5));

    p.fillRect(QRectF(0.04 * w, lineTop, 0.92 * w, std::max(lineBottom - lineTop, 1.0)), l.line);

    // The outline comes last so that it covers the ends of the streaks and the shading at the rim.
    p.setPen(QPen(l.edge, std::max(1.0, 0.01 * h)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return image;
}

void paint(QPainter& p, const QRectF& frame, CapStyle style, const std::optional<QColor>& tint)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // This branch leaves before the tint is looked at, and needs its own restore to match the save
    // above.
    if (style == CapStyle::xtouch) {
        shadow(p, xtouchShell(frame));
        paintXTouch(p, frame);
        p.restore();
        return;
    }
    const QImage picture = style.image();
    if (!picture.isNull()) {
        // The shadow's corners are a fixed tenth of the width, whatever radius the look has. The
        // picture is stretched to the frame, so the caller must give the frame the look's
        // proportions to avoid distortion.
        shadow(p, block(frame, 0.1 * frame.width()));
        p.drawImage(frame, picture);
    }
    if (tint) {
        const CapStyle::Meta meta = style.meta();
        // The stripe is worked out at the origin and then moved, and it is painted after the
        // picture so that it hides the picture's own line.
        const QRectF stripe = gripStripe(meta, frame.width(), frame.height()).translated(frame.topLeft());
        p.fillRect(stripe, *tint);
        p.fillRect(QRectF(stripe.left(), stripe.top(), stripe.width(), 0.75), white(0.25));
    }
    p.restore();
}

} // namespace CapArt
