/*
 * Paints small black pictures for a fixed table of symbol names. A lookup turns the name into a
 * glyph value; draw then fits a square into the caller's box and paints that glyph from
 * coordinates based on a square of side 1, so one set of numbers serves any size. Several filled
 * variants are solid shapes with details erased from them, which needs a paint surface with an
 * alpha channel. Names outside the table leave the painter untouched, and callers can ask
 * beforehand through the same table.
 */
#include "look/InstrumentGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Paired forms share one case in draw and branch inside it, so a new value needs a table entry and
// a case there.
enum class Glyph {
    guitar,
    bass,
    mic,
    micFill,
    speakerWave,
    speakerWaveFill,
    cabinet,
    cabinetFill,
    cabinetPair,
    horn,
    hornFill,
    keys,
    keysInverse,
    metronome,
    metronomeFill,
    singer,
    singerFill,
    kick,
    tape,
};

const QHash<QString, Glyph>& glyphNames()
{
    // Built on the first call and kept from then on, so the iterators draw takes from separate
    // calls belong to the same map.
    static const QHash<QString, Glyph> map {
        { QStringLiteral("guitars"), Glyph::guitar },
        { QStringLiteral("guitars.fill"), Glyph::bass },
        { QStringLiteral("mic"), Glyph::mic },
        { QStringLiteral("mic.fill"), Glyph::micFill },
        { QStringLiteral("speaker.wave.2"), Glyph::speakerWave },
        { QStringLiteral("speaker.wave.2.fill"), Glyph::speakerWaveFill },
        { QStringLiteral("hifispeaker"), Glyph::cabinet },
        { QStringLiteral("hifispeaker.fill"), Glyph::cabinetFill },
        { QStringLiteral("hifispeaker.2"), Glyph::cabinetPair },
        { QStringLiteral("horn"), Glyph::horn },
        { QStringLiteral("horn.fill"), Glyph::hornFill },
        { QStringLiteral("pianokeys"), Glyph::keys },
        { QStringLiteral("pianokeys.inverse"), Glyph::keysInverse },
        { QStringLiteral("metronome"), Glyph::metronome },
        { QStringLiteral("metronome.fill"), Glyph::metronomeFill },
        { QStringLiteral("person.wave.2"), Glyph::singer },
        { QStringLiteral("person.wave.2.fill"), Glyph::singerFill },
        { QStringLiteral("circle.inset.filled"), Glyph::kick },
        { QStringLiteral("recordingtape"), Glyph::tape },
    };
    return map;
}

// A guitar standing on its body, neck up, in unit coordinates; `bass`
// draws the longer neck and slimmer body of a bass.
QPainterPath guitarBody(bool bass)
{
    // y grows downwards, so the smaller ellipse is the upper part of the body. For the guitar it
    // spans 0.47 to 0.77 and the lower one 0.61 to 0.99, so the two overlap at the waist.
    QPainterPath body;
    const double upper = bass ? 0.13 : 0.15;
    const double lower = bass ? 0.17 : 0.2;
    body.addEllipse(QPointF(0.5, bass ? 0.66 : 0.62), upper, upper);
    body.addEllipse(QPointF(0.5, 0.8), lower, lower * 0.95);
    return body.simplified();
}

} // namespace

// The match is exact and case-sensitive, against the table draw reads.
bool InstrumentGlyphs::has(const QString& symbol)
{
    return glyphNames().contains(symbol);
}

