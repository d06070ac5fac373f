#include "topbar/ConsoleGlyph.h"

#include "look/Icons.h"
#include "look/Theme.h"
#include "topbar/BarFonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace ConsoleGlyph {

Kind kind(const MixerProfile& profile, bool known)
{
    if (!known)
        return Kind::mixer;
    if (profile.model == QLatin1String("X32RACK"))
        return Kind::rack;
    if (profile.model == QLatin1String("X32CORE") || profile.model == QLatin1String("M32C"))
        return Kind::core;
    return profile.isX32() ? Kind::x32 : Kind::xr18;
}

QString title(const MixerProfile& profile, bool known)
{
    if (!known)
        return QStringLiteral("MIX");
    if (profile.model == QLatin1String("X32RACK"))
        return QStringLiteral("X32 R");
    if (profile.model == QLatin1String("X32CORE"))
        return QStringLiteral("CORE");
    return profile.model;
}

QColor stateColour(State state)
{
    switch (state) {
    case State::off:
        return Theme::faint;
    case State::working:
    case State::warning:
        return Theme::solo;
    case State::connected:
        return Theme::on;
    case State::lost:
        return Theme::mute;
    }
    return Theme::faint;
}

namespace {

const QColor body = QColor::fromRgbF(0.30f, 0.31f, 0.34f);
const QColor face = QColor::fromRgbF(0.17f, 0.175f, 0.19f);
const QColor detail = QColor::fromRgbF(0.78f, 0.80f, 0.84f);

// Fader slots with their caps across `area`.
void faders(QPainter& p, const QRectF& area, int count)
{
    const double step = area.width() / count;
    for (int k = 0; k < count; ++k) {
        const double x = area.left() + step * (k + 0.5);
        p.setPen(QPen(face.lighter(160), 0.8));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        const double cap = area.top() + area.height() * (0.25 + 0.5 * ((k * 37) % 5) / 4.0);
        p.setPen(Qt::NoPen);
        p.setBrush(detail);
        p.drawRect(QRectF(x - 1.1, cap - 0.8, 2.2, 1.6));
    }
}

// A row of knobs (small dots) across `area`.
void knobs(QPainter& p, const QRectF& area, int count, double radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(detail);
    const double step = area.width() / count;
    for (int k = 0; k < count; ++k)
        p.drawEllipse(QPointF(area.left() + step * (k + 0.5), area.center().y()), radius, radius);
}

void picture(QPainter& p, const QRectF& r, Kind kind)
{
    p.setPen(Qt::NoPen);
    switch (kind) {
    case Kind::mixer: {
        const int side = int(std::min(r.width(), r.height()));
        const QPixmap symbol = Icons::pixmap(QStringLiteral("slider.horizontal.3"), side, Theme::dim,
                                             p.device() ? p.device()->devicePixelRatioF() : 1.0);
        p.drawPixmap(QPointF(r.center().x() - side / 2.0, r.center().y() - side / 2.0), symbol);
        return;
    }
    case Kind::x32: {
        // A desk seen from the front: a sloped top over a low front edge.
        QPainterPath desk;
        desk.moveTo(r.left() + 3, r.top() + 3);
        desk.lineTo(r.right() - 3, r.top() + 3);
        desk.lineTo(r.right(), r.bottom() - 3);
        desk.lineTo(r.left(), r.bottom() - 3);
        desk.closeSubpath();
        p.setBrush(body);
        p.drawPath(desk);
        p.setBrush(face);
        p.drawRect(QRectF(r.left(), r.bottom() - 3, r.width(), 2.5));
        p.drawRoundedRect(QRectF(r.left() + 5, r.top() + 4.5, 7, 4), 0.8, 0.8); // the screen
        faders(p, QRectF(r.left() + 4, r.top() + 10, r.width() - 8, r.height() - 14), 8);
        knobs(p, QRectF(r.left() + 13, r.top() + 5.5, r.width() - 17, 2), 5, 0.9);
        return;
    }
    case Kind::rack:
    case Kind::core: {
        // A flat unit with rack ears (rack) or a slim box (core).
        const bool rack = kind == Kind::rack;
        const double h = rack ? 11 : 8;
        const QRectF unit(r.left() + (rack ? 2.5 : 4), r.center().y() - h / 2, r.width() - (rack ? 5 : 8), h);
        p.setBrush(body);
        p.drawRoundedRect(unit, 1.2, 1.2);
        if (rack) {
            p.drawRect(QRectF(r.left(), unit.top(), 3, h));
            p.drawRect(QRectF(r.right() - 3, unit.top(), 3, h));
            p.setBrush(face);
            p.drawRoundedRect(QRectF(unit.left() + 2.5, unit.top() + 2, 6, 4), 0.6, 0.6);
            knobs(p, QRectF(unit.left() + 10, unit.top() + 3, unit.width() - 12, 2), 5, 0.9);
            knobs(p, QRectF(unit.left() + 3, unit.bottom() - 3, unit.width() - 5, 1.5), 8, 0.6);
        } else {
            knobs(p, QRectF(unit.left() + 3, unit.center().y() - 1, unit.width() - 6, 2), 6, 0.8);
        }
        return;
    }
    case Kind::xr18: {
        // A stage box: a squat case with a panel of sockets.
        const QRectF unit(r.left() + 3, r.top() + 2, r.width() - 6, r.height() - 4);
        p.setBrush(body);
        p.drawRoundedRect(unit, 2, 2);
        p.setBrush(face);
        const QRectF panel = unit.adjusted(2, 2, -2, -2);
        p.drawRoundedRect(panel, 1, 1);
        knobs(p, QRectF(panel.left() + 1, panel.top() + 2.5, panel.width() - 2, 2), 6, 1.1);
        knobs(p, QRectF(panel.left() + 1, panel.bottom() - 4.5, panel.width() - 2, 2), 6, 1.1);
        return;
    }
    }
}

} // namespace

