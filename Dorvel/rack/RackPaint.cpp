/*
 * Supplies the monospaced text of the rack faces and the glow behind it. text() shrinks the font
 * to fit, lays the glow down first and then draws the sharp text over it. A glow is made by
 * drawing a shape, tinting its coverage and blurring it; the picture is kept in a process-wide
 * cache under a key that must name everything affecting its pixels. Sizes are logical points until
 * glowImage multiplies them by the device pixel ratio.
 */
#include "rack/RackPaint.h"

#include "controls/ControlFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Enough for every lit text of a few faces at two sizes; cleared when full
// rather than tracked entry by entry.
constexpr int glowCacheLimit = 600;

// Shared by every caller without a lock, so glows have to be painted from one thread.
QHash<QString, QImage>& rackGlowCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// One box pass of radius r along a line of n pixels (stride apart).
void rackBoxPass(uchar* base, int n, int stride, int r, std::vector<int>& line)
{
    if (n <= 0 || r <= 0)
        return;
    // Works from a copy, because the results overwrite the line while the window still needs the
    // old pixels.
    line.resize(size_t(n) * 4);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            line[size_t(i) * 4 + c] = base[size_t(i) * stride + c];
    const int window = 2 * r + 1;
    int sum[4] = { 0, 0, 0, 0 };
    for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < n)
            for (int c = 0; c < 4; ++c)
                sum[c] += line[size_t(i) * 4 + c];
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 4; ++c)
            base[size_t(i) * stride + c] = uchar(sum[c] / window);
        // Slides the window by one pixel: one leaves on the left, one enters on the right, so the
        // cost per pixel does not grow with the radius.
        const int out = i - r;
        const int in = i + r + 1;
        for (int c = 0; c < 4; ++c) {
            if (out >= 0)
                sum[c] -= line[size_t(out) * 4 + c];
            if (in < n)
                sum[c] += line[size_t(in) * 4 + c];
        }
    }
}

} // namespace

QFont RackPaint::monoFont(double px, QFont::Weight weight)
{
    // Keeps size and weight from the control font and swaps only the family for the system's fixed
    // one. The size is held at 1 or more, so a tiny scale still gives a valid font.
    QFont base = ControlFonts::font(std::max(px, 1.0), weight);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    base.setFamilies({ fixed.family() });
    base.setStyleHint(QFont::Monospace);
    return base;
}

QFont RackPaint::fitted(const QString& text, QFont font, double width, double minimum)
{
    const double size = font.pointSizeF();
    const double w = QFontMetricsF(font).horizontalAdvance(text);
    // Text 100 wide in a frame of 80 is scaled by 0.8 × 0.97 = 0.776, but not below minimum. A
    // font sized in pixels reports a point size of −1 and comes back unchanged.
    if (w > width && w > 0 && size > 0) {
        // Sizes do not scale widths exactly (hinting, rounding): shrink a
        // little further so the shrunk text is not cut after all.
        font.setPointSizeF(size * std::clamp(width / w * 0.97, minimum, 1.0));
    }
    return font;
}

void RackPaint::text(QPainter& p, const QRectF& frame, const QString& text, const QFont& font, double minimum,
                     Qt::Alignment align, const QColor& colour, const std::optional<Glow>& glow)
{
    if (text.isEmpty() || frame.width() <= 0 || frame.height() <= 0)
        return;
    const QFont f = fitted(text, font, frame.width(), minimum);
    // Only the horizontal part of the alignment is used; text is centred vertically in every case.
    const int flags = int((align & Qt::AlignHorizontal_Mask).toInt()) | Qt::AlignVCenter | Qt::TextSingleLine;
    if (glow && glow->colour.alpha() > 0 && glow->radius > 0) {
        // Names all that the drawing below depends on: text, fitted font, frame size and flags.
        // Leaving one out would bring back the glow of another text. Colour, radius and pixel
        // ratio are added in glowImage.
        const QString key = QStringLiteral("t|") + text + u'|' + f.toString() + u'|'
            + QString::number(frame.width(), 'f', 2) + u'|' + QString::number(frame.height(), 'f', 2) + u'|'
            + QString::number(flags);
        paintGlow(p, frame.topLeft(), key, frame.size(), *glow, [&](QPainter& g) {
            g.setFont(f);
            // The pen colour does not matter, as only the coverage survives the tinting.
            g.setPen(Qt::black);
            g.drawText(QRectF(QPointF(0, 0), frame.size()), flags, text);
        });
    }
    p.save();
    p.setFont(f);
    p.setPen(colour);
    // Past the smallest size the tail is cut rather than spilling out.
    const QString shown = QFontMetricsF(f).elidedText(text, Qt::ElideRight, frame.width() + 0.5);
    p.drawText(frame, flags, shown);
    p.restore();
}