void InstrumentGlyphs::draw(QPainter& p, const QRectF& box, const QString& symbol)
{
    const auto found = glyphNames().constFind(symbol);
    // Leaving before the save below keeps save and restore paired.
    if (found == glyphNames().constEnd())
        return;
    const Glyph glyph = *found;
    // The shorter side sets the size: a box of 40 by 20 at the origin gives a square of side 20
    // whose left edge is at 10.
    const qreal side = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The floor of one unit keeps lines visible at small sizes: side 9 would give 0.765 and gets
    // 1, side 20 gets 1.7.
    const qreal stroke = std::max<qreal>(1.0, side * 0.085);
    const auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * side, r.top() + y * side); };
    // Takes two opposite corners, not a corner and a size.
    const auto rect = [&](qreal x1, qreal y1, qreal x2, qreal y2) { return QRectF(at(x1, y1), at(x2, y2)); };
    // The same mapping as at(), as a transform for whole paths: a point is scaled first and then
    // moved.
    const QTransform unit = QTransform::fromTranslate(r.left(), r.top()).scale(side, side);
    // In Qt's product the left factor acts first, so t works in unit coordinates before the result
    // is placed in the box.
    const auto inUnit = [&](const QTransform& t) { return t * unit; };
    const QPen pen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const auto thin = [&](qreal width) { return QPen(Qt::black, std::max<qreal>(1.0, side * width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); };
    // Clear mode makes the covered pixels transparent whatever the pen or brush colour, so a cut
    // must follow the fill it opens. It also erases anything the surface already held there. The
    // restore brings back normal painting along with the pen and brush set before the cut.
    const auto cut = [&](const std::function<void()>& drawCut) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        drawCut();
        p.restore();
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    switch (glyph) {
    case Glyph::guitar:
    case Glyph::bass: {
        const bool bass = glyph == Glyph::bass;
        // Tilted like a guitar on a stand.
        const QTransform tilt = QTransform().translate(0.5, 0.5).rotate(38).translate(-0.5, -0.5)
                                    .translate(0.5, 0.5).scale(0.92, 0.92).translate(-0.5, -0.5);
        // The step written last acts first: the shape shrinks to 92% about the centre, then turns
        // 38 degrees clockwise. The point (0.5, 0) lands near (0.78, 0.14), so the neck points to
        // the upper right.
        const QTransform t = inUnit(tilt);
        const QPainterPath body = t.map(guitarBody(bass));
        QPainterPath neck;
        // The bass neck and head start above the unit square, at -0.02 and -0.1. The shrink and
        // tilt bring them back inside, the head's highest corner ending near 0.025.
        neck.addRect(QRectF(0.465, bass ? -0.02 : 0.06, 0.07, bass ? 0.56 : 0.48));
        QPainterPath head;
        head.addRoundedRect(QRectF(0.43, bass ? -0.1 : -0.03, 0.14, 0.11), 0.03, 0.03);
        if (bass) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawPath(body);
            p.drawPath(t.map(neck));
            p.drawPath(t.map(head));
            // Runs after the body is filled, since it can only erase what is already painted.
            cut([&] {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                // Pickup across the body.
                QPainterPath pickup;
                pickup.addRoundedRect(QRectF(0.4, 0.76, 0.2, 0.05), 0.02, 0.02);
                p.drawPath(t.map(pickup));
            });
        } else {
            p.drawPath(body);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawPath(t.map(neck));
            p.drawPath(t.map(head));
            // Sound hole.
            QPainterPath hole;
            hole.addEllipse(QPointF(0.5, 0.7), 0.055, 0.055);
            p.drawPath(t.map(hole));
        }
        break;
    }
    case Glyph::mic:
    case Glyph::micFill: {
        const QRectF capsule = rect(0.35, 0.06, 0.65, 0.58);
        if (glyph == Glyph::micFill) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(capsule, capsule.width() / 2, capsule.width() / 2);
            cut([&] {
                p.setPen(thin(0.05));
                for (const qreal y : { 0.22, 0.32, 0.42 })
                    p.drawLine(at(0.42, y), at(0.58, y));
            });
            // The cut hands back the fill's state without a pen, so the stroke must be set again
            // or the holder, stem and foot would not be drawn as lines.
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
        } else {
            // A pen straddles its path, so moving the path in by half a stroke keeps the outer
            // edge on the capsule. At side 20 the width goes from 6 to 4.3 and the radius from 3
            // to 2.15, which keeps the ends round.
            p.drawRoundedRect(capsule.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2),
                              capsule.width() / 2 - stroke / 2, capsule.width() / 2 - stroke / 2);
        }
        // The holder, the stem and the foot.
        QPainterPath holder;
        holder.moveTo(at(0.24, 0.4));
        // The curve stays above its control points: its lowest point is 0.25 * 0.4 + 0.75 * 0.8 =
        // 0.7, where the stem starts.
        holder.cubicTo(at(0.24, 0.8), at(0.76, 0.8), at(0.76, 0.4));
        p.drawPath(holder);
        p.drawLine(at(0.5, 0.7), at(0.5, 0.88));
        p.drawLine(at(0.34, 0.9), at(0.66, 0.9));
        break;
    }
    case Glyph::speakerWave:
    case Glyph::speakerWaveFill: {
        QPainterPath cone;
        cone.moveTo(at(0.08, 0.38));
        cone.lineTo(at(0.24, 0.38));
        cone.lineTo(at(0.48, 0.16));
        cone.lineTo(at(0.48, 0.84));
        cone.lineTo(at(0.24, 0.62));
        cone.lineTo(at(0.08, 0.62));
        cone.closeSubpath();
        if (glyph == Glyph::speakerWaveFill) {
            // The pen stays on, so the filled cone has the same outer edge as the outlined one.
            p.setBrush(Qt::black);
            p.drawPath(cone);
            p.setBrush(Qt::NoBrush);
        } else {
            p.drawPath(cone);
        }
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so this runs from -50
        // to 50 degrees and opens to the left.
        p.drawArc(rect(0.4, 0.32, 0.72, 0.68), -50 * 16, 100 * 16);
        p.drawArc(rect(0.4, 0.16, 0.92, 0.84), -50 * 16, 100 * 16);
        break;
    }
    case Glyph::cabinet:
    case Glyph::cabinetFill: {
        const QRectF cab = rect(0.2, 0.05, 0.8, 0.95);
        // Uses whatever pen, brush and mode are current: rings in the outline form, holes inside
        // the cut.
        const auto cones = [&] {
            p.drawEllipse(at(0.5, 0.27), side * 0.08, side * 0.08);
            p.drawEllipse(at(0.5, 0.64), side * 0.19, side * 0.19);
        };
        if (glyph == Glyph::cabinetFill) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(cab, side * 0.1, side * 0.1);
            cut([&] {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                cones();
            });
            // Painted after the cut, so a solid centre of radius 0.07 stands inside the hole of
            // radius 0.19.
            p.setBrush(Qt::black);
            p.drawEllipse(at(0.5, 0.64), side * 0.07, side * 0.07);
        } else {
            p.drawRoundedRect(cab.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), side * 0.08, side * 0.08);
            cones();
        }
        break;
    }
    case Glyph::cabinetPair: {
        // Each cabinet is 0.42 wide, giving 0.04 to 0.46 and 0.54 to 0.96 with a gap of 0.08
        // between them.
        for (const qreal x : { 0.04, 0.54 }) {
            p.drawRoundedRect(rect(x, 0.12, x + 0.42, 0.88).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2),
                              side * 0.06, side * 0.06);
            p.drawEllipse(at(x + 0.21, 0.6), side * 0.11, side * 0.11);
            // With the round cap a point comes out as a dot as wide as the stroke.
            p.drawPoint(at(x + 0.21, 0.3));
        }
        break;
    }
    case Glyph::horn:
    case Glyph::hornFill: {
        // A trumpet: mouthpiece left, bell right, three valves on top.
        QPainterPath bell;
        bell.moveTo(at(0.58, 0.46));
        bell.quadTo(at(0.8, 0.42), at(0.94, 0.24));
        bell.lineTo(at(0.94, 0.8));
        bell.quadTo(at(0.8, 0.6), at(0.58, 0.58));
        bell.closeSubpath();
        if (glyph == Glyph::hornFill) {
            p.setBrush(Qt::black);
            p.drawPath(bell);
            p.setBrush(Qt::NoBrush);
        } else {
            p.drawPath(bell);
        }
        p.drawLine(at(0.08, 0.52), at(0.58, 0.52));
        p.drawLine(at(0.06, 0.44), at(0.06, 0.6));
        p.drawRoundedRect(rect(0.2, 0.52, 0.56, 0.74), side * 0.08, side * 0.08);
        for (const qreal x : { 0.28, 0.38, 0.48 })
            p.drawLine(at(x, 0.5), at(x, 0.3));
        break;
    }
    case Glyph::keys:
    case Glyph::keysInverse: {
        const QRectF frame = rect(0.06, 0.16, 0.94, 0.84);
        // The frame's width of 0.88 is shared by five white keys, so the dividers fall at 0.236,
        // 0.412, 0.588 and 0.764.
        const qreal step = 0.88 / 5;
        if (glyph == Glyph::keysInverse) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(frame, side * 0.08, side * 0.08);
            cut([&] {
                p.setPen(thin(0.05));
                for (int k = 1; k < 5; ++k)
                    p.drawLine(at(0.06 + k * step, 0.56), at(0.06 + k * step, 0.8));
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                // Skipping 3 leaves the gap a piano has where two white keys meet without a black
                // one. Key 1 spans 0.186 to 0.286.
                for (const int k : { 1, 2, 4 })
                    p.drawRect(rect(0.06 + k * step - 0.05, 0.2, 0.06 + k * step + 0.05, 0.56));
            });
        } else {
            p.drawRoundedRect(frame.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), side * 0.06,
                              side * 0.06);
            p.setPen(thin(0.05));
            for (int k = 1; k < 5; ++k)
                p.drawLine(at(0.06 + k * step, 0.5), at(0.06 + k * step, 0.8));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (const int k : { 1, 2, 4 })
                p.drawRect(rect(0.06 + k * step - 0.05, 0.18, 0.06 + k * step + 0.05, 0.54));
        }
        break;
    }
    case Glyph::metronome:
    case Glyph::metronomeFill: {
        QPainterPath body;
        body.moveTo(at(0.36, 0.06));
        body.lineTo(at(0.64, 0.06));
        body.lineTo(at(0.86, 0.92));
        body.lineTo(at(0.14, 0.92));
        body.closeSubpath();
        if (glyph == Glyph::metronomeFill) {
            p.setPen(pen);
            p.setBrush(Qt::black);
            p.drawPath(body);
            cut([&] {
                p.setPen(thin(0.08));
                // This arm ends inside the body, whose right edge is near 0.69 at that height; the
                // outline form's longer arm would cut through the side.
                p.drawLine(at(0.5, 0.76), at(0.66, 0.26));
                p.drawLine(at(0.26, 0.76), at(0.74, 0.76));
            });
        } else {
            p.drawPath(body);
            p.drawLine(at(0.5, 0.76), at(0.72, 0.2));
            p.drawLine(at(0.22, 0.76), at(0.78, 0.76));
            p.setBrush(Qt::black);
            // The weight sits on the arm, which passes x = 0.64 at y = 0.4.
            p.drawEllipse(at(0.64, 0.4), side * 0.05, side * 0.05);
        }
        break;
    }
    case Glyph::singer:
    case Glyph::singerFill: {
        QPainterPath person;
        person.addEllipse(at(0.36, 0.3), side * 0.14, side * 0.14);
        QPainterPath shoulders;
        shoulders.moveTo(at(0.08, 0.92));
        shoulders.cubicTo(at(0.08, 0.56), at(0.64, 0.56), at(0.64, 0.92));
        shoulders.closeSubpath();
        if (glyph == Glyph::singerFill) {
            p.setBrush(Qt::black);
            p.drawPath(person);
            p.drawPath(shoulders);
            p.setBrush(Qt::NoBrush);
        } else {
            p.drawPath(person);
            p.drawPath(shoulders);
        }
        // The voice going out.
        p.drawArc(rect(0.56, 0.18, 0.8, 0.5), -55 * 16, 110 * 16);
        // Both arcs are centred on y = 0.34, so the waves stay level as they widen.
        p.drawArc(rect(0.56, 0.06, 0.96, 0.62), -55 * 16, 110 * 16);
        break;
    }
    case Glyph::kick: {
        // The front head of a bass drum: rim, and the port in its middle.
        p.drawEllipse(rect(0.06, 0.06, 0.94, 0.94).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
        p.drawEllipse(rect(0.2, 0.2, 0.8, 0.8));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(at(0.5, 0.5), side * 0.14, side * 0.14);
        break;
    }
    case Glyph::tape: {
        p.drawEllipse(at(0.26, 0.46), side * 0.18, side * 0.18);
        p.drawEllipse(at(0.74, 0.46), side * 0.18, side * 0.18);
        // The line touches both reels at their lowest point, 0.46 + 0.18 = 0.64.
        p.drawLine(at(0.26, 0.64), at(0.74, 0.64));
        break;
    }
    }
    p.restore();
}
