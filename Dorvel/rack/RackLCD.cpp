/*
 * Draws a name and a value over each slider column of a panel. columns() works out texts and
 * positions from the options and, without fixed values, from the model; painting only lays them
 * out. Model reads made while painting are observed, and a change to one of them schedules a
 * repaint.
 */
#include "rack/RackLCD.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "rack/RackPaint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

RackLCD::RackLCD(MixerModel& m, Options options, QWidget* parent)
    : QWidget(parent), m_(&m), options_(std::move(options))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor RackLCD::colour(const std::optional<std::vector<double>>& color)
{
    // One or two numbers make no colour: the default red stands.
    if (!color || color->size() < 3)
        return QColor::fromRgbF(1.0f, 0.2f, 0.2f);
    // Non-finite numbers become 0 before the clamp, which would pass NaN on.
    const auto unit = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    return QColor::fromRgbF(unit((*color)[0]), unit((*color)[1]), unit((*color)[2]));
}

std::vector<RackLCD::Column> RackLCD::columns() const
{
    const Options& o = options_;
    const int64_t count = int64_t(o.type.params.size());
    std::vector<Column> out;
    for (const FXLayout::Control& c : o.cols) {
        // A control's p counts within the page: p 2 with 6 parameters before the page is parameter
        // 8. Numbers outside the type's list give no column, so the result can be shorter than
        // cols.
        const int64_t n = c.p + o.first;
        if (n < 1 || n > count)
            continue;
        const FXParam& param = o.type.params[size_t(n - 1)];
        Column col;
        col.n = int(n);
        // The label list may be shorter than the parameter list; the parameters past its end show
        // their own name in capitals.
        col.label = o.labels && n <= o.labels->size() ? o.labels->at(int(n - 1)) : param.n.toUpper();
        if (o.fixed) {
            col.value = param.text(o.fixed(int(n)));
        } else {
            const QString address = FXTable::par(o.slot, n);
            if (m_ && m_->known(address))
                col.value = param.text(m_->f(address));
            else
                col.value = L10n::text(QStringLiteral("대기"));
        }
        // Keeps the 94-wide column 8 layout points inside the box, as 55 is 47 + 8. In a box from
        // 100 to 500, x 90 becomes 155 and x 480 becomes 445. In a box narrower than 110 the right
        // limit wins.
        const double x = std::min(o.box.x + o.box.w - 55, std::max(c.x.value_or(0), o.box.x + 55));
        col.centre = QPointF(o.k * x, o.k * (o.box.y + o.box.h / 2));
        col.frame = QSizeF(94 * o.k, o.k * o.box.h);
        out.push_back(col);
    }
    return out;
}

void RackLCD::paintEvent(QPaintEvent*)
{
    // Has to be open before columns() runs, or later changes would not repaint the panel.
    ObservationScope scope(tracker_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink = colour(options_.color);
    QColor dim = ink;
    dim.setAlphaF(0.75f);
    QColor halo = ink;
    halo.setAlphaF(0.6f);
    const QFont labelFont = RackPaint::monoFont(labelSize(), QFont::DemiBold);
    const QFont valueFont = RackPaint::monoFont(valueSize(), QFont::Bold);
    const double labelH = QFontMetricsF(labelFont).height();
    const double valueH = QFontMetricsF(valueFont).height();
    const double gap = options_.k;
    for (const Column& col : columns()) {
        // Centres label, gap and value as one block: heights 12, 1 and 17 in a 40-high frame start
        // 5 below its top.
        const double stack = std::min(labelH + gap + valueH, col.frame.height());
        const double left = col.centre.x() - col.frame.width() / 2;
        const double top = col.centre.y() - stack / 2;
        RackPaint::text(p, QRectF(left, top, col.frame.width(), labelH), col.label, labelFont, 0.5, Qt::AlignHCenter,
                        dim, {});
        RackPaint::text(p, QRectF(left, top + labelH + gap, col.frame.width(), valueH), col.value, valueFont, 0.5,
                        Qt::AlignHCenter, ink, RackPaint::Glow { halo, 2 * options_.k });
    }
}
