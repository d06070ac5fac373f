/*
 * Shows gain reduction as a number above a bar that grows downward from the top. Both live parts
 * are child canvases fed by the same reader, while paintEvent() draws only what stands still: the
 * GR caption and the cached scale. marks() and bar() share one mapping from dB to height, which
 * keeps the ticks level with the end of the bar.
 */
#include "pages/dynamics/GRMeter.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "pages/dynamics/DynMeters.h"
#include "pages/dynamics/DynText.h"
#include "runtime/Clock.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Measured on a wide sample text, so the meter's width does not depend on the current reading.
double grPlaceholderWidth()
{
    return QFontMetricsF(DynText::value()).horizontalAdvance(QStringLiteral("-00.0"));
}

double grLabelWidth()
{
    return QFontMetricsF(DynText::label()).horizontalAdvance(QStringLiteral("GR"));
}

} // namespace

// A missing hub falls back to the shared one, and a missing clock to the clock of the hub chosen.
// The reader captures strip, gate and clock pointer by value, so it does not refer back to the
// options; the clock itself must outlive the canvases.
GRMeter::GRMeter(Options options, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), options_(std::move(options))
{
    setFixedSize(sizeHint());
    MeterHub* meters = hub ? hub : &MeterHub::shared();
    const Clock* time = clock ? clock : &meters->clock();
    const Strip strip = options_.strip;
    const bool gate = options_.gate;
    const auto read = [strip, gate, time](const Meters& m) { return DynMeters::reduction(m, strip, gate, time->now()); };

    number_ = new LiveCanvasView(this, meters, time);
    const QColor tint = options_.tint;
    number_->setCanvas<double>(read, 0.1, [tint](LayerKit& kit, QSizeF size, const double& reading) {
        if (const std::optional<QString> text = number(reading))
            kit.text(*text, QPointF(size.width() / 2, size.height() / 2), DynText::valueNS(), tint, 0.5);
    });

    bar_ = new LiveCanvasView(this, meters, time);
    const double top = options_.top;
    bar_->setCanvas<double>(read, 0, [top, tint](LayerKit& kit, QSizeF size, const double& reading) {
        // The 14 is 7 points of inset at each end; bar() and marks() use the same figures and must
        // change with it.
        const double t = size.height() - 14;
        const QRectF well(size.width() - 10, 7, 8, t);
        kit.fillRounded(well, 2, Theme::well);
        if (const std::optional<QRectF> r = bar(reading, top, size.width(), size.height()))
            kit.fillRounded(*r, 2, tint);
        kit.strokeRounded(well, 2, QColor::fromRgbF(1, 1, 1, 0.12f), 1);
    });
    // Places the two canvases straight away; the handler ignores its event, so null is fine.
    resizeEvent(nullptr);
}

QSize GRMeter::sizeHint() const
{
    const double w = std::max({ areaWidth, grPlaceholderWidth(), grLabelWidth() });
    // One line and one gap are reserved above the bar for the number and the same below for the
    // caption.
    return QSize(int(std::ceil(w)), int(std::ceil(options_.height + 2 * (lineHeight + spacing))));
}

QRectF GRMeter::areaRect() const
{
    return QRectF(std::round((width() - areaWidth) / 2), lineHeight + spacing, areaWidth, options_.height);
}

void GRMeter::resizeEvent(QResizeEvent*)
{
    number_->setGeometry(QRectF(std::round((width() - areaWidth) / 2), 0, areaWidth, lineHeight).toAlignedRect());
    bar_->setGeometry(areaRect().toAlignedRect());
}

// For top 20, step 5 and h 214, t is 200 and the 5 dB mark lies at 200 × 0.25 + 7 = 57, stored as
// 57.25. A top of 0 yields the zero mark alone, and a tiny step stops at 1000 marks.
std::vector<GRMeter::Mark> GRMeter::marks(double top, double step, double h)
{
    std::vector<Mark> out;
    if (!(step > 0) || !(top >= 0) || !std::isfinite(step) || !std::isfinite(top))
        return out;
    const double t = h - 14;
    // Counted in whole steps, so `top` is reached exactly when it is a multiple.
    for (int i = 0; double(i) * step <= top + 1e-9 && i < 1000; ++i) {
        const double d = double(i) * step;
        const double y = t * std::clamp(top > 0 ? d / top : 0.0, 0.0, 1.0) + 7;
        out.push_back({ d, std::round(2 * y) / 2 + 0.25 });
    }
    return out;
}

std::optional<QString> GRMeter::number(double reading)
{
    // Written as a negated test so that NaN gives no text either; -0.1 itself is still hidden.
    if (!(reading < -0.1))
        return std::nullopt;
    return QString::number(reading, 'f', 1);
}

// A reading of -10 with top 20 and h 214 gives y = 107, a bar 100 high. Anything beyond top fills
// the well and goes no further.
std::optional<QRectF> GRMeter::bar(double reading, double top, double w, double h)
{
    if (!(reading < -0.1) || !(top > 0))
        return std::nullopt;
    const double t = h - 14;
    const double y = t * std::clamp(-reading / top, 0.0, 1.0) + 7;
    return QRectF(w - 10, 7, 8, y - 7);
}

void GRMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(DynText::label());
    p.setPen(DynText::labelColor());
    p.drawText(QRectF(0, height() - lineHeight, width(), lineHeight), Qt::AlignCenter | Qt::TextDontClip,
               QStringLiteral("GR"));

    // The scale is drawn once per size.
    const QRectF area = areaRect();
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (area.size() * dpr).toSize();
    // Compared in device pixels, so a move to a screen with another pixel ratio also redraws the
    // scale.
    if (scaleCache_.size() != pixels) {
        scaleCache_ = QPixmap(pixels);
        scaleCache_.setDevicePixelRatio(dpr);
        scaleCache_.fill(Qt::transparent);
        QPainter s(&scaleCache_);
        s.setRenderHint(QPainter::Antialiasing);
        QColor tick = DynText::scaleColor();
        tick.setAlphaF(tick.alphaF() * 0.6f);
        s.setFont(DynText::scale());
        for (const Mark& mark : marks(options_.top, options_.step, area.height())) {
            s.setPen(QPen(tick, 1));
            s.drawLine(QPointF(0, mark.y), QPointF(14, mark.y));
            // The zero line gets its tick but no number.
            if (mark.db <= 0)
                continue;
            s.setPen(DynText::scaleColor());
            s.drawText(QRectF(18, mark.y - 9, area.width() - 18, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::number(int64_t(std::round(mark.db))));
        }
    }
    p.drawPixmap(area.topLeft(), scaleCache_);
}
