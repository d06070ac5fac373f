#include "pages/meter/MeterTitle.h"

#include "look/Theme.h"
#include "pages/meter/MeterBridgeText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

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

void draw(QPainter& painter, const QString& title, double x0, double x1, const QPointF& at)
{
    const QString brief = shortForm(title);
    const std::pair<QString, double> candidates[] = { { title, 15 }, { brief, 15 }, { brief, 12.5 }, { brief, 10.5 } };
    QColor colour = Theme::text;
    colour.setAlphaF(colour.alphaF() * 0.9f);
    for (size_t k = 0; k < std::size(candidates); ++k) {
        const QFont font = MeterBridgeText::font(candidates[k].second, QFont::DemiBold);
        const double width = QFontMetricsF(font).boundingRect(QRectF(0, 0, 2000, 40), Qt::AlignLeft, candidates[k].first).width();
        if (width <= x1 - x0 + 6 || k + 1 == std::size(candidates)) {
            MeterBridgeText::draw(painter, candidates[k].first, at, MeterBridgeText::Anchor::centre, font, colour);
            return;
        }
    }
}

} // namespace MeterTitle
