/*
 * Paints a dot with a label whose lit state is the class's own on_ flag, separate from Qt's
 * checked state. A click does not change the flag; the owner has to call setOn(), which schedules
 * a repaint, and paintEvent() then picks the colours and the label's weight from it.
 */
#include "pages/dynamics/Radio.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/RowBands.h"
#include "look/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double radioSpacing = 7;
}

Radio::Radio(const QString& label, const QColor& tint, double dot, double size, QWidget* parent)
    : QAbstractButton(parent), tint_(tint), dot_(dot), size_(size)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void Radio::setOn(bool on)
{
    if (on_ == on)
        return;
    on_ = on;
    update();
}

QFont Radio::labelFont() const
{
    return ControlFonts::font(size_, on_ ? QFont::DemiBold : QFont::Medium, false);
}

QSize Radio::sizeHint() const
{
    // Measured in the wider (semibold) face so lighting a radio never clips it.
    const QFontMetricsF fm(ControlFonts::font(size_, QFont::DemiBold, false));
    return QSize(int(std::ceil(dot_ + radioSpacing + fm.horizontalAdvance(text()))) + 1,
                 int(std::ceil(std::max(dot_, fm.height()))));
}

void Radio::changeEvent(QEvent* event)
{
    // paintEvent() draws a disabled radio at half opacity, so a change of the enabled state has to
    // redraw it.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void Radio::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    const double mid = height() / 2.0;
    const QRectF dot(0, mid - dot_ / 2, dot_, dot_);
    QColor fill = tint_;
    fill.setAlphaF(0.16f);
    // A dot has many edge pixels to a row: small bands.
    constexpr int dotRows = 8;
    p.setPen(Qt::NoPen);
    p.setBrush(on_ ? fill : Theme::well);
    RowBands::paint(p, dot, [&] { p.drawEllipse(dot); }, dotRows);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(on_ ? tint_ : QColor::fromRgbF(1, 1, 1, 0.55f), 1.4));
    // Half of the 1.4 wide pen falls outside the path, so moving the ellipse in by 0.7 keeps the
    // ring within the dot's rectangle.
    RowBands::paint(p, dot, [&] { p.drawEllipse(dot.adjusted(0.7, 0.7, -0.7, -0.7)); }, dotRows);
    if (on_) {
        // Taking 0.26 off both sides leaves 0.48 of the diameter: a dot of 16 gets a core 7.68
        // wide.
        const double inset = 0.26 * dot_;
        p.setPen(Qt::NoPen);
        p.setBrush(tint_);
        RowBands::paint(p, dot, [&] { p.drawEllipse(dot.adjusted(inset, inset, -inset, -inset)); }, dotRows);
    }
    p.setFont(labelFont());
    p.setPen(on_ ? Theme::text : QColor::fromRgbF(1, 1, 1, 0.75f));
    const double x = dot_ + radioSpacing;
    p.drawText(QRectF(x, 0, std::max(0.0, width() - x), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text());
}
