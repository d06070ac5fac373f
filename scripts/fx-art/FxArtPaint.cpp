// The pictures of one face: the plate with its sign, wells, lamps and
// windows, and the layer of knob caps.
#include "FxArt.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace FxArt {

namespace {


QColor alpha(QColor c, int a)
{
    // The colour comes in by value, so fading `look.ink` here leaves the plan's own ink opaque.
    c.setAlpha(a);
    return c;
}

// Bold capitals fitted into a box: shrunk to fit, never grown past `size`.
void printed(QPainter& p, const QRectF& r, const QString& text, double size, const QColor& colour,
             Qt::Alignment align = Qt::AlignCenter, bool bold = true, double spacing = 0)
{
    // The text is measured once at a fixed 40 pixels and the painter is then scaled to fit, so the
    // fit needs no search over font sizes.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setBold(bold);
    // The spacing is given in layout points but applied at the 40-pixel size, so it is scaled up
    // first: 1.2 at size 9 becomes 5.33, and the later scale of 9/40 brings it back to 1.2. Text
    // that has to shrink further closes its spacing by the same factor.
    if (spacing > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing * 40 / size);
    const double natural = QFontMetricsF(f).horizontalAdvance(text);
    // Only the width decides the fit. A name 400 wide at 40 pixels, asked for at size 5 in a box
    // of 44, gets min(0.125, 0.11) = 0.11, so it prints at 4.4. Empty text measures 0 and takes
    // the other branch, which avoids a division by zero.
    const double s = std::min(size / 40, natural > 0 ? r.width() / natural : 1.0);
    p.save();
    p.translate(r.center());
    p.scale(s, s);
    p.setFont(f);
    p.setPen(colour);
    // The box is divided by the scale and centred on the origin, so that once scaled it covers `r`
    // again and the alignment flags work against the real edges.
    const QRectF inner(-r.width() / (2 * s), -r.height() / (2 * s), r.width() / s, r.height() / s);
    p.drawText(inner, int(align), text);
    p.restore();
}

// A rounded pane shaded from top to bottom. It leaves the painter with no pen and a nearly
// transparent white brush, so whatever is drawn next must set its own.
void glass(QPainter& p, const QRectF& r, QColor top, QColor bottom, QColor rim)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(rim, 0.8));
    p.drawRoundedRect(r, 3, 3);
    // A faint reflection across the upper third.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(QRectF(r.left() + 2, r.top() + 1.5, r.width() - 4, r.height() * 0.3), 2, 2);
}

// The drawing keeps 4 points clear below the base line and 5 above the tallest stroke; the single
// line at the left is the direct sound, the only one at full span.
void signReverb(QPainter& p, const QRectF& r)
{
    glass(p, r, QColor(24, 58, 80), QColor(8, 26, 40), QColor(120, 190, 230, 160));
    // A reflection train: early reflections, then a dense decaying tail.
    const double base = r.bottom() - 4, span = r.height() - 9;
    p.setPen(QPen(QColor(140, 215, 255), 0.7));
    p.drawLine(QPointF(r.left() + 6, base), QPointF(r.left() + 6, base - span));
    for (int i = 0; i < 44; ++i) {
        const double t = double(i) / 44;
        const double x = r.left() + 12 + t * (r.width() - 18);
        // The sine makes neighbouring strokes uneven, between 0.55 and 1 of the decay, without
        // random numbers, so each run draws the same picture. The first stroke is 0.75 * 0.55,
        // about 0.41 of the span.
        const double h = span * 0.75 * std::exp(-3.2 * t) * (0.55 + 0.45 * std::abs(std::sin(i * 2.3)));
        p.drawLine(QPointF(x, base), QPointF(x, base - h));
    }
    p.setPen(QPen(QColor(140, 215, 255, 90), 0.5, Qt::DashLine));
    QPainterPath env;
    // The envelope uses the same decay as the strokes but starts at 0.8 instead of 0.75, so the
    // dashed line stays above them all.
    for (int i = 0; i <= 40; ++i) {
        const double t = double(i) / 40;
        const QPointF pt(r.left() + 12 + t * (r.width() - 18), base - span * 0.8 * std::exp(-3.2 * t));
        i ? env.lineTo(pt) : env.moveTo(pt);
    }
    // Without this the open path would be filled with the brush that glass() left behind.
    p.setBrush(Qt::NoBrush);
    p.drawPath(env);
}

