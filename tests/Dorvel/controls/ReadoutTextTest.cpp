// Minus infinity in a readout ("-oo") must never read as a level ("-00"):
// at every readout size the letters stand well under the digits' height
// and are lighter than them.
#include "controls/ControlFonts.h"
#include "controls/ReadoutText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The rows holding ink of a text drawn by ReadoutText.
int inkRows(const QString& text, const QFont& digits)
{
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::white);
    ReadoutText::draw(p, QRectF(0, 0, 120, 40), text, digits);
    p.end();
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 96) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(ReadoutText, MinusInfinityNeverReadsAsZeros)
{
    for (const double size : { 11.5, 12.0, 13.0, 15.0 }) {
        SCOPED_TRACE(size);
        const QFont digits = ControlFonts::font(size, QFont::DemiBold, true);
        const QFont letters = ReadoutText::letterFont(digits);
        EXPECT_LT(letters.weight(), digits.weight());
        const double o = QFontMetricsF(letters).tightBoundingRect(QStringLiteral("o")).height();
        const double zero = QFontMetricsF(digits).tightBoundingRect(QStringLiteral("0")).height();
        EXPECT_LE(o, 0.7 * zero);
        // Drawn, the letters stand lower than the zeros of a level.
        EXPECT_LT(inkRows(QStringLiteral("oo"), digits), inkRows(QStringLiteral("00"), digits));
        // Other text keeps one face: an o inside a word is no mark.
        EXPECT_DOUBLE_EQ(ReadoutText::width(QStringLiteral("Voice"), digits),
                         QFontMetricsF(digits).horizontalAdvance(QStringLiteral("Voice")));
    }
}

} // namespace
