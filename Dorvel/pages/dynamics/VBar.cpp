/*
 * Draws a vertical value bar with text, title and optional scale, and turns drag, double-click and
 * wheel input into writes to options_.address. A bar is either continuous, writing positions from
 * 0 to 1 within a drag gesture, or stepped, writing whole indices through writeIndex(). value()
 * brings both to a position, so painting and drag arithmetic are shared. Input handlers do not
 * touch the picture: paintEvent() reads the value back from the model.
 */
#include "pages/dynamics/VBar.h"

#include "console/MixerGrid.h"
#include "controls/canvas/RowBands.h"
#include "l10n/L10n.h"
#include "look/OKLab.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/dynamics/DynText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace {

// The negated test sends NaN to 0 as well.
double vbarClamp01(double x)
{
    if (!(x > 0))
        return 0;
    return x > 1 ? 1 : x;
}

QPainterPath vbarRounded(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QColor vbarGrey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

} // namespace

void drawBar(QPainter& p, const QRectF& rect, double value, const QColor& tint)
{
    const QPainterPath well = vbarRounded(rect, 4);
    RowBands::fillPath(p, well, Theme::well);
    if (const std::optional<QRectF> fill = VBar::fillRect(rect, value)) {
        // The gradient starts at the top of the fill, not of the well, so the full tint is at the
        // value's edge whatever the level.
        QLinearGradient g(QPointF(0, fill->top()), QPointF(0, rect.bottom()));
        g.setColorAt(0, tint);
        g.setColorAt(1, OKLab::mix(tint, Qt::black, 0.3));
        RowBands::fillPath(p, vbarRounded(*fill, 4), g);
    }
    // The outline comes after the fill, which would otherwise cover its inner half.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    RowBands::drawPath(p, well);
    const QRectF handle = VBar::handleRect(rect, value);
    p.fillPath(vbarRounded(handle.translated(0, 1), 3), QColor::fromRgbF(0, 0, 0, 0.45f));
    QLinearGradient metal(handle.topLeft(), handle.bottomLeft());
    metal.setColorAt(0, vbarGrey(0.97));
    metal.setColorAt(0.5, vbarGrey(0.70));
    metal.setColorAt(1, vbarGrey(0.88));
    p.fillPath(vbarRounded(handle, 3), metal);
}

VBar::VBar(MixerModel& model, Options options, QWidget* parent)
    : ValueControl(model, parent), options_(std::move(options))
{
    catchWheel();
    setFixedSize(sizeHint());
}

QSize VBar::sizeHint() const
{
    // Wide enough for the value text at the ends and the middle of the
    // range, so a long text ("0.02 ms") is not cut by a narrow column.
    double w = totalWidth(options_.col, !options_.scale.empty());
    if (options_.text) {
        const QFontMetricsF metrics(DynText::value());
        // Runs during construction through setFixedSize(), so options_.text must already work for
        // these positions by then.
        for (double x : { 0.0, 0.5, 1.0 })
            w = std::max(w, metrics.horizontalAdvance(options_.text(x)) + 2);
    }
    return QSize(int(std::ceil(w)), int(std::ceil(options_.height + 2 * (lineHeight + spacing))));
}

// Two fifths of the column, held between 20 and 40: 52 gives 21, 30 gives 20, 120 gives 40.
double VBar::barWidth(double col)
{
    return std::clamp(std::round(col * 0.4), 20.0, 40.0);
}

double VBar::canvasWidth(double col, bool withScale)
{
    // The 20 px leave 10 on each side of the bar, enough for the ticks, which reach 9 px out.
    return withScale ? barWidth(col) + 20 : col;
}

double VBar::totalWidth(double col, bool withScale)
{
    return withScale ? col + 24 : col;
}

