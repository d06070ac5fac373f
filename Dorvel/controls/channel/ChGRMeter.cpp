/*
 * Shows a channel's gain reduction as a number and as a bar hanging in a scaled well. Both
 * canvases take their value through one read function, which asks the meter store at the clock's
 * present time and rounds to a tenth. The static functions then turn that value into text or a
 * rectangle. The scale is a separate widget under the bar, and marks() and bar() must map decibels
 * to height alike for the bar's end to meet the ticks.
 */
#include "controls/channel/ChGRMeter.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/channel/ChLayout.h"
#include "controls/meters/MeterHub.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "runtime/Clock.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Snaps to the nearest half unit and adds a quarter, so 33.3 becomes 33.75 and a result ends in
// .25 or .75.
double meterCrispY(double y)
{
    return std::round(2 * y) / 2 + 0.25;
}

// The scale of the meter: ticks, their labels and the well, painted into a
// pixmap once per size.
class GRMeterScale : public QWidget {
public:
    GRMeterScale(double maxDB, double step, QWidget* parent) : QWidget(parent), maxDB_(maxDB), step_(step) {}

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The live bar lies over the whole scale.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
    void paintEvent(QPaintEvent*) override
    {
        const qreal dpr = devicePixelRatioF();
        // The range and step are fixed at construction, so they need no place in this test. With a
        // fractional pixel ratio both sides round alike, so the pixmap is not rebuilt on each
        // paint.
        if (cache_.size() != size() * dpr) {
            cache_ = QPixmap(size() * dpr);
            cache_.setDevicePixelRatio(dpr);
            cache_.fill(Qt::transparent);
            QPainter p(&cache_);
            p.setRenderHint(QPainter::Antialiasing);
            const double h = height();
            QColor tick = Qt::white;
            tick.setAlphaF(0.45f);
            QColor label = Theme::text;
            label.setAlphaF(label.alphaF() * 0.75f);
            p.setFont(ControlFonts::font(11, QFont::Medium, true));
            for (const ChGRMeter::Mark& mark : ChGRMeter::marks(maxDB_, step_, h)) {
                p.setPen(QPen(tick, 1));
                p.drawLine(QPointF(18, mark.y), QPointF(23, mark.y));
                if (mark.labelled) {
                    p.setPen(label);
                    // The box is 16 high and centred on the tick, which sets the label level with
                    // it. A fraction is cut off, not rounded: a mark at 7.5 reads "7".
                    p.drawText(QRectF(25, mark.y - 8, std::max(width() - 25.0, 0.0), 16), Qt::AlignLeft | Qt::AlignVCenter,
                               QString::number(int64_t(std::trunc(mark.db))));
                }
            }
            QPainterPath well;
            well.addRoundedRect(QRectF(4, 0, 12, h), 3.5, 3.5);
            p.fillPath(well, Theme::well);
            QPainterPath edge;
            edge.addRoundedRect(QRectF(4, 0, 12, h).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            p.setPen(QPen(chOffLine(), 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(edge);
        }
        QPainter(this).drawPixmap(0, 0, cache_);
    }

private:
    double maxDB_;
    double step_;
    QPixmap cache_;
};

} // namespace

ChGRMeter::ChGRMeter(const Strip& strip, bool gate, double maxDB, double step, const QColor& color, QWidget* parent,
                     MeterHub* hub, const Clock* clock)
    : QWidget(parent), strip_(strip), gate_(gate), maxDB_(maxDB), step_(step), color_(color)
{
    // Room for the well, the ticks and a two-digit label.
    setMinimumWidth(42);
    MeterHub* meters = hub ? hub : &MeterHub::shared();
    // A hub passed without a clock brings its own clock, not the shared hub's. The read function
    // below keeps this raw pointer, so the clock must outlive the canvases.
    const Clock* time = clock ? clock : &meters->clock();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    number_ = new LiveCanvasView(this, meters, time);
    number_->setFixedHeight(17);
    const auto read = [strip, gate, time](const Meters& m) { return live(m.reduction(strip, gate, time->now())); };
    number_->setCanvas<double>(read, 0.1, [](LayerKit& kit, QSizeF size, const double& g) {
        kit.text(text(g), QPointF(size.width() / 2, size.height() / 2), ControlFonts::font(13.5, QFont::DemiBold, true),
                 Theme::text, 0.5);
    });
    column->addWidget(number_);

    scale_ = new GRMeterScale(maxDB, step, this);
    scale_->setMinimumHeight(20);
    level_ = new LiveCanvasView(scale_, meters, time);
    level_->setAttribute(Qt::WA_TransparentForMouseEvents);
    level_->setCanvas<double>(read, 0, [maxDB, color](LayerKit& kit, QSizeF size, const double& g) {
        if (const std::optional<QRectF> r = bar(g, maxDB, size.height()))
            kit.fillRounded(*r, 2, color);
    });
    column->addWidget(scale_, 1);

    caption_ = new QLabel(QStringLiteral("GR"), this);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFixedHeight(16);
    caption_->setFont(ControlFonts::font(12, QFont::Medium));
    QColor dim = Theme::text;
    dim.setAlphaF(dim.alphaF() * 0.75f);
    // HexArgb carries the alpha into the style sheet; the default name format would drop it and
    // show the caption at full strength.
    caption_->setStyleSheet(QStringLiteral("color: %1;").arg(dim.name(QColor::HexArgb)));
    column->addWidget(caption_);
}

// Uses the same threshold as bar(), so "0.0" and an absent bar go together. A raw -0.14 arrives
// from live() as -0.1 and reads "0.0"; the smallest reduction shown is "-0.2". The negated test
// also sends NaN to "0.0".
QString ChGRMeter::text(double reduction)
{
    if (!(reduction < -0.1))
        return QStringLiteral("0.0");
    return QString::number(reduction, 'f', 1);
}

double ChGRMeter::live(const std::optional<float>& reduction)
{
    if (!reduction || !std::isfinite(*reduction))
        return 0;
    return std::round(double(*reduction) * 10) / 10;
}

std::vector<ChGRMeter::Mark> ChGRMeter::marks(double maxDB, double step, double h)
{
    std::vector<Mark> out;
    if (!(step > 0) || !(maxDB > 0) || !std::isfinite(step) || !std::isfinite(maxDB))
        return out;
    // Each mark is labelled only when neighbours lie at least 12 units apart. With h 110 and a
    // range of 20, a step of 5 leaves 25 units and labels all; a step of 2 leaves 10, so only
    // every second mark (4, 8, 12 and so on) has a label.
    const bool all = (h - 10) * std::min(step / maxDB, 1.0) >= 12;
    // `i` is one less than the mark's number, and zero decibels gets no mark. The small tolerance
    // keeps a last mark that lands just past the range, as 3 * 0.1 does for 0.3, and the limit of
    // 1000 bounds the list for a tiny step.
    int i = 0;
    // Counted in whole steps so that rounding never drops the last mark.
    for (double d = step; d <= maxDB + 1e-9 && i < 1000; d = step * double(i + 2), ++i) {
        const double y = meterCrispY(5 + (h - 10) * std::min(d / maxDB, 1.0));
        out.push_back({ d, y, all || (i % 2 == 1) });
    }
    return out;
}

std::optional<QRectF> ChGRMeter::bar(double g, double maxDB, double h)
{
    if (!(g < -0.1) || !(maxDB > 0))
        return std::nullopt;
    // The bar starts at 2.5, so the added 2.5 puts its end at 5 plus the scaled reduction, where
    // marks() has its tick. With h 110, a range of 20 and g of -5 it is 27.5 long and ends at 30,
    // beside the tick at 30.25. Reductions beyond the range stop at full scale, and the floor of 1
    // keeps a height under 10 from giving a negative length.
    const double length = std::max((h - 10) * std::min(-g / maxDB, 1.0) + 2.5, 1.0);
    return QRectF(6.5, 2.5, 7, length);
}

void ChGRMeter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // bar() works from the canvas's height and marks() from the scale's, so the two widgets must
    // keep the same geometry or the bar would miss the ticks.
    level_->setGeometry(scale_->rect());
}