void signDelay(QPainter& p, const QRectF& r)
{
    glass(p, r, QColor(16, 40, 26), QColor(6, 18, 10), QColor(120, 200, 140, 160));
    // Evenly spaced echoes, each quieter than the one before.
    const double base = r.bottom() - 4, span = r.height() - 9;
    for (int i = 0; i < 7; ++i) {
        // Seven bars have six gaps; dividing by 6.5 instead of 6 leaves the last bar half a step
        // short of the right margin.
        const double x = r.left() + 8 + i * (r.width() - 16) / 6.5;
        const double h = span * std::pow(0.7, i);
        // The gradient runs over this bar's own height, so even the last bar, at about 0.12 of the
        // span, goes from bright tip to dark foot.
        QLinearGradient g(0, base - h, 0, base);
        g.setColorAt(0, QColor(150, 255, 170));
        g.setColorAt(1, QColor(40, 140, 70));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(x - 2.2, base - h, 4.4, h), 1.2, 1.2);
    }
}

void signWave(QPainter& p, const QRectF& r)
{
    glass(p, r, QColor(40, 22, 60), QColor(16, 8, 28), QColor(200, 150, 240, 160));
    // Two voices of one slow wave, a little apart: the sound of a chorus.
    for (int v = 0; v < 2; ++v) {
        QPainterPath wave;
        for (int i = 0; i <= 80; ++i) {
            const double t = double(i) / 80;
            // Two full periods cross the box. The second voice is 0.9 radians ahead, which moves
            // it left by 0.9 / 4π, about 7% of the width; the amplitude stops 5 points short of
            // the top and bottom edges.
            const QPointF pt(r.left() + 5 + t * (r.width() - 10),
                             r.center().y() + std::sin(t * 2 * M_PI * 2 + v * 0.9) * (r.height() / 2 - 5));
            i ? wave.lineTo(pt) : wave.moveTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(v ? QColor(230, 170, 255, 140) : QColor(240, 200, 255), v ? 0.7 : 1.0));
        p.drawPath(wave);
    }
}

