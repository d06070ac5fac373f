#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// Drawing pieces the rack controls share: the monospaced display font,
// one-line texts that shrink to fit, and soft glows. A glow is a blurred,
// tinted copy of what it surrounds, made once per shape, size and colour and
// kept, so a face full of lit displays repaints by copying pictures.
namespace RackPaint {

// A glow around a drawing: its colour (alpha included) and blur radius in points.
struct Glow {
    QColor colour;
    double radius = 0;
};

// The system's monospaced font `px` interface points tall.
QFont monoFont(double px, QFont::Weight weight);

// `font` shrunk (down to `minimum` of its size) until `text` fits `width`.
QFont fitted(const QString& text, QFont font, double width, double minimum);

// `text` on one line in `frame`, shrunk as above, in `colour`, with an
// optional glow behind it. `align` is the horizontal alignment.
void text(QPainter& p, const QRectF& frame, const QString& text, const QFont& font, double minimum,
          Qt::Alignment align, const QColor& colour, const std::optional<Glow>& glow);

// The glow of a drawing: `draw` paints the shape in opaque black into a
// frame of `size` points at the origin; the result is the blurred shape
// tinted with the glow colour, with a margin of 2 × radius on every side.
// Cached under `key` (which must name the shape and size), the colour and
// the radius.
QImage glowImage(const QString& key, const QSizeF& size, double dpr, const Glow& glow,
                 const std::function<void(QPainter&)>& draw);
// Paints such a glow with the shape's frame at `topLeft`.
void paintGlow(QPainter& p, const QPointF& topLeft, const QString& key, const QSizeF& size, const Glow& glow,
               const std::function<void(QPainter&)>& draw);

// Blurs a premultiplied picture in place (three box passes each way,
// roughly a Gaussian of `sigma` pixels).
void blur(QImage& image, double sigma);

// Glow pictures held now (tests, diagnostics).
int cachedGlows();

} // namespace RackPaint
