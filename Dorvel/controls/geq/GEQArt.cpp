/*
 * Lays out and paints a graphic equaliser face with one or two banks of 31 faders and a knob.
 * Layout::fit finds the scale k and the centred rectangle; the other Layout methods turn artwork
 * coordinates into widget coordinates, so drawing and hit areas agree. draw() can paint the still
 * panel, the moving caps and knob, or both. Values and highlights use 32 slots per bank: 0 to 30
 * for the bands and 31 for the knob. Loaded and scaled images are kept in unlocked static stores.
 */
#include "controls/geq/GEQArt.h"

#include "controls/ControlFonts.h"
#include "fx/FXTable.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace GEQArt {

// Indexed by bank, in artwork units: the recess, the knob centre and the heights of six lights
// from top to bottom. Layout multiplies them by k and adds the corner of its rectangle.
const std::array<Half, 2> halves { {
    { QRectF(138, 33, 1606, 289), QPointF(1865.4, 167.0), { 64.5, 105, 146, 187, 227, 268 } },
    { QRectF(138, 384, 1606, 293), QPointF(1865.3, 518.3), { 417, 459, 499, 539, 580, 621 } },
} };

// Lights count from the top: red, then yellow, then green for the rest.
QColor ledColor(int led)
{
    if (led == 0)
        return QColor::fromRgbF(1.0f, 0.32f, 0.2f);
    if (led == 1)
        return QColor::fromRgbF(1.0f, 0.84f, 0.2f);
    return QColor::fromRgbF(0.42f, 1.0f, 0.3f);
}

QColor lightGrey(double alpha)
{
    // The clamp matters because QColor::fromRgbF gives an invalid colour for an alpha out of
    // range.
    return QColor::fromRgbF(0.8f, 0.8f, 0.8f, float(std::clamp(alpha, 0.0, 1.0)));
}

// Takes the largest rectangle of the artwork's proportions that fits, limited by height or width,
// and centres it. An empty size gives k = 0, which draw() refuses.
Layout Layout::fit(QSizeF size, int banks)
{
    const double aspect = banks < 2 ? artWidth / singleHeight : artWidth / dualHeight;
    const double w = std::max(0.0, std::min(size.height() * aspect, size.width()));
    const double h = w / aspect;
    Layout out;
    out.rect = QRectF((size.width() - w) / 2, (size.height() - h) / 2, w, h);
    out.k = w / artWidth;
    out.banks = banks;
    return out;
}

QRectF Layout::recess(int bank) const
{
    // The bank is clamped, so an index outside 0 and 1 uses the nearer half instead of reading
    // past the table.
    const QRectF& r = halves[size_t(std::clamp(bank, 0, 1))].recess;
    return QRectF(rect.left() + r.x() * k, rect.top() + r.y() * k, r.width() * k, r.height() * k);
}

// These are limits for the centre of a cap. Half a cap height is taken off at both ends, so its
// edges stay 14 units below the recess top and 42 above the bottom.
Travel Layout::travel(int bank) const
{
    const QRectF r = recess(bank);
    const double capH = capHeight();
    return { r.top() + 14 * k + capH / 2, r.bottom() - 42 * k - capH / 2 };
}

// The value runs upward from t.bottom: 0.25 puts the centre a quarter of the way up. A value that
// is not finite is shown in the middle. The band is not clamped.
QRectF Layout::capRect(int bank, int band, double value) const
{
    const QRectF r = recess(bank);
    const Travel t = travel(bank);
    const double capW = capWidth();
    const double capH = capHeight();
    const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.5;
    const double x = r.left() + 76 * k + (band + 0.5) * pitch * k - capW / 2;
    const double y = t.bottom - v * (t.bottom - t.top) - capH / 2;
    return QRectF(x, y, capW, capH);
}

// Shares the offset of 76 and the pitch with capRect, so a cap is centred in its column. Columns
// touch without gaps and span the full recess height.
QRectF Layout::bandHit(int bank, int band) const
{
    const QRectF r = recess(bank);
    return QRectF(r.left() + 76 * k + band * pitch * k, r.top(), pitch * k, r.height());
}

QPointF Layout::knobCentre(int bank) const
{
    const QPointF& c = halves[size_t(std::clamp(bank, 0, 1))].knob;
    return QPointF(rect.left() + k * c.x(), rect.top() + k * c.y());
}

QPointF Layout::ledCentre(int bank, int led) const
{
    const Half& h = halves[size_t(std::clamp(bank, 0, 1))];
    return QPointF(rect.left() + ledX * k, rect.top() + h.leds[size_t(std::clamp(led, 0, 5))] * k);
}