void signMeter(QPainter& p, const QRectF& r)
{
    // A moving-coil VU meter: cream face, arc scale with its red end, needle.
    p.setBrush(QColor(18, 18, 20));
    p.setPen(QPen(QColor(200, 200, 200, 120), 0.8));
    p.drawRoundedRect(r, 3, 3);
    const QRectF face = r.adjusted(3, 3, -3, -3);
    QLinearGradient paper(face.topLeft(), face.bottomLeft());
    paper.setColorAt(0, QColor(250, 232, 170));
    paper.setColorAt(1, QColor(222, 196, 128));
    p.setBrush(paper);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(face, 2, 2);
    // The pivot lies below the face, by 0.55 of its height, which gives a flat, wide arc. With a
    // radius of 1.25 heights the arc peaks 0.7 of the height above the lower edge.
    const QPointF pivot(face.center().x(), face.bottom() + face.height() * 0.55);
    const double radius = face.height() * 1.25;
    // Degrees count from straight up, positive to the right; taking off 90 turns them into the
    // painter's angles, where y grows downwards.
    const auto at = [&](double deg, double rr) {
        const double a = (deg - 90) * M_PI / 180;
        return pivot + QPointF(std::cos(a) * rr, std::sin(a) * rr);
    };
    for (int i = 0; i <= 12; ++i) {
        // Thirteen ticks run from -40 to 40 degrees, every third one longer. Tick 8 is at 13.3
        // degrees and tick 9, the first red one, at 20, so the colour change of the arc at 16
        // falls between them.
        const double deg = -40 + i * 80.0 / 12;
        p.setPen(QPen(i >= 9 ? QColor(200, 30, 20) : QColor(40, 30, 20), i % 3 ? 0.5 : 0.9));
        p.drawLine(at(deg, radius), at(deg, radius - (i % 3 ? 2.5 : 4.5)));
    }
    QPainterPath arc;
    arc.moveTo(at(-40, radius));
    for (int d = -40; d <= 16; ++d)
        arc.lineTo(at(d, radius));
    p.setPen(QPen(QColor(40, 30, 20), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPainterPath red;
    red.moveTo(at(16, radius));
    for (int d = 16; d <= 40; ++d)
        red.lineTo(at(d, radius));
    p.setPen(QPen(QColor(200, 30, 20), 1.4));
    p.drawPath(red);
    printed(p, QRectF(face.left() + 3, face.bottom() - 8, 14, 6), QStringLiteral("VU"), 5.5, QColor(40, 30, 20));
    p.save();
    // The needle starts at the pivot outside the face, so it is clipped or it would cross the rim
    // and the plate below. The restore drops the clip again for later drawing.
    p.setClipRect(face);
    p.setPen(QPen(QColor(20, 16, 12), 0.7));
    p.drawLine(pivot, at(-12, radius + 1));
    p.restore();
}

void signCurve(QPainter& p, const QRectF& r)
{
    // A response on graph paper: a low shelf, a bell and a high lift.
    p.setBrush(QColor(238, 232, 214));
    p.setPen(QPen(QColor(30, 30, 30), 0.8));
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(QColor(120, 150, 170, 110), 0.35));
    // The grid lines start at 1 because the rim already draws the outer edges.
    for (int i = 1; i < 8; ++i)
        p.drawLine(QPointF(r.left() + i * r.width() / 8, r.top() + 2), QPointF(r.left() + i * r.width() / 8, r.bottom() - 2));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(r.left() + 2, r.top() + i * r.height() / 4), QPointF(r.right() - 2, r.top() + i * r.height() / 4));
    QPainterPath curve;
    for (int i = 0; i <= 90; ++i) {
        const double t = double(i) / 90;
        // Three terms add up: a shelf of 0.55 that falls away around t = 0.22, a dip of 0.5
        // centred on 0.55 and a lift of 0.7 that rises around 0.85. At t = 0.55 the outer two are
        // almost zero, so g is about -0.5 and the curve runs halfway below the centre line.
        const double g = 0.55 / (1 + std::exp((t - 0.22) * 28)) - 0.5 * std::exp(-std::pow((t - 0.55) / 0.08, 2))
            + 0.7 / (1 + std::exp(-(t - 0.85) * 30));
        // g is subtracted because y grows downwards. Its size stays below 1, which keeps the curve
        // inside the 3-point margin; larger terms above would need checking against that.
        const QPointF pt(r.left() + 3 + t * (r.width() - 6), r.center().y() - g * (r.height() / 2 - 3));
        i ? curve.lineTo(pt) : curve.moveTo(pt);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 60, 150), 1.1));
    p.drawPath(curve);
}

void signHarmonics(QPainter& p, const QRectF& r)
{
    glass(p, r, QColor(44, 30, 8), QColor(18, 12, 2), QColor(240, 200, 110, 170));
    // A fundamental and its overtones, brightened.
    const double base = r.bottom() - 4, span = r.height() - 9;
    for (int n = 1; n <= 10; ++n) {
        // The positions are logarithmic, as on a frequency axis: overtones 2, 4 and 8 are equally
        // far apart. Dividing by log 11 puts the tenth at 0.96 of the width, just inside the
        // margin.
        const double x = r.left() + 6 + std::log(double(n)) / std::log(11.0) * (r.width() - 12);
        const double h = span * (n == 1 ? 1.0 : 0.75 / std::sqrt(double(n)));
        // A flat cap ends the stroke exactly on the base line; the pen's default square cap would
        // run past it by half the stroke's width.
        p.setPen(QPen(n == 1 ? QColor(255, 236, 180) : QColor(255, 190, 80), n == 1 ? 2.2 : 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x, base), QPointF(x, base - h));
    }
}

