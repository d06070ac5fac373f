/*
 * Paints a rounded card with a symbol over one line of text, the pair centred as a single stack.
 * The size hint asks for room for the whole message, while the minimum covers the symbol alone, so
 * a layout may squeeze the card and painting then shortens the text. Both measure with
 * messageFont(), which keeps the hint true to what is drawn.
 */
#include "controls/NotHere.h"

#include "look/Icons.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double margin = 12;     // card inset
constexpr double symbolSize = 28; // the slashed circle, as a 28-point glyph
constexpr double spacing = 8;

QFont messageFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}
} // namespace

NotHere::NotHere(const QString& text, QWidget* parent)
    : QWidget(parent)
    , text_(text)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The message is painted, not held in a child label, so assistive tools get it from here, in
    // full even when the drawn text is cut.
    setAccessibleName(text);
}

QSize NotHere::sizeHint() const
{
    const QFontMetricsF metrics(messageFont(font()));
    const double w = std::max(symbolSize, metrics.horizontalAdvance(text_)) + 2 * margin + 16;
    const double h = symbolSize + spacing + metrics.height() + 2 * margin + 16;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize NotHere::minimumSizeHint() const
{
    return QSize(int(2 * margin + symbolSize), int(2 * margin + symbolSize));
}

void NotHere::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The card: panel fill, a one-point edge, corner radius 10.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::edge, 1));
    p.setBrush(Theme::panel);
    p.drawRoundedRect(card, 10, 10);

    const QRectF inner = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const QFont font = messageFont(this->font());
    const QFontMetricsF metrics(font);
    const double textH = metrics.height();
    const double stackH = symbolSize + spacing + textH;
    // With the inner centre at y = 100 and text 16 high, the stack is 28 + 8 + 16 = 52, so the
    // symbol starts at 74 and the text at 110.
    const double top = inner.center().y() - stackH / 2;

    // The slashed circle, white at 45 %.
    QColor symbol = Qt::white;
    symbol.setAlphaF(0.45f);
    const QPixmap glyph = Icons::pixmap(QStringLiteral("slash.circle"), int(symbolSize), symbol, devicePixelRatioF());
    p.drawPixmap(QPointF(inner.center().x() - symbolSize / 2, top), glyph);

    QColor ink = Qt::white;
    ink.setAlphaF(0.7f);
    p.setPen(ink);
    p.setFont(font);
    const QRectF textRect(inner.left(), top + symbolSize + spacing, inner.width(), textH);
    const QString shown = metrics.elidedText(text_, Qt::ElideRight, inner.width());
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
}