std::optional<QRectF> VBar::fillRect(const QRectF& rect, double value)
{
    const double f = rect.height() * vbarClamp01(value);
    // Half a pixel or less counts as empty, and drawBar() then skips the gradient.
    if (!(f > 0.5))
        return std::nullopt;
    return QRectF(rect.left(), rect.bottom() - f, rect.width(), f);
}

QRectF VBar::handleRect(const QRectF& rect, double value)
{
    const double f = rect.height() * vbarClamp01(value);
    // The handle is 6 px high and centred on the value, so at 0 and 1 it reaches 3 px beyond the
    // bar. paintEvent() keeps 7 px free at both ends for this.
    return QRectF(rect.left() - 3, rect.bottom() - f - 3, rect.width() + 6, 6);
}

// Returns 0 for an absent or non-integer value too, so a caller that must tell these from a real 0
// has to ask known(). The value is clamped before it is narrowed to int.
int VBar::cellIndex() const
{
    MixerModel* m = model();
    if (!m)
        return 0;
    const ParamBox::Value& v = m->box(options_.address).v();
    const std::optional<int64_t> i = v ? v->asInt() : std::nullopt;
    return i ? int(std::clamp<int64_t>(*i, INT32_MIN, INT32_MAX)) : 0;
}

double VBar::value() const
{
    if (!stepped())
        return valueOf(options_.address);
    // Needs at least two steps. With four steps, index 1 gives 1/3.
    return double(cellIndex()) / double(options_.steps - 1);
}

// Used for the text: it states the value on the console's grid, while the bar is drawn at the
// unsnapped value().
double VBar::shownPosition() const
{
    const double v = value();
    MixerModel* m = model();
    if (stepped() || !m)
        return v;
    if (const std::optional<int> n = MixerGrid::steps(options_.address, m->profile()))
        return MixerGrid::nearest(v, *n);
    return v;
}

void VBar::writeIndex(int index)
{
    MixerModel* m = model();
    // A false return from the model is passed on to the user through tellRefusal().
    if (m && !m->programmaticWrite(options_.address, OSC::Arg::i(index)))
        tellRefusal();
}

void VBar::write(double x)
{
    const double c = vbarClamp01(x);
    // Rounds to the nearest step: 0.4 with four steps is 1.2, so index 1.
    if (stepped())
        writeIndex(int(std::round(c * double(options_.steps - 1))));
    else
        writeNow(options_.address, c);
}

// The bar with its ticks and scale, centred in the widget; acceptsPress() uses it as the area
// where a drag may start.
QRectF VBar::rowRect() const
{
    const bool withScale = !options_.scale.empty();
    const double w = canvasWidth(options_.col, withScale) + (withScale ? 3 + scaleWidth : 0);
    return QRectF(std::round((width() - w) / 2), lineHeight + spacing, w, options_.height);
}

