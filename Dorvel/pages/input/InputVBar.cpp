/*
 * Draws a 0 to 1 model value as a vertical bar with a scale of marks and turns drags,
 * double-clicks and wheel turns into writes to its address. Painting, label choice and fill all
 * take their heights from yOf(), so marks and fill line up. Input handlers check live() before
 * they read or write. A drag works from anchor_, set on its first live move and cleared in
 * dragEnded(), which also closes the gesture opened with it.
 */
#include "pages/input/InputVBar.h"

#include "console/MixerGrid.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Scales the colour's own alpha instead of replacing it: a colour at 0.5 taken with 0.78 ends at
// 0.39.
QColor inBarAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

QColor inBarGrey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

void inBarRounded(QPainter& p, const QRectF& r, double radius, const QBrush& brush)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, brush);
}

// std::clamp passes NaN through, so non-finite values are caught first. Infinity also becomes 0,
// not 1.
double inBarClamp(double v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

} // namespace

InputVBar::InputVBar(MixerModel& model, Options options, QWidget* parent)
    : ValueControl(model, parent), options_(std::move(options))
{
    catchWheel();
    // options_ is already filled here, which sizeHint() depends on.
    setFixedSize(sizeHint());
    setToolTipDuration(-1);
}

QSize InputVBar::sizeHint() const
{
    // Rounded up so that fractional options never cut the drawing. The default 120 by 240 bar
    // gives 120 by 296: 24 + 6 + 240 + 6 + 20.
    return QSize(int(std::ceil(options_.width)),
                 int(std::ceil(valueH + rowGap + options_.height + rowGap + captionH)));
}

QRectF InputVBar::area() const
{
    // Centred across, because the widget can be a fraction wider than options_.width after
    // rounding up.
    return QRectF((width() - options_.width) / 2, valueH + rowGap, options_.width, options_.height);
}

double InputVBar::yOf(double p, double h)
{
    // Leaves 9 points free at both ends, and y grows downwards. For h = 240, p = 0 gives 231, p =
    // 0.5 gives 120 and p = 1 gives 9.
    return (h - 9) - (h - 18) * p;
}

double InputVBar::tickY(double y)
{
    // Snaps to half points and then adds a quarter, so the result lies 0 to 0.5 below y: 53.4
    // becomes 53.75.
    return std::round(2 * y) / 2 + 0.25;
}

double InputVBar::trackLeft(double w, bool labelsLeft)
{
    // Moves the track off centre to make room for the labels. At w = 120 the track starts at 57
    // with labels on the left and at 21 with labels on the right.
    const double cx = labelsLeft ? w / 2 + 14 : w / 2 - 22;
    return cx - barW / 2;
}

std::vector<size_t> InputVBar::drawnLabels(const std::vector<Mark>& marks, const std::function<double(double)>& pos,
                                           double h)
{
    // Without a pos function every mark lands on position 0, the bottom of the track.
    auto at = [&](const Mark& m) { return yOf(inBarClamp(pos ? pos(m.value) : 0), h); };
    double lastY = std::numeric_limits<double>::infinity();
    bool any = false;
    for (const Mark& m : marks) {
        if (m.label.isEmpty())
            continue;
        // The first pass finds the lowest labelled mark. lastY starts at infinity, so the first
        // label has to replace it rather than be compared with it.
        lastY = any ? std::max(lastY, at(m)) : at(m);
        any = true;
    }
    std::vector<size_t> out;
    double lastDrawn = -std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < marks.size(); ++k) {
        if (marks[k].label.isEmpty())
            continue;
        const double y = tickY(at(marks[k]));
        // A label needs 15 points from the one drawn before it, and also from the lowest one
        // unless it is the lowest itself. The 1-point tolerance covers the shift tickY() adds.
        // With labels at 200, 220 and 231, the middle one is dropped because it is only 10.75
        // above 231. The marks must run top down for these distances to hold.
        if (y - lastDrawn >= 15 && (y >= lastY - 1 || lastY - y >= 15)) {
            out.push_back(k);
            lastDrawn = y;
        }
    }
    return out;
}

QRectF InputVBar::fillRect(double v, bool fromCenter, double w, double h, bool labelsLeft)
{
    const double l = trackLeft(w, labelsLeft);
    const double yv = yOf(inBarClamp(v), h);
    const double base = fromCenter ? yOf(0.5, h) : h - 9;
    // The base is the bottom or the middle of the track, and min() lets the fill grow either way
    // from it. At h = 240, v = 0.25 fills 175.5 to 231 from the bottom, or 120 to 175.5 from the
    // middle. The 1.5-point minimum keeps a sliver visible when the value sits on the base.
    return QRectF(l + 3, std::min(base, yv), 28, std::max(std::abs(base - yv), 1.5));
}

QString InputVBar::valueText(double v) const
{
    double shown = v;
    MixerModel* m = model();
    if (m && options_.address) {
        // Only the text is snapped to the grid; the fill is drawn from the raw value.
        if (const std::optional<int> n = MixerGrid::steps(*options_.address, m->profile()))
            shown = MixerGrid::nearest(v, *n);
    }
    return options_.text ? options_.text(shown) : QString::number(shown, 'f', 2);
}

bool InputVBar::live()
{
    return options_.address && model() && known(*options_.address);
}

