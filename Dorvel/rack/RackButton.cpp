/*
 * Draws a button showing the current choice and supplies the click, menu and tooltip answers that
 * RackChoiceView asks for. The base class handles the input and the writing; value() from there
 * selects the name. paintEvent() reads the value under the tracker, whose callback schedules a
 * repaint, so a new value shows up without further calls.
 */
#include "rack/RackButton.h"

#include "controls/ControlFonts.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "rack/RackPaint.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>

RackButton::RackButton(MixerModel& m, QString address, FXParam param, QSizeF size, std::optional<double> fixed,
                       QWidget* parent)
    : RackChoiceView(m, std::move(address), std::move(param), fixed, parent), size_(size)
{
    resize(sizeHint());
}

QSize RackButton::sizeHint() const
{
    return QSize(int(std::ceil(size_.width())), int(std::ceil(size_.height())));
}

QStringList RackButton::names() const
{
    if (param().items)
        return *param().items;
    return { QStringLiteral("OFF"), QStringLiteral("ON") };
}

bool RackButton::lit() const
{
    return !param().isToggle() || value() != 0;
}

QString RackButton::label() const
{
    const QStringList n = names();
    const int v = value();
    // A value outside the list gets the fallback text. A value that has not arrived reads as 0 and
    // so shows the first name, not the fallback.
    return v >= 0 && v < n.size() ? n[v] : L10n::text(QStringLiteral("대기"));
}

std::optional<int> RackButton::clickValue() const
{
    const int n = std::max(int(names().size()), 1);
    // The second modulo handles negative values, since % keeps the sign in C++: with three items,
    // 2 wraps to 0 and -5 gives 2 rather than -1. At least one item is assumed, so the divisor is
    // not 0.
    return ((value() + 1) % n + n) % n;
}

QStringList RackButton::menuEntries() const
{
    return names();
}

QString RackButton::tooltipText() const
{
    const QStringList n = names();
    const int v = value();
    return param().title() + QStringLiteral(": ") + (v >= 0 && v < n.size() ? n[v] : QString());
}

void RackButton::face(QPainter& p, const QRectF& frame, const QString& label, bool glowing)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const LitKey::Glow& amber = LitKey::amber;
    p.setPen(Qt::NoPen);
    if (glowing) {
        // An elliptical light: a circle gradient stretched to the face.
        QRadialGradient light(QPointF(0, 0), 1.0);
        light.setColorAt(0, amber.light);
        light.setColorAt(0.4, amber.mid);
        light.setColorAt(0.8, amber.deep);
        light.setColorAt(1, amber.deep);
        // Points are scaled first and then moved, so the unit circle becomes an ellipse touching
        // the frame's edges. A 40 by 20 frame scales by 20 and 10; the corners lie outside the
        // ellipse and take the last colour. The 0.01 minimum keeps the transform invertible for an
        // empty frame.
        QTransform stretch;
        stretch.translate(frame.center().x(), frame.center().y());
        stretch.scale(std::max(frame.width() / 2, 0.01), std::max(frame.height() / 2, 0.01));
        QBrush brush(light);
        brush.setTransform(stretch);
        p.setBrush(brush);
    } else {
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
    }
    p.drawRoundedRect(frame, 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25f), 1));
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    // The font grows with the face up to a height of 20, where 0.55 * 20 reaches the cap of 11.
    const QFont font = ControlFonts::font(std::min(0.55 * frame.height(), 11.0), QFont::Bold);
    RackPaint::text(p, frame.adjusted(2, 0, -2, 0), label, font, 0.5, Qt::AlignHCenter,
                    glowing ? amber.ink : QColor(Qt::white), {});
    p.restore();
}

void RackButton::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    QPainter p(this);
    // Uses the exact size_, as the widget itself is rounded up to whole pixels.
    face(p, QRectF(QPointF(0, 0), size_), label(), glows());
}
