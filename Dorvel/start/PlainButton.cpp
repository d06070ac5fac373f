/*
 * Paints a text button with an optional symbol and reports a size that fits both. The symbol is a
 * square as high as the text, so sizeHint() and paintEvent() must derive its width from the same
 * font metrics and gap.
 */
#include "start/PlainButton.h"

#include "look/Icons.h"
#include "start/StartupText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int symbolGap = 4;
}

PlainButton::PlainButton(const QString& symbol, double pixels, QColor colour, int padding, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(symbol)
    , colour_(colour)
    , padding_(padding)
{
    setFont(StartupText::sized(font(), pixels));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the focus from another widget.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlainButton::sizeHint() const
{
    const QFontMetricsF m(font());
    const double symbolW = symbol_.isEmpty() ? 0 : m.height() + symbolGap;
    // Text 60 wide and 17 high with a symbol and padding 3 gives 17 + 4 + 60 + 2 = 83 by 17 + 6 =
    // 23.
    return QSize(int(std::ceil(symbolW + m.horizontalAdvance(text()) + 2)), int(std::ceil(m.height())) + 2 * padding_);
}

void PlainButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = colour_;
    if (isDown() || hovered_)
        c = c.lighter(135);
    const QFontMetricsF m(font());
    double x = 0;
    if (!symbol_.isEmpty()) {
        const int s = int(std::round(m.height()));
        p.drawPixmap(QPointF(0, (height() - s) / 2.0), Icons::pixmap(symbol_, s, c, devicePixelRatioF()));
        x = s + symbolGap;
    }
    p.setPen(c);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void PlainButton::enterEvent(QEnterEvent* event)
{
    // Kept by hand for paintEvent(), with update() asking for the repaint in the new colour.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PlainButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