void paint(QPainter& p, const QRectF& frame, Kind kind, const QString& title, State state, bool showsTitle,
           const QFont& font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double stackH = showsTitle ? titledHeight : plainHeight;
    const double top = frame.center().y() - stackH / 2;
    const QRectF layer(frame.left(), top, frame.width(), showsTitle ? 30 : plainHeight);
    const QRectF art(layer.left(), layer.top(), layer.width(), 20);

    const double baseOpacity = p.opacity();
    p.setOpacity(baseOpacity * (state == State::off ? 0.48 : 1.0));
    picture(p, art, kind);
    p.setOpacity(baseOpacity);

    // The state light at the top right, with a glow unless off.
    const QColor colour = stateColour(state);
    const QRectF dot(layer.right() - 4.5 + 1, layer.top() - 1, 4.5, 4.5);
    if (state != State::off) {
        QRadialGradient g(dot.center(), 4.25);
        QColor c = colour;
        c.setAlphaF(0.6f);
        g.setColorAt(0, c);
        g.setColorAt(0.53, c);
        c.setAlphaF(0);
        g.setColorAt(1, c);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(dot.center(), 4.25, 4.25);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(dot);
    p.setPen(QPen(Theme::bg, 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(dot.adjusted(0.35, 0.35, -0.35, -0.35));

    if (showsTitle) {
        QFont caption = BarFonts::sized(font, 10.5, QFont::DemiBold);
        QFontMetricsF fm(caption);
        const QRectF box(frame.left() - 3, layer.bottom() + 3, frame.width() + 6, titledHeight - 33);
        const double natural = fm.horizontalAdvance(title);
        if (natural > box.width()) {
            caption = BarFonts::sized(font, 10.5 * std::max(0.8, box.width() / natural), QFont::DemiBold);
            fm = QFontMetricsF(caption);
        }
        p.setFont(caption);
        p.setPen(state == State::off ? Theme::faint : Theme::text);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(title, Qt::ElideRight, box.width()));
    }
    p.restore();
}

} // namespace ConsoleGlyph
