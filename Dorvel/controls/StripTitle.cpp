/*
 * Draws a strip's colour chip, label and optional name in one row, and measures the same row for
 * layouts. Both painting and sizeHint() take their content from parts(), but only painting reads
 * it inside an observation scope. A change in what was read then calls back through the tracker,
 * which asks for a new layout and a repaint. Chip and gap sizes are in unscaled units; the scale
 * is applied to the whole row.
 */
#include "controls/StripTitle.h"

#include "model/MixerModel.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr double titleChipW = 6;
constexpr double titleChipH = 20;
constexpr double titleGap = 8;

QFont titleLabelFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

QFont titleNameFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    return font;
}
} // namespace

StripTitle::StripTitle(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , strip_(strip)
    , tracker_(this, [this] {
        updateGeometry();
        update();
    })
{
    // The fixed vertical policy makes the height from sizeHint() binding, so changes of strip or
    // scale must call updateGeometry() as well as update().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StripTitle::setStrip(const Strip& strip)
{
    if (strip == strip_)
        return;
    strip_ = strip;
    updateGeometry();
    update();
}

void StripTitle::setScale(double scale)
{
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // scales.
    if (!(scale > 0) || scale == scale_)
        return;
    scale_ = scale;
    updateGeometry();
    update();
}

StripTitle::Parts StripTitle::parts(MixerModel& model, const Strip& strip)
{
    Parts parts;
    // The integer view of the cell; no value or a text reads as 0.
    parts.color = model.i(strip.base() + QStringLiteral("/config/color"));
    parts.label = model.profile().label(strip);
    QString name = model.displayName(strip);
    // An empty display name falls back to the label, which then leaves parts.name empty and the
    // label drawn once.
    if (name.isEmpty())
        name = parts.label;
    if (name != parts.label)
        parts.name = name;
    return parts;
}

QSize StripTitle::sizeHint() const
{
    // Measuring reads the model too; it does not register (no scope open).
    const Parts shown = parts(model_, strip_);
    double w = titleChipW + titleGap + QFontMetricsF(titleLabelFont(font())).horizontalAdvance(shown.label);
    if (!shown.name.isEmpty())
        w += titleGap + QFontMetricsF(titleNameFont(font())).horizontalAdvance(shown.name);
    const double h = std::max(titleChipH, QFontMetricsF(titleLabelFont(font())).height());
    // Rounded up so that the text is not cut: a width of 100.2 at scale 1.5 is 150.3, which gives
    // 151 and one spare pixel, 152.
    return QSize(int(std::ceil(w * scale_)) + 1, int(std::ceil(h * scale_)));
}

void StripTitle::paintEvent(QPaintEvent*)
{
    Parts shown;
    {
        // The scope covers just the model reads, and is closed before the drawing starts.
        ObservationScope scope(tracker_);
        shown = parts(model_, strip_);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the origin to the middle and back scales the row about its left edge and vertical
    // centre, so mid stays in place at every scale.
    p.translate(0, height() / 2.0);
    p.scale(scale_, scale_);
    p.translate(0, -height() / 2.0);
    const double mid = height() / 2.0;

    p.setPen(Qt::NoPen);
    p.setBrush(Theme::strip(shown.color));
    p.drawRoundedRect(QRectF(0, mid - titleChipH / 2, titleChipW, titleChipH), 3, 3);

    // Names come from the console: drawn as plain text.
    double x = titleChipW + titleGap;
    const QFont label = titleLabelFont(font());
    p.setFont(label);
    p.setPen(Theme::text);
    const QFontMetricsF lm(label);
    p.drawText(QPointF(x, mid + (lm.ascent() - lm.descent()) / 2), shown.label);
    x += lm.horizontalAdvance(shown.label) + titleGap;

    if (!shown.name.isEmpty()) {
        const QFont name = titleNameFont(font());
        p.setFont(name);
        p.setPen(Theme::dim);
        const QFontMetricsF nm(name);
        // The painter is scaled, so the widget's width is brought back to unscaled units first:
        // 200 pixels at scale 2 leave 100 units, less the x already used. The floor of zero covers
        // a label that fills the row.
        const QString elided = nm.elidedText(shown.name, Qt::ElideRight, std::max(0.0, width() / scale_ - x));
        p.drawText(QPointF(x, mid + (nm.ascent() - nm.descent()) / 2), elided);
    }
}