// Chooses how many band names to skip so the text stays readable. A natural size of 4 gives step 2
// and size 6.4; 5.9 also gives step 2, but 9.44 is cut to 7.5. At 0.9 the step would be 7, so no
// names are drawn.
std::optional<Names> names(double k)
{
    double fs = std::min(16 * k, 0.34 * pitch * k);
    int step = 1;
    if (!(fs >= 6)) {
        // The floor of 0.01 avoids dividing by zero when the scale is 0.
        step = int(std::ceil(6 / std::max(fs, 0.01)));
        if (step > 6)
            return std::nullopt;
        fs = std::max(std::min(fs * step * 0.8, 7.5), 6.0);
    }
    return Names { step, fs };
}

QImage image(const QString& name)
{
    static QHash<QString, QImage> cache;
    if (const auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    QImage loaded(QStringLiteral(":/dorvel/geq/") + name + QStringLiteral(".png"));
    // A failed load is returned without being cached, so the next call tries the file again.
    if (loaded.isNull())
        return loaded;
    // Converted once before caching, so painting does not repeat the work.
    loaded = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.insert(name, loaded);
    return loaded;
}

QFont font(double size, QFont::Weight weight)
{
    QFont f = ControlFonts::font(size, weight);
    f.setStretch(QFont::Condensed);
    return f;
}

// The point is the vertical middle of the text, and anchor is the share of the width left of it: 0
// starts there, 0.5 centres, 1 ends there. The painter keeps the font and pen set here.
void text(QPainter& painter, const QString& string, QPointF at, double size, QFont::Weight weight, const QColor& colour,
          double anchor)
{
    if (!(size >= 3))
        return;
    const QFont f = font(size, weight);
    const QFontMetricsF metrics(f);
    const double w = metrics.horizontalAdvance(string);
    // With an ascent of 10 and a descent of 4 the baseline lies 3 below the middle.
    const double baseline = at.y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(f);
    painter.setPen(colour);
    painter.drawText(QPointF(at.x() - anchor * w, baseline), string);
}

namespace {

QColor faded(QColor c, double alpha)
{
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

// The image scaled to a target size in device pixels, so each of the 31 or
// 62 caps is a plain copy. The last few results are kept: a face draws its
// caps again at the same size on every fader move.
QImage scaledFor(const QImage& source, QSizeF size, double dpr)
{
    if (source.isNull() || size.width() <= 0 || size.height() <= 0)
        return {};
    // Rounded to whole device pixels and at least 1: a width of 10.3 at a ratio of 1.5 gives 15.
    const QSize pixels(std::max(1, int(std::lround(size.width() * dpr))),
                       std::max(1, int(std::lround(size.height() * dpr))));
    struct Scaled {
        qint64 source;
        QSize pixels;
        double dpr;
        QImage image;
    };
    static std::vector<Scaled> recent;
    for (const Scaled& s : recent) {
        // cacheKey identifies the image's content, so another picture of the same size does not
        // match.
        if (s.source == source.cacheKey() && s.pixels == pixels && s.dpr == dpr)
            return s.image;
    }
    QImage out = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.setDevicePixelRatio(dpr);
    // Drops the entry added first, even if it was used recently, to hold the list at 8.
    if (recent.size() >= 8)
        recent.erase(recent.begin());
    recent.push_back({ source.cacheKey(), pixels, dpr, out });
    return out;
}

void fillRounded(QPainter& p, const QRectF& r, double radius, const QColor& colour)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, colour);
}

// The shadow sits slightly lower and is larger than the cap: a 20 by 40 cap gives one moved down
// 2.4 and widened by 1.2 on both sides. It has to be painted before the cap.
void capShadow(QPainter& p, const QRectF& cap)
{
    const QRectF s = cap.translated(0, 0.06 * cap.height())
                         .adjusted(-0.06 * cap.width(), -0.02 * cap.height(), 0.06 * cap.width(), 0.02 * cap.height());
    fillRounded(p, s, 0.2 * cap.width(), QColor::fromRgbF(0, 0, 0, 0.55f));
}

QString dbLabel(int dB)
{
    return dB > 0 ? QStringLiteral("+") + QString::number(dB) : QString::number(dB);
}

void drawScale(QPainter& p, const Layout& l, const QRectF& r, const Travel& t)
{
    const double k = l.k;
    const double width = std::max(1.6 * k, 0.5);
    for (int dB : { 15, 10, 5, 0, -5, -10, -15 }) {
        // Uses the same straight line as capRect, so a mark meets the centre of a cap at that
        // gain: 5 dB is 20/30, two thirds of the way up.
        const double raw = t.bottom - std::clamp((dB + 15) / 30.0, 0.0, 1.0) * (t.bottom - t.top);
        const double y = std::round(2 * raw) / 2;
        const bool zero = dB == 0;
        const bool major = zero || std::abs(dB) == 15;
        const double half = 0.5 * (zero ? 0.42 : 0.26) * pitch * k;
        QPainterPath ticks;
        // The 32 ticks lie on the borders of the 31 columns, between the slots and not behind
        // them.
        for (int u = 0; u <= 31; ++u) {
            const double x = r.left() + 76 * k + u * pitch * k;
            ticks.moveTo(x - half, y);
            ticks.lineTo(x + half, y);
        }
        p.strokePath(ticks, QPen(lightGrey(zero ? 0.55 : (major ? 0.38 : 0.22)), width));
        // Below k = 0.4 the labels for 5 and 10 dB would be too small, so the ticks stay and just
        // 0 and 15 are named.
        if (!major && 15 * k < 6)
            continue;
        const double size = 15 * k * (major ? 1.05 : 0.9);
        text(p, dbLabel(dB), QPointF(r.left() + 64 * k, y), size, QFont::DemiBold,
             lightGrey(major ? 0.85 : 0.6), 1);
    }
}

} // namespace

