/*
 * Draws a vertical decibel fader with a live level meter at its right edge, and turns drag,
 * double-click and wheel input into positions written to options_.address. The model holds the
 * value: input handlers write to it, and paintEvent() reads it back, converts it with
 * thresholdDB() and draws text, scale, track and cap. The meter is a child view that repaints by
 * itself, so paintEvent() leaves the threshold in threshold_ and queues a refresh for the meter to
 * pick it up. Painter, meter and drag all use the same travel, the height less 12, which keeps
 * cap, marks and level aligned.
 */
#include "pages/dynamics/ThresholdFader.h"

#include "console/MixerGrid.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/canvas/RowBands.h"
#include "controls/meters/MeterHub.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "pages/dynamics/DynMeters.h"
#include "pages/dynamics/DynText.h"
#include "runtime/Clock.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The negated test sends NaN to 0 along with zero and negative values; a plain x <= 0 would let
// NaN through.
double thrClamp01(double x)
{
    if (!(x > 0))
        return 0;
    return x > 1 ? 1 : x;
}

QPainterPath thrRounded(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QColor thrGrey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

} // namespace

// The clock pointer is captured by the meter's reader, so it must live as long as the meter. The
// reader runs against this widget, while the drawing function gets everything through Reading and
// its copies of lo and tint.
ThresholdFader::ThresholdFader(MixerModel& model, Options options, QWidget* parent, MeterHub* hub, const Clock* clock)
    : ValueControl(model, parent), options_(std::move(options)), hub_(hub ? hub : &MeterHub::shared())
{
    catchWheel();
    setFixedSize(sizeHint());
    const Clock* time = clock ? clock : &hub_->clock();
    meter_ = new LiveCanvasView(this, hub_, time);
    meter_->setGeometry(faderRect().toAlignedRect());
    const Strip strip = options_.strip;
    const double lo = options_.lo;
    const QColor tint = options_.tint;
    meter_->setCanvas<Reading>(
        [this, strip, time](const Meters& m) { return Reading { DynMeters::level(m, strip, time->now()), threshold_ }; },
        0, [lo, tint](LayerKit& kit, QSizeF size, const Reading& r) {
            const double w = size.width();
            // Same 6 px margin at top and bottom as yOf(), so the well ends where the scale ends.
            const double t = size.height() - 12;
            const QRectF well(w - 6, 6, 6, t);
            kit.fillRounded(well, 2, Theme::well);
            if (double(r.level) > lo) {
                // The bar runs from the level down to the foot of the well. At -40 dB with lo -80
                // and height 200, y is 188 * 0.5 + 6 = 100, and the bar fills 100 to 194.
                const double y = yOf(r.level, lo, size.height());
                kit.fillRounded(QRectF(w - 6, y, 6, t + 6 - y), 2, meterColor(r.level, r.threshold, tint));
            }
            kit.strokeRounded(well, 2, QColor::fromRgbF(1, 1, 1, 0.1f), 1);
        });
}

QSize ThresholdFader::sizeHint() const
{
    // The extra height is one text line and one gap both above and below the fader: a height of
    // 200 gives 200 + 2 * 22 = 244.
    return QSize(int(std::ceil(options_.col + 14)), int(std::ceil(options_.height + 2 * (lineHeight + spacing))));
}

// Position 0.75 with lo -80 gives -80 + 80 * 0.75 = -20 dB. With a grid the position is clamped
// before snapping, and the result is clamped again in either case.
double ThresholdFader::db(double position, double lo, std::optional<int> steps)
{
    const double p = steps ? MixerGrid::nearest(thrClamp01(position), *steps) : position;
    return lo + (0 - lo) * thrClamp01(p);
}

double ThresholdFader::yOf(double db, double lo, double h)
{
    const double t = h - 12;
    // A lo of 0 or more leaves no range to divide by; each value then sits at the bottom.
    const double c = lo < 0 ? thrClamp01((db - lo) / (0 - lo)) : 0;
    return t * (1 - c) + 6;
}

