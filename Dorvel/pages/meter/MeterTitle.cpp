#include "pages/meter/MeterTitle.h"

#include "look/Theme.h"
#include "pages/meter/MeterBridgeText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace MeterTitle {

QString shortForm(const QString& title)
{
    static const QHash<QString, QString> forms {
        { QStringLiteral("Effects Sends"), QStringLiteral("FX Sends") },
        { QStringLiteral("Effects Returns"), QStringLiteral("FX Returns") },
        { QStringLiteral("Analog Inputs"), QStringLiteral("Inputs") },
        { QStringLiteral("Bus Outputs"), QStringLiteral("Bus Out") },
        { QStringLiteral("USB Returns"), QStringLiteral("USB Rtn") },
        { QStringLiteral("P16 ULTRANET Sends"), QStringLiteral("P16 Sends") },
        { QStringLiteral("Gain Reduction Gate"), QStringLiteral("GR Gate") },
        { QStringLiteral("Gain Reduction Dyn"), QStringLiteral("GR Dyn") },
    };
    return forms.value(title, title);
}

namespace {

struct Form {
    QString text;
    double size;
};

std::array<Form, 4> forms(const QString& title)
{
    const QString brief = shortForm(title);
    return { { { title, 15 }, { brief, 15 }, { brief, 12.5 }, { brief, 10.5 } } };
}

double widthOf(const Form& form)
{
    const QFont font = MeterBridgeText::font(form.size, QFont::DemiBold);
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 2000, 40), Qt::AlignLeft, form.text).width();
}

} // namespace

double least(const QString& title)
{
    return std::ceil(widthOf(forms(title).back())) + 2;
}

void draw(QPainter& painter, const QString& title, double x0, double x1, const QPointF& at, double shownFrom,
          double shownTo)
{
    QColor colour = Theme::text;
    colour.setAlphaF(colour.alphaF() * 0.9f);
    const double from = std::max(x0, shownFrom);
    const double to = std::min(x1, shownTo);
    // Within a point of its ends it counts as whole, as the view's clip
    // counts it (a scaled page maps them to fractions).
    const bool cut = from > x0 + 1 || to < x1 - 1;
    const std::array<Form, 4> all = forms(title);
    for (size_t k = 0; k < all.size(); ++k) {
        const double width = widthOf(all[k]);
        const bool last = k + 1 == all.size();
        // Whole in sight, the group lends the title 3 points either side
        // (the narrowest form all it needs); cut, the part in sight holds it.
        double centre = at.x();
        if (!cut) {
            if (width > x1 - x0 + 6 && !last)
                continue;
        } else {
            if (width > to - from) {
                if (last)
                    return;
                continue;
            }
            centre = (from + to) / 2;
        }
        // Never past the edge of what the view shows.
        centre = std::clamp(centre, shownFrom + width / 2, std::max(shownFrom + width / 2, shownTo - width / 2));
        const QFont font = MeterBridgeText::font(all[k].size, QFont::DemiBold);
        MeterBridgeText::draw(painter, all[k].text, QPointF(centre, at.y()), MeterBridgeText::Anchor::centre, font,
                              colour);
        return;
    }
}

} // namespace MeterTitle