QImage scaledImage(const QString& name, QSizeF size, double dpr)
{
    return scaledFor(image(name), size, dpr);
}

// With part at panel the moving pieces are left out, and with moving the still ones; any other
// value paints both. A caller that layers the two must put the panel beneath.
void draw(QPainter& p, const Layout& l, const GEQValues& vals, const QString& title, const QColor& accent, bool master,
          const QSet<int>& highlight, Part part)
{
    const double k = l.k;
    // Written as a negated test so that a scale that is not a number also stops here.
    if (!(k > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (part != Part::moving) {
        const QImage panel = image(l.banks > 1 ? QStringLiteral("panel-dual") : QStringLiteral("panel-single"));
        if (!panel.isNull())
            p.drawImage(l.rect, panel);
    }
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // A layer drawn again in part clips to the changed area: skip whatever
    // lies outside it.
    const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : QRectF();
    // With no clipping set the rectangle is null, and then everything counts as showing.
    auto shows = [&clip](const QRectF& r) { return clip.isNull() || clip.intersects(r); };
    // Scaled once for all caps of this call, and not loaded at all for the panel part.
    const QImage cap = part != Part::panel ? scaledImage(QStringLiteral("cap"), { l.capWidth(), l.capHeight() }, dpr)
                                           : QImage();
    const QImage knob = part != Part::panel ? image(QStringLiteral("knob")) : QImage();

    if (part != Part::moving) {
        const double fs = 17 * k;
        const QRectF r0 = l.recess(0);
        const double y = l.rect.top() + 18 * k;
        text(p, title, QPointF(r0.left() + (l.banks > 1 ? 40 : 4) * k, y), fs, QFont::Bold, faded(accent, 0.95), 0);
        if (l.banks > 1) {
            text(p, QStringLiteral("A"), QPointF(r0.left() + 4 * k, y), 1.1 * fs, QFont::Black, lightGrey(), 0);
            text(p, QStringLiteral("B"), QPointF(l.recess(1).left() + 4 * k, l.rect.top() + 370 * k), 1.1 * fs,
                 QFont::Black, lightGrey(), 0);
        }
        text(p, QStringLiteral("±15 dB"), QPointF(r0.right() - 4 * k, y), 0.9 * fs, QFont::DemiBold, lightGrey(0.7), 1);
    }

    const std::optional<Names> named = names(k);
    const QStringList& bandNames = FXTable::geqBands();
    for (int b = 0; b < std::min(l.banks, 2); ++b) {
        const QRectF r = l.recess(b);
        const Travel t = l.travel(b);
        const double capH = l.capHeight();
        if (part != Part::moving) {
            drawScale(p, l, r, t);
            for (int j = 0; j < 31; ++j) {
                // Highlights use the same slot numbers as the values: band 4 of the second bank is
                // 36.
                if (highlight.contains(b * 32 + j))
                    fillRounded(p, l.bandHit(b, j).adjusted(0.08 * pitch * k, 4 * k, -0.08 * pitch * k, -4 * k), 3 * k,
                                faded(Theme::mute, 0.28));
            }
            const double s = std::max(5 * k, 1.0);
            const double w = std::max(1.6 * k, 0.5);
            // The slots are gathered into two paths, so a bank needs one fill and one stroke
            // instead of 31 of each.
            QPainterPath slotPath;
            QPainterPath rimPath;
            for (int j = 0; j < 31; ++j) {
                const double cx = r.left() + 76 * k + (j + 0.5) * pitch * k;
                // The slot runs 0.35 of a cap height past both ends of the travel, so it still
                // shows at the centre line's limits.
                const QRectF slot(cx - s / 2, t.top - 0.35 * capH, s, t.bottom - t.top + 0.7 * capH);
                slotPath.addRoundedRect(slot, s / 2, s / 2);
                rimPath.addRoundedRect(slot.adjusted(-w / 2, -w / 2, w / 2, w / 2), s / 2 + w / 2, s / 2 + w / 2);
            }
            p.fillPath(slotPath, QColor::fromRgbF(0, 0, 0, 0.92f));
            p.strokePath(rimPath, QPen(QColor::fromRgbF(1, 1, 1, 0.09f), w));
            if (named) {
                // The size check guards against a name list shorter than 31 entries.
                for (int j = 0; j < 31 && j < bandNames.size(); j += named->step) {
                    const double cx = r.left() + 76 * k + (j + 0.5) * pitch * k;
                    text(p, bandNames[j], QPointF(cx, r.bottom() - 23 * k), named->size, QFont::DemiBold,
                         highlight.contains(b * 32 + j) ? Theme::mute : lightGrey(0.78), 0.5);
                }
            }
        }
        const QPointF c = l.knobCentre(b);
        if (part != Part::panel) {
            for (int j = 0; j < 31; ++j) {
                const size_t slot = size_t(b * 32 + j);
                // vals may be shorter than the slots drawn. A missing or empty value is shown as a
                // faint cap in the middle.
                const bool has = slot < vals.size() && vals[slot].has_value();
                if (!shows(l.bandHit(b, j)))
                    continue;
                const QRectF rect = l.capRect(b, j, has ? *vals[slot] : 0.5);
                p.setOpacity(has ? 1.0 : 0.4);
                capShadow(p, rect);
                // Drawn at a point without a size, because the image already has the cap's size
                // and the device's pixel ratio.
                if (!cap.isNull())
                    p.drawImage(rect.topLeft(), cap);
            }
            const double d = 112 * k;
            // A turned square reaches 0.71 d from its centre and the shadow 0.55 d downward, so a
            // margin of 0.75 d covers both.
            if (shows(QRectF(c.x() - 0.75 * d, c.y() - 0.75 * d, 1.5 * d, 1.5 * d))) {
                double angle = 0;
                double opacity = 1;
                if (master) {
                    const size_t slot = size_t(b * 32 + 31);
                    // The sweep is 270 degrees around upright: 0 turns to -135, 0.5 to 0 and 0.75
                    // to 67.5. A missing value leaves the knob upright at half opacity.
                    if (slot < vals.size() && vals[slot].has_value() && std::isfinite(*vals[slot]))
                        angle = (*vals[slot] - 0.5) * 270;
                    else
                        opacity = 0.5;
                }
                p.setOpacity(opacity);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgbF(0, 0, 0, 0.6f));
                p.drawEllipse(QRectF(c.x() - d / 2, c.y() - d / 2 + 0.05 * d, d, d));
                if (!knob.isNull()) {
                    // Moving the origin to the knob's centre makes it turn about itself; the
                    // restore keeps the turn from affecting what follows.
                    p.save();
                    p.translate(c);
                    p.rotate(angle);
                    p.drawImage(QRectF(-d / 2, -d / 2, d, d), knob);
                    p.restore();
                }
            }
            // Reset for the labels below and the next bank, which would otherwise inherit the
            // knob's opacity.
            p.setOpacity(1);
        }
        if (part != Part::moving) {
            const double rr = 78 * k;
            if (master) {
                // The factor 0.7071 places the outer labels on the 45 degree diagonals below the
                // knob, where its sweep of -135 to 135 ends.
                text(p, QStringLiteral("-15"), c + QPointF(-0.7071 * rr, 0.7071 * rr), 12 * k, QFont::DemiBold, lightGrey(0.7), 0.5);
                text(p, QStringLiteral("0"), c + QPointF(0, -rr), 12 * k, QFont::DemiBold, lightGrey(0.7), 0.5);
                text(p, QStringLiteral("+15"), c + QPointF(0.7071 * rr, 0.7071 * rr), 12 * k, QFont::DemiBold, lightGrey(0.7), 0.5);
            }
            text(p, master ? QStringLiteral("LEVEL") : QStringLiteral("GEQ"), QPointF(c.x(), c.y() + 86 * k),
                 14 * k, QFont::Bold, lightGrey(0.75), 0.5);
            const double radius = 10.5 * k;
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 6; ++i) {
                // The lights are painted here at 13 percent of their colour, as part of the still
                // panel.
                p.setBrush(faded(ledColor(i), 0.13));
                p.drawEllipse(l.ledCentre(b, i), radius, radius);
            }
        }
    }
    p.restore();
}

} // namespace GEQArt