// An amplifier's name is printed here on the gold plate, because basePicture() leaves out the
// usual title for this family.
void signGrille(QPainter& p, const QRectF& r, const QString& title)
{
    // Woven grille cloth across the top, a piped edge and a name plate.
    p.setBrush(QColor(46, 40, 32));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, 3, 3);
    p.save();
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    // The strokes slant at 45 degrees, moving right by the full height, so the loop starts one
    // height before the left edge to fill that corner too. The clip trims what sticks out, and the
    // rim is drawn after the restore so that it stays whole.
    for (double d = -r.height(); d < r.width(); d += 2.2) {
        p.setPen(QPen(QColor(120, 104, 74, 150), 0.7));
        p.drawLine(QPointF(r.left() + d, r.bottom()), QPointF(r.left() + d + r.height(), r.top()));
        p.setPen(QPen(QColor(20, 16, 10, 150), 0.7));
        p.drawLine(QPointF(r.left() + d + 1.1, r.top()), QPointF(r.left() + d + 1.1 + r.height(), r.bottom()));
    }
    p.restore();
    p.setPen(QPen(QColor(220, 200, 150), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 3, 3);
    const QRectF plate(r.center().x() - 80, r.center().y() - 7, 160, 14);
    QLinearGradient gold(plate.topLeft(), plate.bottomLeft());
    gold.setColorAt(0, QColor(236, 206, 130));
    gold.setColorAt(1, QColor(170, 130, 60));
    p.setBrush(gold);
    p.setPen(QPen(QColor(60, 40, 10), 0.6));
    p.drawRoundedRect(plate, 2, 2);
    printed(p, plate.adjusted(6, 0, -6, 0), title, 8, QColor(40, 26, 8), Qt::AlignCenter, true, 1.0);
    // The comparison is case-sensitive and relies on the capitals basePicture() makes of the name.
    if (!title.contains(QLatin1String("TUBE")))
        return;
    // A tube stage shows its valves glowing through the cloth.
    for (double x : { r.left() + 60, r.left() + 90, r.right() - 90, r.right() - 60 }) {
        // Inside this loop the name hides the glass() helper. On a sign 436 points wide the inner
        // valves end 97 points from each side and the name plate starts at 138, so they keep clear
        // of it.
        const QRectF glass(x - 7, r.top() + 3, 14, r.height() - 6);
        QPainterPath bulb;
        bulb.addRoundedRect(glass, 7, 7);
        QRadialGradient glow(QPointF(x, glass.bottom() - 6), glass.height() * 0.7);
        glow.setColorAt(0, QColor(255, 170, 60, 230));
        glow.setColorAt(0.45, QColor(200, 80, 20, 150));
        glow.setColorAt(1, QColor(60, 40, 30, 120));
        p.fillPath(bulb, glow);
        p.setPen(QPen(QColor(230, 220, 200, 140), 0.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bulb);
        p.setPen(QPen(QColor(255, 220, 150, 200), 0.8));
        p.drawLine(QPointF(x - 2.5, glass.bottom() - 4), QPointF(x - 2.5, glass.top() + 6));
        p.drawLine(QPointF(x + 2.5, glass.bottom() - 4), QPointF(x + 2.5, glass.top() + 6));
    }
}

void signKeys(QPainter& p, const QRectF& r)
{
    // Two octaves of keys: a pitch shifter at a glance.
    p.setBrush(QColor(14, 14, 16));
    p.setPen(QPen(QColor(200, 220, 220, 120), 0.8));
    p.drawRoundedRect(r, 2, 2);
    const QRectF keys = r.adjusted(3, 3, -3, -3);
    const int whites = 14;
    const double kw = keys.width() / whites;
    for (int i = 0; i < whites; ++i) {
        // Key 7 is the first of the second octave and is tinted as the shifted note.
        p.setBrush(i == 7 ? QColor(170, 240, 240) : QColor(240, 240, 234));
        p.setPen(QPen(QColor(40, 40, 40), 0.4));
        p.drawRect(QRectF(keys.left() + i * kw, keys.top(), kw, keys.height()));
    }
    // A black key sits on the border between white keys i and i + 1, so the last white key has
    // none. With 7-point keys the first black one spans 4.9 to 9.1, centred on 7.
    for (int i = 0; i < whites - 1; ++i) {
        const int n = i % 7;
        // The row starts at C, so there is no black key after E (2) or B (6). Of 13 borders, 2, 6
        // and 9 are skipped and ten keys remain.
        if (n == 2 || n == 6)
            continue;
        p.setBrush(QColor(20, 20, 22));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(keys.left() + (i + 1) * kw - kw * 0.3, keys.top(), kw * 0.6, keys.height() * 0.6));
    }
}