QImage RackPaint::glowImage(const QString& key, const QSizeF& size, double dpr, const Glow& glow,
                            const std::function<void(QPainter&)>& draw)
{
    if (size.width() <= 0 || size.height() <= 0 || glow.radius <= 0 || glow.colour.alpha() == 0)
        return {};
    const QString full = key + u'|' + QString::number(glow.colour.rgba(), 16) + u'|'
        + QString::number(glow.radius, 'f', 2) + u'|' + QString::number(dpr, 'f', 2);
    QHash<QString, QImage>& cache = rackGlowCache();
    if (const auto it = cache.constFind(full); it != cache.constEnd())
        return *it;
    // Room for the blur to spread on each side. A 94 × 20 text with radius 2 at ratio 2 gets a
    // margin of 4 and a picture of 204 × 56 pixels.
    const double margin = 2 * glow.radius;
    const QSize pixels(int(std::ceil((size.width() + 2 * margin) * dpr)),
                       int(std::ceil((size.height() + 2 * margin) * dpr)));
    // A picture this large is not made at all; paintGlow then draws nothing and the text appears
    // without a glow.
    if (pixels.width() > 4096 || pixels.height() > 4096)
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing);
        g.setRenderHint(QPainter::TextAntialiasing);
        // Scaled before it is moved, so the margin counts in logical points like the shape itself.
        g.scale(dpr, dpr);
        g.translate(margin, margin);
        draw(g);
        g.end();
    }
    // The shape's coverage tinted with the colour, then spread.
    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter t(&tinted);
        t.drawImage(0, 0, image);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(tinted.rect(), glow.colour);
    }
    // The blur works in device pixels, so the logical radius is multiplied by the ratio.
    blur(tinted, glow.radius / 2 * dpr);
    // Set only now, because the steps above address the picture in raw pixels; from here it draws
    // at its logical size.
    tinted.setDevicePixelRatio(dpr);
    if (cache.size() >= glowCacheLimit)
        cache.clear();
    cache.insert(full, tinted);
    return tinted;
}

void RackPaint::paintGlow(QPainter& p, const QPointF& topLeft, const QString& key, const QSizeF& size,
                          const Glow& glow, const std::function<void(QPainter&)>& draw)
{
    const double dpr = p.device() ? std::max(1.0, p.device()->devicePixelRatioF()) : 1.0;
    const QImage image = glowImage(key, size, dpr, glow, draw);
    if (image.isNull())
        return;
    const double margin = 2 * glow.radius;
    // Moves back by the margin so the shape lands on the text. It must stay equal to the margin in
    // glowImage.
    p.drawImage(topLeft - QPointF(margin, margin), image);
}

void RackPaint::blur(QImage& image, double sigma)
{
    if (image.isNull() || !(sigma > 0.2))
        return;
    // The passes step 4 bytes per pixel, and premultiplied colour keeps transparent pixels from
    // tinting their neighbours.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three passes of a box this wide approximate the Gaussian.
    const int r = std::max(1, int(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2 - 0.5)));
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line;
    // Sigma 2 gives r 2, a window of 5 pixels. Rows and then columns are averaged in place,
    // sharing one scratch line.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            rackBoxPass(image.scanLine(y), w, 4, r, line);
        // Down a column the step is the full byte width of a scan line.
        for (int x = 0; x < w; ++x)
            rackBoxPass(image.bits() + size_t(x) * 4, h, int(image.bytesPerLine()), r, line);
    }
}

int RackPaint::cachedGlows()
{
    return int(rackGlowCache().size());
}
