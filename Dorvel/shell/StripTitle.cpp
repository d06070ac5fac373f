/*
 * Draws one mixer strip's title: a coloured chip, a bold label and, where it differs from the
 * label, a dimmer name. Measuring and painting both take their content from parts(), but only the
 * paint reads it inside an ObservationScope. A later change to what was painted then reaches the
 * tracker's callback, which asks for a new size and a repaint, and that repaint registers the
 * reads again.
 */
#include "shell/StripTitle.h"

#include "model/MixerModel.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr double chipW = 6;
constexpr double chipH = 20;
constexpr double gap = 8;

QFont labelFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

QFont nameFont(const QFont& base)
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
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StripTitle::setStrip(const Strip& strip)
{
    if (strip == strip_)
        return;
    // The repaint asked for below also reads the new strip inside the scope, so its values are
    // registered from then on.
    strip_ = strip;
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
    if (name.isEmpty())
        name = parts.label;
    // The name stays empty when it only repeats the label, so neither sizeHint() nor the paint
    // shows the same text twice.
    if (name != parts.label)
        parts.name = name;
    return parts;
}

QSize StripTitle::sizeHint() const
{
    // Measuring reads the model too; it does not register (no scope open).
    const Parts shown = parts(model_, strip_);
    double w = chipW + gap + QFontMetricsF(labelFont(font())).horizontalAdvance(shown.label);
    if (!shown.name.isEmpty())
        w += gap + QFontMetricsF(nameFont(font())).horizontalAdvance(shown.name);
    const double h = std::max(chipH, QFontMetricsF(labelFont(font())).height());
    // A label 40.2 wide and a name 55.5 wide give 6 + 8 + 40.2 + 8 + 55.5 = 117.7, rounded up to
    // 118, plus 1 = 119. The paint then has 119 - 62.2 = 56.8 left for the name, enough not to
    // shorten it.
    return QSize(int(std::ceil(w)) + 1, int(std::ceil(h)));
}

void StripTitle::paintEvent(QPaintEvent*)
{
    Parts shown;
    {
        ObservationScope scope(tracker_);
        shown = parts(model_, strip_);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;

    p.setPen(Qt::NoPen);
    p.setBrush(Theme::strip(shown.color));
    p.drawRoundedRect(QRectF(0, mid - chipH / 2, chipW, chipH), 3, 3);

    // Names come from the console: drawn as plain text.
    double x = chipW + gap;
    const QFont label = labelFont(font());
    p.setFont(label);
    p.setPen(Theme::text);
    const QFontMetricsF lm(label);
    // Centres the text by its baseline: at mid 10 with ascent 14 and descent 4 the baseline is 15,
    // and the text spans 1 to 19.
    p.drawText(QPointF(x, mid + (lm.ascent() - lm.descent()) / 2), shown.label);
    x += lm.horizontalAdvance(shown.label) + gap;

    if (!shown.name.isEmpty()) {
        const QFont name = nameFont(font());
        p.setFont(name);
        p.setPen(Theme::dim);
        const QFontMetricsF nm(name);
        // Only the name gives way in a narrow widget. Once the label alone passes the right edge,
        // width() - x is negative, hence the floor of 0.
        const QString elided = nm.elidedText(shown.name, Qt::ElideRight, std::max(0.0, width() - x));
        p.drawText(QPointF(x, mid + (nm.ascent() - nm.descent()) / 2), elided);
    }
}