void sign(QPainter& p, Family f, const QRectF& r, const QString& title)
{
    // There is no default branch: a new family needs a case here as well as in familyWord(), or
    // its sign stays blank.
    switch (f) {
    case Family::reverb: signReverb(p, r); break;
    case Family::delay: signDelay(p, r); break;
    case Family::modulation: signWave(p, r); break;
    case Family::combo: {
        // Both halves of the unit: its first effect, then the second.
        const QRectF a(r.left(), r.top(), r.width() / 2 - 2, r.height());
        // Each half gives up 2 points, which leaves a gap of 4 between the panes. What goes into
        // them is read from the capitalised title: one starting with DELAY and ending in CHAMBER
        // shows echoes, then a reverb tail, while one matching none of these words shows two
        // waves.
        const QRectF b(r.center().x() + 2, r.top(), r.width() / 2 - 2, r.height());
        (title.startsWith(QLatin1String("DELAY")) || title.startsWith(QLatin1String("MODULATION"))) ? signDelay(p, a) : signWave(p, a);
        if (title.endsWith(QLatin1String("CHAMBER")) || title.startsWith(QLatin1String("MODULATION")))
            signReverb(p, b);
        else
            signWave(p, b);
        break;
    }
    case Family::dynamics: signMeter(p, r); break;
    case Family::eq: signCurve(p, r); break;
    case Family::exciter: signHarmonics(p, r); break;
    case Family::amp: signGrille(p, r, title); break;
    case Family::pitch: signKeys(p, r); break;
    }
}

} // namespace

QString familyWord(Family f)
{
    switch (f) {
    case Family::reverb: return QStringLiteral("REVERB");
    case Family::delay: return QStringLiteral("DELAY");
    case Family::modulation: return QStringLiteral("MODULATION");
    case Family::combo: return QStringLiteral("MULTI FX");
    case Family::dynamics: return QStringLiteral("DYNAMICS");
    case Family::eq: return QStringLiteral("EQUALIZER");
    case Family::exciter: return QStringLiteral("PROCESSOR");
    case Family::amp: return QStringLiteral("AMPLIFIER");
    case Family::pitch: return QStringLiteral("PITCH");
    }
    return {};
}

