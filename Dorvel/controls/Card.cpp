#include "controls/Card.h"

#include "controls/canvas/RowBands.h"
#include "look/Theme.h"
#include "look/LayoutMarks.h"

#include <QChildEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// One corner of a continuous rounded rectangle, in the frame of the top
// right corner (x grows inward from the right edge, y down from the top):
// the control points of the three curves that replace a circular arc.
struct CardCorner {
    static constexpr qreal reach = 1.52866483;
};

// Rows at the top and at the bottom of a card that its corners reach into
// (a row more keeps the last of their antialiased pixels out); between them
// the plate and its border are straight.
int cornerRows()
{
    return int(std::ceil(CardCorner::reach * Card::radius)) + 1;
}

// The border as its own child above the content: children paint over their
// parent, so a border painted by the card itself would vanish under content
// that reaches the edge.
class CardBorder final : public QWidget {
public:
    explicit CardBorder(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::edge, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Inset by half the line so the whole line lies inside the plate.
        const QPainterPath outline = Card::plate(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Card::radius - 0.5);
        RowBands::paintByRows(p, rect(), cornerRows(), [&](const QRect& middle) { RowBands::sideColumns(p, middle, Theme::edge); },
                              [&] { RowBands::drawPath(p, outline); });
    }
};

} // namespace

Card::Card(int margin, QWidget* parent) : QWidget(parent)
{
    LayoutMarks::markUnit(this);
    column_ = new QVBoxLayout(this);
    border_ = new CardBorder(this);
    column_->setContentsMargins(margin, margin, margin, margin);
}

QPainterPath Card::plate(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0)
        return path;
    // The smoothed corner reaches about 1.53 radii along each edge; a card
    // too small for that gets proportionally smaller corners.
    const qreal r = std::max<qreal>(0, std::min(radius, std::min(rect.width(), rect.height()) / 2 / CardCorner::reach));
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    const qreal l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    const qreal e = CardCorner::reach * r;
    // Each corner: three cubic curves (values reproduce the smoothed shape
    // of the platform look this card follows).
    const auto corner = [&](QPointF origin, QPointF along, QPointF down) {
        const auto at = [&](qreal u, qreal v) { return origin + along * (-u * r) + down * (v * r); };
        path.cubicTo(at(1.08849323, 0), at(0.86840689, 0), at(0.66993427, 0.06549600));
        path.cubicTo(at(0.37282392, 0.16906013), at(0.16906013, 0.37282392), at(0.06549600, 0.66993427));
        path.cubicTo(at(0, 0.86840689), at(0, 1.08849323), at(0, 1.52866471));
    };
    path.moveTo(l + e, t);
    path.lineTo(rt - e, t);
    corner(QPointF(rt, t), QPointF(1, 0), QPointF(0, 1));
    path.lineTo(rt, b - e);
    corner(QPointF(rt, b), QPointF(0, 1), QPointF(-1, 0));
    path.lineTo(l + e, b);
    corner(QPointF(l, b), QPointF(-1, 0), QPointF(0, -1));
    path.lineTo(l, t + e);
    corner(QPointF(l, t), QPointF(0, -1), QPointF(1, 0));
    path.closeSubpath();
    return path;
}

QWidget* Card::divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::edge);
    line->setPalette(palette);
    return line;
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = plate(QRectF(rect()));
    RowBands::paintByRows(p, rect(), cornerRows(), [&](const QRect& middle) { p.fillRect(middle, Theme::panel); },
                          [&] { RowBands::fillPath(p, shape, Theme::panel); });
}

void Card::resizeEvent(QResizeEvent* event)
{
    border_->setGeometry(rect());
    border_->raise();
    QWidget::resizeEvent(event);
}

bool Card::event(QEvent* event)
{
    // Content added later stacks above the border unless the border rises.
    if (event->type() == QEvent::ChildAdded && border_ && static_cast<QChildEvent*>(event)->child() != border_)
        border_->raise();
    return QWidget::event(event);
}
