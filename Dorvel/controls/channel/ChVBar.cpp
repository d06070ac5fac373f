/*
 * Paints one vertical value bar and turns drags, double-clicks and wheel steps into writes to its
 * address. Painting and input share the same geometry, so yOf places the value on screen while
 * span sets how far a drag moves it. A paint reads the model inside an observation scope and
 * stores the text and opacity that the accessors return. A drag opens its gesture on the first
 * dragChanged, measures later moves from an anchor, and is closed by dragEnded.
 */
#include "controls/channel/ChVBar.h"

#include "console/MixerGrid.h"
#include "controls/ControlFonts.h"
#include "controls/ValueText.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to half a point, then adds a quarter to land mid-step: 10.3 becomes 10.5, then 10.75.
double crispY(double y)
{
    return std::round(2 * y) / 2 + 0.25;
}

// Multiplies the colour's own alpha instead of replacing it, so a colour at 0.5 with a of 0.4 ends
// at 0.2.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

void fillRoundedRect(QPainter& p, const QRectF& r, double radius, const QBrush& brush)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, brush);
}

} // namespace

ChVBar::ChVBar(MixerModel& model, Options options, QWidget* parent)
    : ValueControl(model, parent), options_(std::move(options))
{
    catchWheel();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

double ChVBar::yOf(double value, double h)
{
    const double c = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    return 5 + (1 - c) * (h - 10);
}

// Divisor for drags. The floor of 10 keeps a collapsed bar from dividing by zero or reversing the
// direction: h = 110 gives 100, h = 12 gives 10.
double ChVBar::span(double h)
{
    return h - 10 <= 10 ? 10 : h - 10;
}

// The well stays 4 points from its edge: with w = 60 a fill well starts at 38 when labels lead,
// else at 4. The widths 10 and 18 are repeated in paintEvent and must agree.
double ChVBar::wellLeft(Look look, bool labelsLeading, double w)
{
    const double b = look == Look::handle ? 10 : 18;
    return labelsLeading ? w - b - 4 : 4;
}

// Distance is measured from the last accepted label, so a dropped one does not push out its
// successor: at y 5, 12 and 20 the first and third are kept. Earlier marks win, which makes the
// order of the marks matter.
std::vector<size_t> ChVBar::labelled(const std::vector<ChMark>& marks, double h)
{
    std::vector<size_t> out;
    std::optional<double> last;
    for (size_t k = 0; k < marks.size(); ++k) {
        if (marks[k].label.isEmpty())
            continue;
        const double y = crispY(yOf(marks[k].position, h));
        if (!last || std::abs(y - *last) >= 11.5) {
            out.push_back(k);
            last = y;
        }
    }
    return out;
}

// At a height of 160 this runs from 21 to 140. The height is held at 0 when the texts leave no
// room.
QRectF ChVBar::barArea() const
{
    const double top = valueHeight + spacing;
    const double bottom = height() - titleHeight - spacing;
    return QRectF(0, top, width(), std::max(bottom - top, 0.0));
}

// Dereferences model() once the address is known, so the caller must have checked that the model
// exists, as paintEvent does.
QString ChVBar::valueText(bool known, double value) const
{
    if (!options_.address || !known)
        return L10n::text(options_.unavailableText.value_or(QStringLiteral("대기")));
    const MixerProfile& profile = model()->profile();
    if (!options_.format)
        return ValueText::of(*options_.address, value, profile);
    double q = value;
    // A custom format gets the nearest grid step, so the text does not show a value between two
    // steps.
    if (const std::optional<int> n = MixerGrid::steps(*options_.address, profile))
        q = MixerGrid::nearest(value, *n);
    return options_.format(q);
}

void ChVBar::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    MixerModel* m = model();
    const bool hasAddress = options_.address && m;
    const bool isKnown = hasAddress && known(*options_.address);
    const double v = hasAddress ? valueOf(*options_.address) : 0;
    // The stored opacity leaves out the owner's fade, which is multiplied in for the painter: an
    // unreported value with a fade of 0.5 is drawn at 0.3.
    opacity_ = !hasAddress ? 0.4 : (isKnown ? 1.0 : 0.6);
    shownText_ = m ? valueText(isKnown, v) : QString();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_ * fade_);

    // The value text, shrunk to at most 0.8 of its size when too wide.
    QFont font = ControlFonts::font(13.5, QFont::DemiBold, true);
    const double fits = QFontMetricsF(font).horizontalAdvance(shownText_);
    // In a width of 60, a text 70 wide is scaled by 0.86; one 100 wide would need 0.6 but stops at
    // 0.8 and stays too wide.
    if (fits > width() && fits > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(0.8, width() / fits));
    p.setFont(font);
    p.setPen(Theme::text);
    p.drawText(QRectF(0, 0, width(), valueHeight), Qt::AlignCenter, shownText_);

    // The title.
    p.setFont(ControlFonts::font(12, QFont::Medium));
    p.setPen(withAlpha(Theme::text, 0.75));
    p.drawText(QRectF(0, height() - titleHeight, width(), titleHeight), Qt::AlignCenter, options_.title);

    const QRectF area = barArea();
    const double W = area.width();
    const double H = area.height();
    // From here on, y counts from the top of the bar area, as yOf expects.
    p.translate(area.topLeft());
    const double b = options_.look == Look::handle ? 10 : 18;
    const double x0 = wellLeft(options_.look, options_.labelsLeading, W);

    // Marks.
    const std::vector<size_t> named = labelled(options_.marks, H);
    p.setFont(ControlFonts::font(11, QFont::Medium, true));
    for (size_t k = 0; k < options_.marks.size(); ++k) {
        const ChMark& mark = options_.marks[k];
        const double y = crispY(yOf(mark.position, H));
        p.setPen(QPen(withAlpha(Qt::white, 0.45), 1));
        if (options_.labelsLeading)
            p.drawLine(QPointF(x0 - 7, y), QPointF(x0 - 2, y));
        else
            p.drawLine(QPointF(x0 + b + 2, y), QPointF(x0 + b + 7, y));
        if (std::find(named.begin(), named.end(), k) == named.end())
            continue;
        p.setPen(withAlpha(Theme::text, 0.75));
        // The box ends or starts 9 points from the well. In a width of 60 with the fill look, both
        // layouts leave 29 points for the label.
        const QRectF box = options_.labelsLeading ? QRectF(0, y - 8, std::max(x0 - 9, 0.0), 16)
                                                  : QRectF(x0 + b + 9, y - 8, std::max(W - (x0 + b + 9), 0.0), 16);
        p.drawText(box, (options_.labelsLeading ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, mark.label);
    }

    // The well.
    const QRectF well(x0, 0, b, H);
    fillRoundedRect(p, well, 4, Theme::well);
    QPainterPath edge;
    edge.addRoundedRect(well.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    p.setPen(QPen(chOffLine(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
    // Without an address the scale and the empty well remain, but no value is drawn.
    if (!hasAddress)
        return;

    const double yv = yOf(v, H);
    // The handle look fills from the value down to the bottom and returns early, so origin has no
    // effect on it.
    if (options_.look == Look::handle) {
        fillRoundedRect(p, QRectF(x0 + 2, yv, b - 4, std::max(H - yv - 1, 0.0)), 2, withAlpha(options_.color, 0.4));
        const QRectF cap(x0 + b / 2 - 13, yv - 6.5, 26, 13);
        fillRoundedRect(p, cap.translated(0, 1.5), 3, QColor(0, 0, 0, int(0.55 * 255)));
        QLinearGradient metal(cap.topLeft(), cap.bottomLeft());
        metal.setColorAt(0, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
        metal.setColorAt(0.5, QColor::fromRgbF(0.72f, 0.72f, 0.72f));
        metal.setColorAt(1, QColor::fromRgbF(0.55f, 0.55f, 0.55f));
        fillRoundedRect(p, cap, 3, metal);
        QPainterPath outline;
        outline.addRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(QPen(QColor(0, 0, 0, int(0.35 * 255)), 1));
        p.drawPath(outline);
        p.fillRect(QRectF(cap.left() + 3, yv - 4, 20, 1), QColor(0, 0, 0, int(0.25 * 255)));
        p.fillRect(QRectF(cap.left() + 3, yv + 3, 20, 1), QColor(0, 0, 0, int(0.25 * 255)));
        p.fillRect(QRectF(cap.left() + 2, yv - 1, 22, 2), options_.color);
        return;
    }
    const double yo = yOf(options_.origin, H);
    // The bar spans origin and value whichever is higher: with H = 110, origin 0.5 and value 0.75
    // it starts at 30 and is 25 tall. The minimum of 2 keeps it visible when both coincide.
    const QRectF bar(x0 + 2.5, std::min(yo, yv), b - 5, std::max(std::abs(yo - yv), 2.0));
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    fill.setColorAt(0, withAlpha(options_.color, isKnown ? 1.0 : 0.45));
    fill.setColorAt(1, withAlpha(options_.color, isKnown ? 0.75 : 0.35));
    fillRoundedRect(p, bar, 2.5, fill);
    if (isKnown)
        p.fillRect(QRectF(x0 + 1, yv - 1, b - 2, 2), withAlpha(Qt::white, 0.9));
}

void ChVBar::setFade(double fade)
{
    if (fade == fade_)
        return;
    fade_ = fade;
    update();
}

bool ChVBar::acceptsPress(const QPointF& pos) const
{
    return options_.address && barArea().contains(pos);
}

// With a usable height of 100, moving up 30 points from 0.5 gives 0.8, or 0.56 in fine mode.
void ChVBar::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    if (!options_.address)
        return;
    const bool isFine = fine(modifiers);
    if (!anchor_ || anchor_->fine != isFine) {
        if (!anchor_) {
            // A later change of fine mode does not come through here, so the drag stays within one
            // gesture.
            beginGesture(*options_.address);
        } else {
            // The cell must hold what was last written before it anchors.
            flushDrag();
        }
        // Storing the current translation makes the next difference start at zero, which is what
        // prevents a jump.
        anchor_ = Anchor { valueOf(*options_.address), translation.y(), isFine };
    }
    const double k = isFine ? 0.2 : 1.0;
    const double next = anchor_->value - k * (translation.y() - anchor_->y) / span(barArea().height());
    // The anchor does not move at the limits: a drag that overshoots by 20 points must come back
    // 20 before the value changes.
    writeDrag(*options_.address, std::clamp(next, 0.0, 1.0));
}

void ChVBar::dragEnded()
{
    endGesture();
    // Without this the next drag would reuse the old anchor and skip beginGesture.
    anchor_.reset();
}

void ChVBar::tapped(int clickCount)
{
    if (options_.address && clickCount >= 2)
        writeNow(*options_.address, std::clamp(options_.reset, 0.0, 1.0));
}

bool ChVBar::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    if (!options_.address)
        return false;
    const std::optional<double> notches = wheel_.convert(event);
    MixerModel* m = model();
    if (notches && m) {
        if (const std::optional<double> next = m->wheelValue(*options_.address, *notches, fine(modifiers)))
            writeNow(*options_.address, std::clamp(*next, 0.0, 1.0));
    }
    // The event counts as handled even when it gave no notch or no new value.
    return true;
}