void InputVBar::paintEvent(QPaintEvent*)
{
    // Opened before the first model read, so that the cells read below, including those read by
    // fillActive, are observed.
    ObservationScope scope(tracker());
    MixerModel* m = model();
    const bool hasAddress = options_.address && m;
    const bool isKnown = hasAddress && known(*options_.address);
    const double v = hasAddress ? valueOf(*options_.address) : 0;
    const bool active = !options_.fillActive || options_.fillActive();
    opacity_ = !hasAddress ? 0.5 : (isKnown ? 1.0 : 0.6);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);

    const QRectF valueRow(0, 0, width(), valueH);
    if (isKnown) {
        shownText_ = valueText(v);
        p.setFont(ControlFonts::font(18, QFont::DemiBold, true));
        p.setPen(Theme::text);
    } else {
        shownText_ = options_.emptyText ? *options_.emptyText : L10n::text(QStringLiteral("대기"));
        p.setFont(ControlFonts::font(12, QFont::Medium));
        p.setPen(Theme::faint);
    }
    p.drawText(valueRow, Qt::AlignCenter, shownText_);

    p.setFont(ControlFonts::font(15, QFont::Medium));
    p.setPen(inBarAlpha(Theme::text, 0.75));
    p.drawText(QRectF(0, height() - captionH, width(), captionH), Qt::AlignCenter, options_.title);

    const QRectF a = area();
    const double W = a.width();
    const double H = a.height();
    p.translate(a.topLeft());
    const double l = trackLeft(W, options_.labelsLeft);
    const double r = l + barW;

    const std::vector<size_t> named = drawnLabels(options_.marks, options_.pos, H);
    p.setFont(ControlFonts::font(13, QFont::Medium, true));
    for (size_t k = 0; k < options_.marks.size(); ++k) {
        const Mark& mark = options_.marks[k];
        // Each mark gets its ticks; text follows only for the indices drawnLabels() kept.
        const double y = tickY(yOf(inBarClamp(options_.pos ? options_.pos(mark.value) : 0), H));
        p.setPen(QPen(inBarGrey(0.55), 1));
        p.drawLine(QPointF(l - 9, y), QPointF(l - 3, y));
        p.drawLine(QPointF(r + 3, y), QPointF(r + 9, y));
        if (std::find(named.begin(), named.end(), k) == named.end())
            continue;
        p.setPen(inBarGrey(0.8));
        const QRectF box = options_.labelsLeft ? QRectF(0, y - 9, std::max(l - 13, 0.0), 18)
                                               : QRectF(r + 13, y - 9, std::max(W - (r + 13), 0.0), 18);
        p.drawText(box, (options_.labelsLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, mark.label);
    }

    const QRectF track(l, 9, barW, std::max(H - 18, 0.0));
    inBarRounded(p, track, 5, Theme::well);
    QPainterPath edge;
    // Inset by half a point so the 1-point outline falls inside the track.
    edge.addRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
    // An unknown value gets the empty track only, since a fill at 0 would look like a real
    // reading.
    if (!isKnown)
        return;

    const QRectF fill = fillRect(v, options_.fillFromCenter, W, H, options_.labelsLeft);
    const QColor c = active ? options_.color : inBarGrey(0.42);
    QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
    gradient.setColorAt(0, c);
    gradient.setColorAt(1, inBarAlpha(c, 0.78));
    inBarRounded(p, fill, 3, gradient);
    const double yv = yOf(inBarClamp(v), H);
    // The 2-point line marks the exact value, even where the fill has been stretched to its
    // minimum height.
    inBarRounded(p, QRectF(l + 1, yv - 1, 32, 2), 1, active ? QColor(Qt::white) : inBarGrey(0.7));
}

bool InputVBar::acceptsPress(const QPointF& pos) const
{
    // Presses on the labels count too, since area() spans the full drawing width. Whether the
    // value is known is left to dragChanged().
    return options_.address && area().contains(pos);
}

void InputVBar::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    if (!live())
        return;
    const bool isFine = fine(modifiers);
    // Anchors on the first live move and again whenever fine mode flips. Without the second case
    // the new factor would apply to the whole distance already dragged and the value would jump.
    if (!anchor_ || anchor_->fine != isFine) {
        double from = valueOf(*options_.address);
        if (!anchor_) {
            beginGesture(*options_.address);
        } else {
            // Continue from what this drag wrote last: the console's echo of
            // it may not have arrived yet.
            flushDrag();
            from = dragValue_;
        }
        anchor_ = Anchor { from, translation.y(), isFine };
    }
    const double k = isFine ? 0.2 : 1.0;
    const double span = std::max(options_.height - 18, 1.0);
    // Moving up gives a negative translation, hence the minus. At height 240 the span is 222, so
    // 111 points up add 0.5, or 0.1 in fine mode. The anchor itself isn't clamped back, so a
    // pointer that overshot an end has to return over that distance before the value moves.
    dragValue_ = std::clamp(anchor_->value - k * (translation.y() - anchor_->y) / span, 0.0, 1.0);
    writeDrag(*options_.address, dragValue_);
}

void InputVBar::dragEnded()
{
    // A drag that never found a live value opened no gesture, so there is none to close.
    if (anchor_)
        endGesture();
    anchor_.reset();
}

void InputVBar::tapped(int clickCount)
{
    if (clickCount >= 2 && options_.resetTo && live())
        writeNow(*options_.address, std::clamp(*options_.resetTo, 0.0, 1.0));
}

bool InputVBar::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    if (!live())
        return false;
    const std::optional<double> notches = wheel_.convert(event);
    if (notches) {
        // A live bar returns true even when the turn yields no notches or the model offers no next
        // value.
        if (const std::optional<double> next = model()->wheelValue(*options_.address, *notches, fine(modifiers)))
            writeNow(*options_.address, std::clamp(*next, 0.0, 1.0));
    }
    return true;
}