QImage basePicture(const Plan& plan)
{
    const double w = plan.w, h = plan.h;
    const Look& look = plan.look;
    // planOf() rounds the height up to an even number, so at 2.5 pixels a point both sides come
    // out whole: 480 by 122 gives 1200 by 305. The new image's pixels are undefined until the
    // metal fill below covers them.
    QImage image(int(w * pixels), int(h * pixels), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on all coordinates are layout points, the same ones the plan and the JSON files
    // use.
    p.scale(pixels, pixels);
    QLinearGradient metal(0, 0, 0, h);
    metal.setColorAt(0, look.tint.lighter(135));
    metal.setColorAt(0.5, look.tint);
    metal.setColorAt(1, look.tint.darker(140));
    p.fillRect(QRectF(0, 0, w, h), metal);
    // No brushing lines: at these sizes they are hardly seen and they
    // double the bytes of a picture.
    for (double ex : { 0.0, w - 18 }) {
        p.fillRect(QRectF(ex, 0, 18, h), look.tint.darker(160));
        p.setBrush(QColor(18, 18, 20));
        p.setPen(Qt::NoPen);
        // The slots are 8 by 8 with a corner radius of 4, so they come out round.
        for (double ey : { 14.0, h - 22 })
            p.drawRoundedRect(QRectF(ex + 5, ey, 8, 8), 4, 4);
    }
    p.setPen(QPen(QColor(255, 255, 255, 60), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(19, 1, w - 38, h - 2));

    const QString title = plan.type.name.toUpper();
    // The amplifier's grille takes up this band and carries the name itself.
    if (plan.family != Family::amp) {
        printed(p, QRectF(26, 6, 240, 12), title, 9, QColor(235, 230, 215), Qt::AlignLeft | Qt::AlignVCenter, true, 1.2);
        printed(p, QRectF(26, 18, 200, 8), familyWord(plan.family), 5, alpha(look.ink, 150), Qt::AlignLeft | Qt::AlignVCenter, true, 1.5);
    }
    if (plan.window) {
        const QRectF& r = plan.window->rect;
        if (plan.window->lcd)
            glass(p, r, QColor(22, 44, 18), QColor(8, 22, 6), QColor(150, 230, 130, 160));
        else
            glass(p, r, QColor(10, 26, 36), QColor(2, 10, 16), QColor(110, 200, 240, 160));
        // The sign sits in the room the window leaves at the side.
        const QRectF side(26, std::max(r.top(), 28.0), std::max(r.left() - 34, 0.0), std::min(r.height(), 30.0));
        // The side box ends 8 points before the window and starts no higher than 28, below the two
        // title lines. The leftmost window, at x = 126, still leaves 92 points; a window much
        // further left would go without a sign. `plan.sign` is not used on these faces.
        if (side.width() > 40)
            sign(p, plan.family, side, title);
    } else {
        sign(p, plan.family, plan.sign, title);
    }

    // The halves of a dual unit.
    for (double y : plan.dividers) {
        // A dark line with a light one a point below it reads as a groove cut into the plate.
        p.setPen(QPen(QColor(0, 0, 0, 120), 1.2));
        p.drawLine(QPointF(22, y), QPointF(w - 22, y));
        p.setPen(QPen(QColor(255, 255, 255, 40), 0.6));
        p.drawLine(QPointF(22, y + 1), QPointF(w - 22, y + 1));
    }
    for (const auto& [name, band] : plan.tags) {
        p.setBrush(QColor(0, 0, 0, 70));
        p.setPen(QPen(alpha(look.ink, 90), 0.6));
        p.drawRoundedRect(band, 3, 3);
        // The letter gets a box of fixed height around the band's middle, so it stays centred when
        // a half takes several rows.
        printed(p, QRectF(band.left(), band.center().y() - 8, band.width(), 16), name, 12, look.ink);
    }
    if (plan.picker) {
        p.setBrush(QColor(20, 20, 20));
        p.setPen(QPen(QColor(210, 210, 210, 120), 0.8));
        // Centred on (74.5, 101) and 40 by 10, the same box description() writes for the picker;
        // the two have to move together.
        p.drawRoundedRect(QRectF(54.5, 96, 40, 10), 2, 2);
    }

    if (plan.type.id == QLatin1String("D/CR")) {
        // The window of the readout the face adds after the row (the mix).
        p.setBrush(QColor(8, 14, 10));
        p.setPen(QPen(QColor(120, 200, 140), 0.8));
        // 316 carries on the 60-point step of the readouts at 196 and 256 in readoutsOf(), and the
        // box matches the readout case below. planOf() reserves this place when it sets the sign's
        // left edge: 256 + 28 + 60 + 10 = 354. Moving the readouts means moving this too.
        p.drawRoundedRect(QRectF(316 - 28, 22 - 9, 56, 18), 3, 3);
        printed(p, QRectF(316 - 28, 22 - 16.5, 56, 6), QStringLiteral("MIX"), 4.5, look.ink);
    }
    for (const Control& c : plan.controls) {
        const QPointF at(c.x, c.y);
        switch (c.kind) {
        case Kind::knob: {
            // The shadow fades to nothing at 1.35 radii, so the well has no hard edge around the
            // cap.
            QRadialGradient well(at, c.r * 1.35);
            well.setColorAt(0, QColor(10, 10, 12));
            well.setColorAt(1, QColor(10, 10, 12, 0));
            p.setBrush(well);
            p.setPen(Qt::NoPen);
            p.drawEllipse(at, c.r * 1.35, c.r * 1.35);
            p.setPen(QPen(alpha(look.ink, 170), 0.5));
            for (int t = 0; t <= 10; ++t) {
                // Eleven ticks run from -135 to 135 degrees in steps of 27, with t = 5 straight
                // up, where the resting pointer of knobLayer() stands. Sine and negated cosine
                // measure the angle clockwise from the top.
                const double angle = (-135 + 27 * t) * M_PI / 180;
                const QPointF dir(std::sin(angle), -std::cos(angle));
                p.drawLine(at + dir * (c.r * 1.45), at + dir * (c.r * 1.7));
            }
            // The name starts just below the tick ends at 1.7 radii. Its box is 2 points narrower
            // than widthOf() allows a knob, so names of neighbours cannot touch even in a full
            // row.
            printed(p, QRectF(c.x - c.r - 9, c.y + c.r * 1.7 + 0.5, 2 * c.r + 18, 7), c.label, 5, look.ink);
            break;
        }
        case Kind::lamp: {
            p.setBrush(QColor(30, 30, 32));
            p.setPen(QPen(QColor(210, 210, 210, 140), 0.8));
            p.drawRoundedRect(QRectF(c.x - 9, c.y - 7, 18, 14), 3, 3);
            // The dark lens is 14 by 10, the lamp size description() records.
            p.setBrush(QColor(70, 22, 12));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(c.x - 7, c.y - 5, 14, 10), 2, 2);
            // A lamp has no radius of its own, but planOf() gives every control in the rows the
            // knob radius it settled on. Using it here puts all the names of a row on one line.
            printed(p, QRectF(c.x - widthOf(c) / 2, c.y + c.r * 1.7 + 0.5, widthOf(c), 7), c.label, 5, look.ink);
            break;
        }
        case Kind::key: {
            p.setBrush(QColor(12, 12, 14));
            p.setPen(QPen(QColor(210, 210, 210, 110), 0.7));
            p.drawRoundedRect(QRectF(c.x - 18.5, c.y - 8.5, 37, 17), 3, 3);
            printed(p, QRectF(c.x - 21, c.y + c.r * 1.7 + 0.5, 42, 7), c.label, 5, look.ink);
            break;
        }
        case Kind::display: {
            p.setBrush(QColor(26, 14, 4));
            p.setPen(QPen(QColor(200, 140, 60), 0.8));
            // The frame is a point larger on each side than the 44 by 14 that description()
            // records.
            p.drawRoundedRect(QRectF(c.x - 23, c.y - 8, 46, 16), 2, 2);
            printed(p, QRectF(c.x - widthOf(c) / 2, c.y + c.r * 1.7 + 0.5, widthOf(c), 7), c.label, 5, look.ink);
            break;
        }
        case Kind::readout: {
            p.setBrush(QColor(8, 14, 10));
            p.setPen(QPen(QColor(120, 200, 140), 0.8));
            p.drawRoundedRect(QRectF(c.x - 28, c.y - 9, 56, 18), 3, 3);
            // The MODD readouts come without a caption, since the face supplies theirs.
            if (!c.label.isEmpty())
                printed(p, QRectF(c.x - 28, c.y - 16.5, 56, 6), c.label, 4.5, look.ink);
            break;
        }
        }
    }
    // Painting ends before the image is handed back, so no painter is still active on it when the
    // caller gets it.
    p.end();
    return image;
}

// The caps at rest, pointer straight up; transparent elsewhere.
QImage knobLayer(const Plan& plan)
{
    // The size and scale must match basePicture(), because the layer is laid over it at 0,0 and
    // each cap has to land in its well.
    QImage image(int(plan.w * pixels), int(plan.h * pixels), QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, so it has to be cleared for the space between the caps
    // to be transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels, pixels);
    for (const Control& c : plan.controls) {
        if (c.kind != Kind::knob)
            continue;
        const QPointF at(c.x, c.y);
        // The light comes from the upper left: the gradient's centre is half a radius off in that
        // direction. The far rim is about 1.46 radii from it, beyond the gradient's 1.3, so it
        // reaches the full dark colour.
        QRadialGradient cap(at - QPointF(c.r * 0.3, c.r * 0.4), c.r * 1.3);
        cap.setColorAt(0, plan.look.cap);
        cap.setColorAt(1, plan.look.capDark);
        p.setBrush(cap);
        p.setPen(QPen(QColor(0, 0, 0, 160), 0.5));
        p.drawEllipse(at, c.r * 0.96, c.r * 0.96);
        // The pointer's width follows the knob, 1.56 at radius 13 and 1.2 at 10; the floor of 0.8
        // takes effect only below a radius of about 6.7.
        p.setPen(QPen(plan.look.pointer, std::max(0.8, c.r * 0.12), Qt::SolidLine, Qt::RoundCap));
        // With its round end the pointer reaches 0.91 of the radius and so stays on the cap, which
        // is drawn to 0.96.
        p.drawLine(at + QPointF(0, -c.r * 0.25), at + QPointF(0, -c.r * 0.85));
    }
    p.end();
    return image;
}

} // namespace FxArt