std::vector<int> ThresholdFader::marks(double lo)
{
    std::vector<int> out;
    // The size limit bounds the loop for a very low lo. With -80 it yields nine marks, 0 to -80; a
    // positive lo yields none.
    for (int d = 0; d >= lo && out.size() < 100; d -= 10)
        out.push_back(d);
    return out;
}

// The whole bar takes one colour. A level equal to the threshold still counts as below it and
// stays green.
QColor ThresholdFader::meterColor(float level, double threshold, const QColor& tint)
{
    if (double(level) > threshold)
        return tint;
    QColor green = Theme::meterGreen;
    green.setAlphaF(0.8f);
    return green;
}

// Takes the raw position rather than the snapped dB value, so the cap moves smoothly while the
// text steps along the console's grid.
double ThresholdFader::capY(double position, double h)
{
    return (h - 12) * (1 - thrClamp01(position)) + 6;
}

double ThresholdFader::thresholdDB() const
{
    MixerModel* m = model();
    if (!m)
        return options_.lo;
    return db(valueOf(options_.address), options_.lo, MixerGrid::steps(options_.address, m->profile()));
}

float ThresholdFader::shownLevel() const
{
    // The pointer form of any_cast returns null instead of throwing when the view holds no Reading
    // yet.
    const Reading* r = std::any_cast<Reading>(&meter_->value());
    return r ? r->level : Meters::floor;
}

QRectF ThresholdFader::faderRect() const
{
    // Centres the fader on a whole pixel if the widget is wider than its hint, and starts it below
    // the value text.
    return QRectF(std::round((width() - (options_.col + 14)) / 2), lineHeight + spacing, options_.col + 14,
                  options_.height);
}

void ThresholdFader::resizeEvent(QResizeEvent* event)
{
    ValueControl::resizeEvent(event);
    meter_->setGeometry(faderRect().toAlignedRect());
}

