/*
 * Paints a channel's weight as a filled well 22 wide with a dB scale to its right, while ValueDrag
 * handles the drag over the height. paintEvent() reads the value inside an observation scope; a
 * value not reported yet leaves the well empty and dims the whole picture.
 */
#include "pages/main/WeightBar.h"

#include "controls/ControlFonts.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

WeightBar::WeightBar(MixerModel& model, QString address, QWidget* parent)
    : ValueDrag(model, Feel { .fromPress = false }, parent), address_(std::move(address))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setMinimumHeight(60);
    setMaximumHeight(190);
}

void WeightBar::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    const bool reported = known(address_);
    const double v = valueOf(address_);
    const double h = height();
    opacity_ = reported ? 1.0 : 0.45;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    QPainterPath well;
    well.addRoundedRect(QRectF(0, 0, 22, h), 4, 4);
    p.fillPath(well, Theme::well);
    QPainterPath edge;
    edge.addRoundedRect(QRectF(0.5, 0.5, 21, h - 1), 4, 4);
    p.strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 1));
    if (reported) {
        // y grows downwards, so the value is turned over: with h = 190, 0.75 puts the top of the
        // fill at 47.5 and 0 puts it at the bottom. The clamp keeps a value out of range inside
        // the well.
        const double yv = h * (1 - std::clamp(v, 0.0, 1.0));
        QLinearGradient fill(0, yv, 0, h);
        fill.setColorAt(0, Theme::accent);
        QColor low = Theme::accent;
        low.setAlphaF(0.65f);
        fill.setColorAt(1, low);
        QPainterPath level;
        // The fill ends 2 above the bottom; close to 0 that would make the height negative, hence
        // the floor.
        level.addRoundedRect(QRectF(2, yv, 18, std::max(h - yv - 2, 0.0)), 2, 2);
        p.fillPath(level, fill);
    }
    p.setFont(ControlFonts::font(11.5, QFont::DemiBold, true));
    for (int dB : { 12, 8, 4, 0, -4, -8, -12 }) {
        // The scale is inset by 4 at both ends: with h = 190, +12 falls on 4, 0 on 95 and -12 on
        // 186.
        const double y = (h - 8) * (12 - dB) / 24.0 + 4;
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.5f), 1));
        p.drawLine(QPointF(25, y), QPointF(30, y));
        p.setPen(QColor::fromRgbF(1, 1, 1, 0.75f));
        const QString label = dB > 0 ? QStringLiteral("+") + QString::number(dB) : QString::number(dB);
        // The end labels stand a little inside their ticks, so the ink of
        // "+12" and "-12" stays inside the bar.
        const double ty = std::clamp(y, 6.0, std::max(h - 6.0, 6.0));
        p.drawText(QRectF(33, ty - 8, std::max(width() - 33.0, 0.0), 16), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}
