/*
 * Shows a strip's live level as one or two bars over a still background. The widget paints the
 * background from a cached pixmap, and a child canvas on top draws the bars. For the canvas,
 * read() turns the meter store into a pair of levels and bars() turns that pair into rectangles;
 * both are static and work from their arguments alone.
 */
#include "pages/mixer/LevelCell.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "pages/mixer/OverviewRows.h"
#include "runtime/Clock.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// The hub is not owned, and the read callback keeps a plain pointer to its clock, so the hub must
// outlive the canvas.
LevelCell::LevelCell(const Strip& strip, bool stereo, QWidget* parent, MeterHub* hub) : QWidget(parent)
{
    MeterHub* meters = hub ? hub : &MeterHub::shared();
    const Clock* clock = &meters->clock();
    canvas_ = new LiveCanvasView(this, meters, clock);
    canvas_->setAttribute(Qt::WA_TransparentForMouseEvents);
    canvas_->setCanvas<DB2>([strip, stereo, clock](const Meters& m) { return read(m, strip, stereo, clock->now()); }, 0,
                            [](LayerKit& kit, QSizeF size, const DB2& levels) {
                                for (const Bar& bar : bars(levels, size.width(), size.height())) {
                                    kit.fillRounded(bar.track, 0, QColor::fromRgbF(0, 0, 0, 0.55f));
                                    // The gradient spans the whole track, not the lit part, so a
                                    // given level has the same colour however long the bar is.
                                    if (bar.lit)
                                        kit.fillGradientRect(*bar.lit, 0, grad(), bar.track.top(), bar.track.bottom());
                                }
                            });
}

// Stops are fractions of the track from its top, which covers 66 dB: 0.1 lies at about -0.6 dB and
// 0.3 at about -13.8 dB.
const LiveGradient& LevelCell::grad()
{
    QColor soft = Theme::meterGreen;
    soft.setAlphaF(0.8f);
    static const LiveGradient g {
        { Theme::meterRed, 0.0 }, { Theme::meterYellow, 0.1 }, { Theme::meterGreen, 0.3 }, { soft, 1.0 }
    };
    return g;
}

DB2 LevelCell::read(const Meters& meters, const Strip& strip, bool stereo, double now)
{
    DB2 out;
    const bool fresh = now - meters.at < Meters::staleAfter;
    const std::optional<int> i = meters.profile.meter(strip);
    if (fresh && i && *i >= 0 && size_t(*i) < meters.db.size())
        out.a = meters.db[size_t(*i)];
    // The second level is set for every stereo strip, even from stale meters, because its presence
    // is what makes bars() lay out a second track.
    if (stereo)
        out.b = fresh ? meters.raw(strip, true) : Meters::floor;
    return out;
}

// Example for a stereo cell 60 x 70: bars 7.2 wide start at 21.8 and 31. A level of -27 dB gives f
// = 0.5, so the lit part runs from 35 down to 68.
std::vector<LevelCell::Bar> LevelCell::bars(const DB2& levels, double w, double h)
{
    std::vector<float> all { levels.a };
    if (levels.b)
        all.push_back(*levels.b);
    const double n = double(all.size());
    const double bw = std::min(std::max(w * 0.12, 4.0), 8.0);
    const double left = (w - (n * bw + 2 * (n - 1))) / 2;
    const double tall = std::max(h - 4, 0.0);
    std::vector<Bar> out;
    for (size_t k = 0; k < all.size(); ++k) {
        Bar bar;
        bar.track = QRectF(left + double(k) * (bw + 2), 2, bw, tall);
        // Levels above +6 dB fill the track; at -60 dB or below, or for NaN, nothing is lit.
        const double f = std::min((double(all[k]) + 60) / 66, 1.0);
        if (f > 0) {
            const double top = bar.track.top() + (1 - f) * tall;
            bar.lit = QRectF(bar.track.left(), top, bw, bar.track.bottom() - top);
        }
        out.push_back(bar);
    }
    return out;
}

void LevelCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    canvas_->setGeometry(rect());
}

void LevelCell::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels, so moving to a screen with another ratio must rebuild
    // it as a resize does. It starts out null, which makes the first paint build it.
    if (ground_.size() != size() * dpr || ground_.devicePixelRatio() != dpr) {
        ground_ = QPixmap(size() * dpr);
        ground_.setDevicePixelRatio(dpr);
        ground_.fill(Qt::transparent);
        QPainter p(&ground_);
        const double w = width();
        const double h = height();
        p.fillRect(QRectF(0, 0, w, h), OverviewColors::cellFill);
        p.setPen(QPen(QColor::fromRgbF(0.19f, 0.19f, 0.19f), 1));
        for (int i = 1; i <= 5; ++i) {
            const double y = std::round(h * i / 6) + 0.5;
            p.drawLine(QPointF(0, y), QPointF(w, y));
        }
        p.setPen(QPen(OverviewColors::cellStroke, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }
    QPainter(this).drawPixmap(0, 0, ground_);
}