void ThresholdFader::paintEvent(QPaintEvent*)
{
    // Opened ahead of the first model read, so that the reads below happen within the scope.
    ObservationScope scope(tracker());
    MixerModel* m = model();
    if (!m)
        return;
    const bool isKnown = known(options_.address);
    const double p = valueOf(options_.address);
    const double thr = thresholdDB();
    shownText_ = isKnown ? QString::number(thr, 'f', 1) + QStringLiteral(" dB") : L10n::text(QStringLiteral("대기"));
    opacity_ = isKnown ? 1.0 : 0.5;
    // threshold_ starts at -128, which a fader with lo -80 cannot reach, so its first paint queues
    // a refresh. The call is queued to run after this paint, and with the meter as its context Qt
    // drops it if the meter is destroyed first.
    if (thr != threshold_) {
        threshold_ = thr;
        // The meter colours against the threshold: let it read the new one.
        QMetaObject::invokeMethod(
            meter_,
            [meter = meter_, hub = hub_] {
                if (MeterHub::onScreen(meter))
                    meter->refresh(hub->meters(), false);
            },
            Qt::QueuedConnection);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(DynText::value());
    painter.setPen(Theme::text);
    painter.drawText(QRectF(0, 0, width(), lineHeight), Qt::AlignCenter | Qt::TextDontClip, shownText_);
    painter.setFont(DynText::label());
    painter.setPen(DynText::labelColor());
    painter.drawText(QRectF(0, height() - lineHeight, width(), lineHeight), Qt::AlignCenter | Qt::TextDontClip,
                     QStringLiteral("Threshold"));

    const QRectF area = faderRect();
    const double w = area.width();
    const double h = area.height();
    const double lo = options_.lo;
    // Coordinates from here on are relative to the fader area. The opacity set next dims scale,
    // track and cap, but not the two texts already drawn.
    painter.translate(area.topLeft());
    painter.setOpacity(opacity_);
    QColor line = DynText::scaleColor();
    line.setAlphaF(line.alphaF() * 0.45f);
    painter.setFont(DynText::scale());
    for (int d : marks(lo)) {
        // Rounds to half a pixel and adds a quarter, so all marks share one offset and look
        // equally sharp. With lo -60 and height 200, -10 dB falls at 37.33 and is drawn at 37.75.
        const double y = std::round(2 * yOf(d, lo, h)) / 2 + 0.25;
        painter.setPen(QPen(line, 1));
        painter.drawLine(QPointF(30, y), QPointF(w - 9, y));
        if (d == 0)
            continue;
        painter.setPen(DynText::scaleColor());
        // The text box ends at x = 27, 3 px short of the mark lines.
        painter.drawText(QRectF(-100 + 27, y - 9, 100, 18), Qt::AlignRight | Qt::AlignVCenter, QString::number(d));
    }

    // Centre of the span from 30 to w - 10, between the numbers and the meter: a width of 74 gives
    // 47.
    const double cx = std::round((w - 36 - 4) * 0.5 + 30);
    const QPainterPath track = thrRounded(QRectF(cx - 2.5, 4, 5, h - 8), 2.5);
    RowBands::fillPath(painter, track, Qt::black);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    painter.setBrush(Qt::NoBrush);
    RowBands::drawPath(painter, track);

    const double capWidth = std::min(w - 44, 38.0);
    const double y = capY(p, h);
    const QRectF cap(cx - capWidth / 2, y - 5, capWidth, 10);
    painter.fillPath(thrRounded(cap.translated(0, 1.5), 3), QColor::fromRgbF(0, 0, 0, 0.5f));
    QLinearGradient metal(cap.topLeft(), cap.bottomLeft());
    metal.setColorAt(0, thrGrey(0.96));
    metal.setColorAt(0.5, thrGrey(0.66));
    metal.setColorAt(1, thrGrey(0.88));
    painter.fillPath(thrRounded(cap, 3), metal);
    painter.fillRect(QRectF(cap.left() + 2, y - 1, capWidth - 4, 2), options_.tint);
}

bool ThresholdFader::acceptsPress(const QPointF& pos) const
{
    return faderRect().contains(pos);
}

// Works from an anchor, the value and pointer offset at the start of the current stretch. Pressing
// or releasing the fine modifier in mid-drag sets a new anchor, so the cap goes on from where it
// is instead of jumping to the other scale.
void ThresholdFader::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    const bool isFine = fine(modifiers);
    if (!anchor_ || anchor_->fine != isFine) {
        if (!anchor_)
            beginGesture(options_.address);
        else
            flushDrag();
        anchor_ = Anchor { valueOf(options_.address), translation.y(), isFine };
    }
    const double k = isFine ? 0.2 : 1.0;
    // Keeps the divisor positive for a very short fader.
    const double travel = std::max(options_.height - 12, 1.0);
    // Upward movement is negative, hence the minus. From 0.5 with a travel of 188, 47 px up gives
    // 0.75, or 0.55 in fine mode.
    writeDrag(options_.address, thrClamp01(anchor_->value - k * (translation.y() - anchor_->start) / travel));
}

void ThresholdFader::dragEnded()
{
    endGesture();
    // An empty anchor is what makes the next drag begin a new gesture.
    anchor_.reset();
}

void ThresholdFader::tapped(int clickCount)
{
    // A lo of exactly -80 selects the gate's reset, position 0; other ranges reset to position 1,
    // which is 0 dB.
    if (clickCount >= 2)
        writeNow(options_.address, options_.lo == -80 ? 0.0 : 1.0);
}

bool ThresholdFader::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    const std::optional<double> notches = wheel_.convert(event);
    MixerModel* m = model();
    if (notches && m) {
        if (const std::optional<double> next = m->wheelValue(options_.address, *notches, fine(modifiers)))
            writeNow(options_.address, thrClamp01(*next));
    }
    // Reported as handled even when nothing was written.
    return true;
}
