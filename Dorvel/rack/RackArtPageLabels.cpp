/*
 * Works out which printed slider names are wrong for the page shown and paints plates over them.
 * plates() does the matching and the geometry once, in the constructor, and paintEvent() just
 * draws the stored result. Another page, label list or scale therefore needs a new widget.
 */
#include "rack/RackArtPageLabels.h"

#include "controls/ControlFonts.h"
#include "rack/RackPaint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

const QStringList& RackArtPageLabels::printed()
{
    static const QStringList names { QStringLiteral("PRE DELAY"), QStringLiteral("DECAY"), QStringLiteral("SIZE"),
                                     QStringLiteral("DAMPING"),   QStringLiteral("DIFFUSE"), QStringLiteral("LEVEL") };
    return names;
}

QColor RackArtPageLabels::plate()
{
    return QColor::fromRgbF(0.807843137254902f, 0.7686274509803922f, 0.7019607843137254f);
}

QColor RackArtPageLabels::ink()
{
    return QColor::fromRgbF(0.24f, 0.1f, 0.05f);
}

std::vector<RackArtPageLabels::Plate> RackArtPageLabels::plates(const FXType& type,
                                                                const std::vector<FXLayout::Control>& cols, int first,
                                                                const std::optional<QStringList>& labels, double k)
{
    const int64_t count = int64_t(type.params.size());
    std::vector<Plate> out;
    for (const FXLayout::Control& c : cols) {
        // Both numbers count from 1: with first 6, column 2 shows parameter 8, which is params[7].
        const int64_t i = int64_t(first) + c.p;
        // A parameter number below 1 has nothing to name: it is covered
        // like a column past the last parameter.
        const bool named = i >= 1 && i <= count;
        // The range check on c.p guards the index into the six printed names. The test uses the
        // parameter's own name, so a differing entry in labels does not bring a plate when the
        // print already matches.
        if (named && c.p >= 1 && c.p <= 6 && printed()[int(c.p - 1)] == type.params[size_t(i - 1)].n.toUpper())
            continue;
        QString text;
        // A label list that is too short falls back to the parameter's upper-case name; unnamed
        // columns keep a blank text.
        if (named)
            text = labels && i <= labels->size() ? labels->at(int(i - 1)) : type.params[size_t(i - 1)].n.toUpper();
        const QSizeF size(58 * k, 9 * k);
        // Plates are centred on the column: at k = 2 one is 116 by 18 with its centre at y 323.6.
        // A column without x is centred on the left edge.
        const QPointF centre(k * c.x.value_or(0), k * 161.8);
        out.push_back({ QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), text });
    }
    return out;
}

RackArtPageLabels::RackArtPageLabels(const FXType& type, const std::vector<FXLayout::Control>& cols, int first,
                                     const std::optional<QStringList>& labels, double k, QWidget* parent)
    : QWidget(parent), plates_(plates(type, cols, first, labels, k)), k_(k)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void RackArtPageLabels::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = ControlFonts::font(std::max(6.6 * k_, 5.0), QFont::Bold);
    for (const Plate& plate : plates_) {
        // Qualified because the loop variable plate hides the static function.
        p.fillRect(plate.frame, RackArtPageLabels::plate());
        RackPaint::text(p, plate.frame, plate.text, font, 0.5, Qt::AlignHCenter, ink(), {});
    }
}
