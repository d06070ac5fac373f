/*
 * Draws one parameter value as glowing monospaced text, in a frame measured in layout units times
 * the scale. Each repaint works out the text, colour and size afresh inside an observation scope,
 * so a change in the model values it read asks for another repaint. A fixed value stands in for
 * the model's, and a given box replaces the layout's own size.
 */
#include "rack/RackReadout.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "rack/RackPaint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

RackReadout::RackReadout(MixerModel& m, QString address, FXParam param, FXLayout::Control c, double k,
                         std::optional<double> fixed, std::optional<QSizeF> box, QWidget* parent)
    : QWidget(parent), m_(&m), address_(std::move(address)), param_(std::move(param)), c_(std::move(c)), k_(k),
      fixed_(fixed), box_(box), tracker_(this, [this] { update(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

QColor RackReadout::colour(const std::optional<std::vector<double>>& color, bool inBox)
{
    // A list too short for a colour counts as none.
    const std::vector<double> rgb = color && color->size() >= 3 ? *color : std::vector<double> { 1.0, 0.15, 0.1 };
    const auto channel = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    // Weighs the channels by how bright the eye sees them. The default red gives 0.3 + 0.0885 +
    // 0.011 = 0.3995, just under 0.4, so in a box it turns green too.
    const double brightness = 0.3 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2];
    if (rgb.size() == 3 && inBox && brightness < 0.4)
        return QColor::fromRgbF(0.55f, 1.0f, 0.5f);
    return QColor::fromRgbF(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

QColor RackReadout::colour() const
{
    return colour(c_.color, box_.has_value());
}

QString RackReadout::text() const
{
    if (c_.text)
        return *c_.text;
    // A fixed value needs nothing from the mixer. Otherwise the waiting text shows until the
    // address is known, and also once the model is gone and m_ is null.
    const bool received = fixed_ || (m_ && m_->known(address_));
    if (!received)
        return L10n::text(QStringLiteral("대기"));
    const ParamBox::Value cell = fixed_ || !m_ ? ParamBox::Value {} : m_->box(address_).v();
    if (param_.isList()) {
        double index = 0;
        if (fixed_)
            index = std::isfinite(*fixed_) ? std::round(*fixed_) : 0.0;
        else if (const std::optional<int64_t> n = cell ? cell->asInt() : std::nullopt)
            index = double(*n);
        return param_.text(index);
    }
    double x = 0;
    if (fixed_)
        x = *fixed_;
    else if (const std::optional<float> f = cell ? cell->asFloat() : std::nullopt)
        x = double(*f);
    // An unset unit does not equal false, so only an explicit false gives the bare number.
    if (c_.unit == false) {
        const double n = c_.mul.value_or(1) * param_.value(x);
        // Keeps about three digits: 123.4 shows as 123, 12.34 as 12.3 and 1.234 as 1.23.
        const int decimals = std::abs(n) >= 100 ? 0 : (std::abs(n) >= 10 ? 1 : 2);
        return QString::number(n, 'f', decimals);
    }
    return param_.text(x);
}

double RackReadout::fontSize() const
{
    const double size = c_.font.value_or(16) * k_;
    // A box 20 points high caps the size at 13.6, whatever the layout asks for.
    return box_ ? std::min(size, 0.68 * box_->height()) : size;
}

QSizeF RackReadout::frame() const
{
    if (box_)
        return *box_;
    // The layout's w and h are half extents, hence the doubling: a w of 30 at scale 2 gives 120
    // points.
    return QSizeF((c_.w ? 2 * *c_.w : 120) * k_, (c_.h ? 2 * *c_.h : 24) * k_);
}

QSize RackReadout::sizeHint() const
{
    const QSizeF f = frame();
    return QSize(int(std::ceil(f.width())), int(std::ceil(f.height())));
}

void RackReadout::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    const QString shown = text();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor c = colour();
    QColor glow = c;
    glow.setAlphaF(0.55f);
    Qt::Alignment align = Qt::AlignHCenter;
    if (c_.align == QLatin1String("l"))
        align = Qt::AlignLeft;
    else if (c_.align == QLatin1String("r"))
        align = Qt::AlignRight;
    RackPaint::text(p, QRectF(QPointF(0, 0), frame()), shown, RackPaint::monoFont(fontSize(), QFont::Bold), 0.4,
                    align, c, RackPaint::Glow { glow, 2 * k_ });
}
