/*
 * Paints the pan position from the model's value and leaves the pointer handling to ValueDrag,
 * which gets the address and the travel from this class. paintEvent() reads the value inside an
 * observation scope, then layers the picture from back to front: well, grey wedges, accent fill,
 * position line, centre mark, outline and letters. fillBand() supplies the horizontal span of the
 * fill.
 */
#include "pages/main/PanBowTie.h"

#include "controls/ControlFonts.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

PanBowTie::PanBowTie(MixerModel& model, QString address, QWidget* parent)
    : ValueDrag(model, Feel { .axis = Qt::Horizontal, .fromPress = false }, parent), address_(std::move(address))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A value that is not finite counts as 0, the left end. With w = 400, v = 0.25 gives x = 100 and
// the band 100 to 200; v = 0.5 lands on the centre and gives none.
std::optional<std::pair<double, double>> PanBowTie::fillBand(double v, double w)
{
    const double x = w * (std::isfinite(v) ? v : 0.0);
    const double cx = w / 2;
    if (x == cx)
        return std::nullopt;
    return std::make_pair(std::min(x, cx), std::max(x, cx));
}

void PanBowTie::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    const bool reported = known(address_);
    const double v = valueOf(address_);
    const double w = width();
    const double h = height();
    const double cx = w / 2;
    const double cy = h / 2;
    // Kept in a member so opacity() answers with what was last painted.
    opacity_ = reported ? 1.0 : 0.45;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    QPainterPath back;
    back.addRoundedRect(QRectF(0, 0, w, h), 6, 6);
    p.fillPath(back, Theme::well);

    QPainterPath left;
    left.moveTo(1, 1);
    left.lineTo(1, h - 1);
    left.lineTo(cx, cy);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(w - 1, 1);
    right.lineTo(w - 1, h - 1);
    right.lineTo(cx, cy);
    right.closeSubpath();
    const QColor wedge = QColor::fromRgbF(0.22f, 0.22f, 0.22f);
    p.fillPath(left, wedge);
    p.fillPath(right, wedge);

    if (reported) {
        const double x = w * v;
        if (const auto band = fillBand(v, w)) {
            p.save();
            // The clip cuts the whole wedge down to the band, so the fill keeps the wedge's
            // sloping edges. save() and restore() keep the clip off everything drawn later.
            p.setClipRect(QRectF(band->first, 0, band->second - band->first, h));
            QColor accent = Theme::accent;
            accent.setAlphaF(0.35f);
            p.fillPath(x < cx ? left : right, accent);
            p.restore();
        }
        QColor line = Qt::white;
        line.setAlphaF(0.95f);
        p.setPen(QPen(line, 2));
        p.drawLine(QPointF(x, 2), QPointF(x, h - 2));
    }

    QPainterPath mark;
    mark.moveTo(cx - 5, cy);
    mark.lineTo(cx + 1, cy - 4);
    mark.lineTo(cx + 1, cy + 4);
    mark.closeSubpath();
    p.fillPath(mark, Theme::accent);

    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    p.strokePath(outline, QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));

    p.setFont(ControlFonts::font(11, QFont::Bold));
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    p.drawText(QRectF(12 - 10, h - 11 - 8, 20, 16), Qt::AlignCenter, QStringLiteral("L"));
    p.drawText(QRectF(w - 12 - 10, h - 11 - 8, 20, 16), Qt::AlignCenter, QStringLiteral("R"));
}
