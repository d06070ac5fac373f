/*
 * Paints a tile of the choice card by hand and runs its action on a click. Texts arrive through
 * setTexts(), and paintEvent() draws the background, icons and wrapped texts from the stored
 * members. contentHeight() adds up the same vertical steps without drawing, so the two have to
 * change together.
 */
#include "start/StartupOption.h"

#include "look/Icons.h"
#include "look/Theme.h"
#include "start/StartupText.h"
#include "look/TestMark.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Shared by contentHeight() and paintEvent(); a spacing step added to one has to be added to the
// other.
constexpr double inset = 20;
constexpr double radius = 14;
constexpr int symbolSize = 21;
constexpr int chevronSize = 13;
constexpr double titleGap = 26;
constexpr double detailGap = 9;
constexpr double lineGap = 3;

} // namespace

StartupOption::StartupOption(QString symbol, QString title, QString detail, QString mark,
                             std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , action_(std::move(action))
{
    TestMark::set(this, { mark });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(tileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTexts(title, detail);
    // An empty action is allowed and makes the click do nothing; calling an empty std::function
    // would throw.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

// Unchanged texts return early, so a repeated refresh costs no repaint.
void StartupOption::setTexts(const QString& title, const QString& detail)
{
    if (title == title_ && detail == detail_)
        return;
    title_ = title;
    detail_ = detail;
    // The base class text is not what gets drawn: paintEvent() uses title_ and detail_.
    setText(title_);
    setAccessibleName(title_ + QStringLiteral(", ") + detail_);
    update();
}

QSize StartupOption::sizeHint() const
{
    return QSize(230, tileHeight);
}

QSize StartupOption::minimumSizeHint() const
{
    return QSize(120, tileHeight);
}

QFont StartupOption::titleFont() const
{
    return StartupText::sized(font(), 17, QFont::DemiBold);
}

QFont StartupOption::detailFont() const
{
    return StartupText::sized(font(), 14);
}

// The fixed parts take 20 + 21 + 26 + 9 + 20 = 96 pixels, which leaves 230 - 96 = 134 of the
// tile's height for the wrapped title and detail together.
int StartupOption::contentHeight() const
{
    const double w = width() - 2 * inset;
    return int(std::ceil(inset + symbolSize + titleGap + StartupText::wrappedHeight(title_, titleFont(), w)
                         + detailGap + StartupText::wrappedHeight(detail_, detailFont(), w, lineGap) + inset));
}

void StartupOption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays sharp and is
    // not cut off at the widget's edge.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Theme::raised;
    if (hovered_)
        fill.setAlphaF(0.85f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(shape, radius, radius);
    QColor stroke = Theme::edge;
    if (hovered_) {
        stroke = Theme::accent;
        stroke.setAlphaF(0.6f);
    }
    p.setPen(QPen(stroke, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(shape, radius, radius);

    const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal dpr = devicePixelRatioF();
    p.drawPixmap(QPointF(inner.left(), inner.top()), Icons::pixmap(symbol_, symbolSize, Theme::accent, dpr));
    // Centres the smaller chevron on the symbol's height: (21 - 13) / 2 moves it 4 pixels down.
    p.drawPixmap(QPointF(inner.right() - chevronSize, inner.top() + (symbolSize - chevronSize) / 2.0),
                 Icons::pixmap(QStringLiteral("chevron.right"), chevronSize, Theme::dim, dpr));

    // y runs down the tile by the height each text really took, so a title that wraps onto two
    // lines pushes the detail down.
    double y = inner.top() + symbolSize + titleGap;
    y += StartupText::drawWrapped(p, QRectF(inner.left(), y, inner.width(), inner.bottom() - y), title_, titleFont(),
                                  Theme::text);
    y += detailGap;
    StartupText::drawWrapped(p, QRectF(inner.left(), y, inner.width(), inner.bottom() - y), detail_, detailFont(),
                             Theme::dim, lineGap);
}

void StartupOption::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    // The hover look exists only in paintEvent(), so a change of the flag needs a repaint to show.
    update();
    QAbstractButton::enterEvent(event);
}

void StartupOption::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