void VBar::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    MixerModel* m = model();
    if (!m)
        return;
    const bool isKnown = known(options_.address);
    const double v = value();
    // A bar without a text function shows the waiting text even when its value is known.
    shownText_ = isKnown && options_.text ? options_.text(shownPosition()) : L10n::text(QStringLiteral("대기"));
    opacity_ = isKnown ? 1.0 : 0.5;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    p.setFont(DynText::value());
    p.setPen(Theme::text);
    p.drawText(QRectF(0, 0, width(), lineHeight), Qt::AlignCenter | Qt::TextDontClip, shownText_);
    p.setFont(DynText::label());
    p.setPen(DynText::labelColor());
    p.drawText(QRectF(0, height() - lineHeight, width(), lineHeight), Qt::AlignCenter | Qt::TextDontClip,
               options_.title);

    const QRectF row = rowRect();
    const bool withScale = !options_.scale.empty();
    const double w = canvasWidth(options_.col, withScale);
    const double h = options_.height;
    // The same height less 14 as in dragChanged(), so the handle follows the pointer pixel for
    // pixel.
    const double travel = h - 14;
    const double bw = barWidth(options_.col);
    const double x = std::round((w - bw) / 2);

    p.save();
    p.translate(row.left(), row.top() + 7);
    QColor tick = DynText::scaleColor();
    tick.setAlphaF(tick.alphaF() * 0.6f);
    p.setPen(QPen(tick, 1));
    // Seven pairs of ticks split the travel into sixths. With a travel of 146 the second is at
    // 24.33, which rounds to 24.5 and is drawn at 24.75.
    for (int i = 0; i <= 6; ++i) {
        const double y = std::round(2 * travel * i / 6) / 2 + 0.25;
        p.drawLine(QPointF(x - 9, y), QPointF(x - 3, y));
        p.drawLine(QPointF(x + bw + 3, y), QPointF(x + bw + 9, y));
    }
    drawBar(p, QRectF(x, 0, bw, travel), isKnown ? v : 0, options_.tint);
    // Undoes the translation, as the scale labels below are placed in widget coordinates.
    p.restore();

    if (!withScale)
        return;
    p.setFont(DynText::scale());
    p.setPen(DynText::scaleColor());
    const double sx = row.left() + w + 3;
    for (const auto& [label, position] : options_.scale) {
        // Position 1 is at the top. The 7 repeats the offset of the translation above, which lines
        // labels up with the bar.
        const double y = row.top() + (1 - position) * travel + 7;
        p.drawText(QRectF(sx, y - 9, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

bool VBar::acceptsPress(const QPointF& pos) const
{
    return rowRect().contains(pos);
}

void VBar::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    const bool isFine = fine(modifiers);
    if (!anchor_ || anchor_->fine != isFine) {
        // Stepped bars open no gesture, since their writes go through writeIndex(); dragEnded()
        // makes the same distinction.
        if (!stepped()) {
            if (!anchor_)
                beginGesture(options_.address);
            else
                flushDrag(); // the cell holds the last write before it anchors
        }
        // A change of the fine modifier lands here too, so the new scale counts from the current
        // value and the handle does not jump.
        anchor_ = Anchor { value(), translation.y(), isFine };
    }
    const double k = isFine ? 0.2 : 1.0;
    const double travel = std::max(options_.height - 14, 1.0);
    const double next = vbarClamp01(anchor_->value - k * (translation.y() - anchor_->start) / travel);
    if (!stepped()) {
        writeDrag(options_.address, next);
        return;
    }
    const int index = int(std::round(next * double(options_.steps - 1)));
    // Writes when the drag reaches another step, not on every pointer move. The known() test is
    // needed because an unknown value reads as index 0, and dragging to 0 would otherwise write
    // nothing.
    if (index != cellIndex() || !known(options_.address))
        writeIndex(index);
}

void VBar::dragEnded()
{
    if (!stepped())
        endGesture();
    anchor_.reset();
}

void VBar::tapped(int clickCount)
{
    if (clickCount < 2)
        return;
    if (stepped()) {
        // For a stepped bar the reset is an index, for a continuous one a position. The limits
        // keep the conversion to int within range, and a non-finite reset becomes 0.
        const double r = std::isfinite(options_.reset) ? std::clamp(options_.reset, -2e9, 2e9) : 0.0;
        writeIndex(int(std::round(r)));
    } else {
        writeNow(options_.address, vbarClamp01(options_.reset));
    }
}

bool VBar::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    const std::optional<double> notches = wheel_.convert(event);
    MixerModel* m = model();
    if (!notches || !m || *notches == 0)
        return true;
    if (stepped()) {
        // One step per event however many notches it carries, stopping at the first and last step.
        const int next = std::clamp(cellIndex() + (*notches > 0 ? 1 : -1), 0, options_.steps - 1);
        writeIndex(next);
    } else if (const std::optional<double> next = m->wheelValue(options_.address, *notches, fine(modifiers))) {
        writeNow(options_.address, vbarClamp01(*next));
    }
    return true;
}
