/*
 * Lays out and paints a rotary control in three rows, title, face and value, and leaves dragging
 * to `ValueDrag`, which gets its fine factor, reset value, address and travel from here. Row
 * heights come from the same two fonts in the size hints, `faceRect` and the painting, so a font
 * change moves them together. `faceRect` serves both the drawing and the hit test. Painting reads
 * the cell anew and keeps no copy of the value.
 */
#include "controls/Knob.h"

#include "console/MixerGrid.h"
#include "controls/ControlFonts.h"
#include "controls/ValueText.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double spacing = 4;

QFont titleFont()
{
    return ControlFonts::font(11.5, QFont::DemiBold);
}

QFont valueFont()
{
    return ControlFonts::font(12.5, QFont::DemiBold, true);
}

// Draws `text` on one line in `box`, shrinking the font down to `minimum`
// of its size before cutting the tail.
void drawFitted(QPainter& p, const QRectF& box, const QString& text, QFont font, double minimum)
{
    const double size = font.pointSizeF();
    double width = QFontMetricsF(font, p.device()).horizontalAdvance(text);
    if (width > box.width() && width > 0) {
        // In a box 44 wide with minimum 0.85, text 50 wide shrinks to 0.88 and fits; text 60 wide
        // stops at 0.85, about 51, and is cut with an ellipsis below.
        font.setPointSizeF(size * std::max(minimum, box.width() / width));
        width = QFontMetricsF(font, p.device()).horizontalAdvance(text);
    }
    p.setFont(font);
    const QString shown = QFontMetricsF(font, p.device()).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

} // namespace

// The base is built first, so `options.resetTo` is read before `options` is moved from.
Knob::Knob(MixerModel& model, QString address, Options options, QWidget* parent)
    : ValueDrag(model, Feel { .fine = 0.15, .reset = options.resetTo }, parent), address_(std::move(address)),
      options_(std::move(options))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double Knob::titleHeight() const
{
    return std::ceil(QFontMetricsF(titleFont(), this).height());
}

double Knob::valueHeight() const
{
    return std::ceil(QFontMetricsF(valueFont(), this).height());
}

double Knob::labelsHeight()
{
    return std::ceil(QFontMetricsF(titleFont()).height()) + spacing + spacing
        + std::ceil(QFontMetricsF(valueFont()).height());
}

double Knob::titleWidth(const QString& title)
{
    return QFontMetricsF(titleFont()).horizontalAdvance(title);
}

// Leaves the title out, so a tight layout may squeeze the knob below its title's width;
// `drawFitted` then shrinks or cuts it.
QSize Knob::minimumSizeHint() const
{
    const double h = titleHeight() + spacing + options_.size + spacing + valueHeight();
    return QSize(int(std::ceil(options_.size + 14)), int(std::ceil(h)));
}

QSize Knob::sizeHint() const
{
    const double title = QFontMetricsF(titleFont(), this).horizontalAdvance(options_.title);
    const double w = std::max(options_.size + 14, std::ceil(title));
    const double h = titleHeight() + spacing + options_.size + spacing + valueHeight();
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QRectF Knob::faceRect() const
{
    const double s = options_.size;
    return QRectF((width() - s) / 2, titleHeight() + spacing, s, s);
}

// 0.5 gives 0, straight up; values outside 0 to 1 are not clamped here.
double Knob::pointerAngle(double value)
{
    return value * 270 - 135;
}

QString Knob::valueText()
{
    MixerModel* m = model();
    if (!m || !known(address_))
        return L10n::text(QStringLiteral("대기"));
    const double v = valueOf(address_);
    if (options_.format) {
        double snapped = v;
        // An address without grid steps keeps its raw value.
        if (const std::optional<int> n = MixerGrid::steps(address_, m->profile()))
            snapped = MixerGrid::nearest(v, *n);
        return options_.format(snapped);
    }
    return ValueText::of(address_, v, m->profile());
}

void Knob::paintEvent(QPaintEvent*)
{
    // Opened before the first read, so the reads in `valueText` fall inside it too.
    ObservationScope scope(tracker());
    const bool isKnown = known(address_);
    const double v = valueOf(address_);
    const QString text = valueText();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(isKnown ? 1.0 : 0.45);

    const double w = width();
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.75f));
    drawFitted(p, QRectF(0, 0, w, titleHeight()), options_.title, titleFont(), 0.85);

    const QRectF face = faceRect();
    const double s = options_.size;
    QLinearGradient body(face.topLeft(), face.bottomLeft());
    body.setColorAt(0, Theme::raised);
    body.setColorAt(1, Theme::well);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(face);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::edge, 1));
    p.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));

    // The arc starts at the lower left and runs clockwise over the top.
    const QRectF ring = face.adjusted(3, 3, -3, -3);
    // QPainter counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: 225 is
    // the lower left and a negative span runs clockwise.
    p.setPen(QPen(Theme::well, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, 225 * 16, -270 * 16);
    const double c = v <= 0 ? 0 : (v > 1 ? 1 : v);
    // Skipped at 0, where the round cap could still leave a dot. At 0.5 the span is 135 degrees,
    // ending at the top.
    if (c > 0) {
        p.setPen(QPen(options_.color, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(ring, 225 * 16, -int(std::lround(270 * 16 * c)));
    }

    p.save();
    p.translate(face.center());
    p.rotate(pointerAngle(v));
    // For a 44-point face the pointer is 9.68 long and lies 4.84 to 14.52 above the centre before
    // rotation.
    const double length = 0.22 * s;
    QPainterPath pointer;
    pointer.addRoundedRect(QRectF(-1, -0.22 * s - length / 2, 2, length), 1, 1);
    p.fillPath(pointer, Theme::text);
    p.restore();

    p.setPen(Theme::text);
    drawFitted(p, QRectF(0, face.bottom() + spacing, w, valueHeight()), text, valueFont(), 0.8);
}

// Measures from the centre, so presses in the corners of the face's square are refused.
bool Knob::acceptsPress(const QPointF& pos) const
{
    const QRectF face = faceRect();
    const QPointF d = pos - face.center();
    return std::hypot(d.x(), d.y()) <= face.width() / 2;
}
