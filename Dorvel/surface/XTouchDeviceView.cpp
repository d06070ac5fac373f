/*
 * Draws a control surface scaled to the widget and turns pointer positions into the control under
 * them. Painting and hit-testing both start from pictureSize() and the XTouchPictureHit table, so
 * a change to the geometry must reach both. A press goes to the owner's callback, and the picked
 * control changes on screen once the owner calls setSelected(). Lit controls get an amber pixmap
 * from a cache shared by all views, laid over the plain body and under the rings and titles.
 */
#include "surface/XTouchDeviceView.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolTip>

#include <cmath>

namespace {

using Part = XTouchPicturePart;

// A soft glow: the shape drawn again, wider and fainter, a few times.
void glowPath(QPainter& p, const QPainterPath& path, const QColor& colour, double radius, double opacity)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    const int steps = 5;
    // Widest stroke first, so the brighter, narrower ones land on top. At i = 5 the pen is 2 *
    // radius wide with 0.044 of the opacity, at i = 1 it is 0.4 * radius wide with 0.22 of it.
    for (int i = steps; i >= 1; --i) {
        QColor c = colour;
        c.setAlphaF(opacity * 0.22 * (1.0 - double(i - 1) / steps));
        p.setPen(QPen(c, radius * 2 * i / steps, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.restore();
}

QPixmap drawLamp(const Part& part, QSizeF size, bool pressed, qreal dpr)
{
    const double S = size.width();
    const double T = size.height();
    // Transparent margin on each side that leaves the glow space to fade out. A 38-point control
    // at dpr 2 gets (38 + 16) * 2 = 108 pixels.
    const double room = 8;
    QPixmap pm(QSize(int(std::ceil((S + 2 * room) * dpr)), int(std::ceil((T + 2 * room) * dpr))));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle of the control, which is also the middle of the pixmap;
    // paintEvent() relies on that when it centres the lamp.
    p.translate(room + S / 2, room + T / 2);
    const QColor amber = XTouchSelectionLamp::amber;
    if (part.is(Part::Kind::knob)) {
        const double w = std::max(0.055 * S, 1.3);
        const double l = 0.135 * S;
        QPainterPath all;
        for (int k = 0; k < 13; ++k) {
            QTransform t;
            // Segments run from -135 to 12 * 22.5 - 135 = 135 degrees, with k = 6 at the top,
            // which leaves the gap at the bottom. Each is built upright above the origin and then
            // turned.
            t.rotate(k * 22.5 - 135);
            QPainterPath seg;
            seg.addRoundedRect(QRectF(-w / 2, -0.385 * S - l / 2, w, l), w / 2, w / 2);
            all.addPath(t.map(seg));
        }
        glowPath(p, all, amber, 0.1 * S, pressed ? 0.95 : 0.75);
        p.fillPath(all, amber);
    } else {
        // A pressed cap sits half a point lower.
        const QRectF r(-0.41 * S, -0.41 * T + (pressed ? 0.5 : 0), 0.82 * S, 0.82 * T);
        const double radius = std::max(0.08 * S, 1.0);
        QPainterPath cap;
        cap.addRoundedRect(r, radius, radius);
        glowPath(p, cap, amber, 3.5, pressed ? 0.8 : 0.5);
        QRadialGradient g(r.center(), 0.65 * S);
        g.setColorAt(0, QColor::fromRgbF(1.0, 0.95, 0.7));
        g.setColorAt(0.5, amber);
        g.setColorAt(1, QColor::fromRgbF(0.88, 0.43, 0.065));
        p.fillPath(cap, g);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.34), 0.6));
        p.drawPath(cap);
    }
    return pm;
}

} // namespace

QPixmap XTouchSelectionLamp::pixmap(const XTouchPicturePart& part, QSizeF size, bool pressed, qreal dpr)
{
    if (part.is(XTouchPicturePart::Kind::fader))
        return {};
    static QHash<QString, QPixmap> cache;
    const bool round = part.is(XTouchPicturePart::Kind::knob);
    // Buttons and layer keys share entries because only knob or not enters the key. Sizes and dpr
    // are rounded to two decimals, so tiny differences in layout reuse a lamp. Anything new that
    // changes the drawing must be added here, or a stale lamp is returned.
    const QString key = QString::number(int(round)) + QLatin1Char(':') + QString::number(size.width(), 'f', 2)
        + QLatin1Char('x') + QString::number(size.height(), 'f', 2) + QLatin1Char(':') + QString::number(int(pressed))
        + QLatin1Char(':') + QString::number(dpr, 'f', 2);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Resizing a view makes a new size at each step, so the cache is emptied once it holds
        // more than 64 lamps. This happens before the insert, which keeps the iterator valid.
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(key, drawLamp(part, size, pressed, dpr));
    }
    return *it;
}

XTouchDeviceView::XTouchDeviceView(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a mouse button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumWidth(200);
}

void XTouchDeviceView::setSelected(const XTouchPicturePart& part)
{
    if (selected_ == part)
        return;
    selected_ = part;
    update();
}

void XTouchDeviceView::setActiveLayer(int layer)
{
    if (activeLayer_ == layer)
        return;
    activeLayer_ = layer;
    update();
}

void XTouchDeviceView::setLabel(std::function<QString(const XTouchPicturePart&)> label)
{
    label_ = std::move(label);
    update();
}

void XTouchDeviceView::setSelect(std::function<void(const XTouchPicturePart&)> select) { select_ = std::move(select); }

bool XTouchDeviceView::lit(const XTouchPicturePart& part) const
{
    if (part.is(Part::Kind::fader))
        return false;
    // A layer key shows the layer being edited, not the pick: picking layer B lights its key only
    // once the owner calls setActiveLayer(1).
    if (part.is(Part::Kind::layer))
        return part.n == activeLayer_;
    return part == selected_;
}

// A view held narrower than it is offered draws at its largest width.
int XTouchDeviceView::heightForWidth(int width) const
{
    // Offered 500 with a maximum width of 400, it asks for 400 * 0.774, rounded to 310, and not
    // for 387.
    return int(std::lround(std::min(width, maximumWidth()) * XTouchPictureHit::aspect));
}

QSize XTouchDeviceView::sizeHint() const { return {500, heightForWidth(500)}; }

// The picture keeps its aspect, fitted into the widget from the top left.
QSizeF XTouchDeviceView::pictureSize() const
{
    // The tighter side decides: in a widget of 600 by 387 the height allows 387 / 0.774 = 500, so
    // the picture is 500 by 387 and the right 100 stay empty.
    const double w = std::min<double>(width(), height() / XTouchPictureHit::aspect);
    return {w, w * XTouchPictureHit::aspect};
}

void XTouchDeviceView::paintBody(QPainter& p, QSizeF size) const
{
    const double W = size.width();
    // Table positions are fractions of a square of side W, of which the view shows the middle
    // band. With W = 500 and a height of 387 the shift is 56.5, so y = 0.215 lands at 107.5 - 56.5
    // = 51. hotRect() does the same sum and must stay in step.
    const double shift = (W - size.height()) / 2;
    QPainterPath body;
    body.addRoundedRect(QRectF(QPointF(0, 0), size), 16, 16);
    p.fillPath(body, Theme::panel);
    p.setPen(QPen(Theme::edge, 1));
    p.drawPath(body);
    p.setPen(Theme::dim);
    p.setFont(ControlFonts::font(12, QFont::Bold));
    p.drawText(QRectF(0.36 * W - 100, 0.38 * size.height() - 10, 200, 20), Qt::AlignCenter,
               QStringLiteral("X-TOUCH COMPACT"));
    for (const XTouchPictureHit& hit : XTouchPictureHit::all()) {
        const QPointF c(W * hit.x, W * hit.y - shift);
        const QSizeF s = hit.drawnSize(W);
        p.setPen(QPen(Theme::edge, 1));
        switch (hit.part.kind) {
        case Part::Kind::knob:
            p.setBrush(Theme::raised);
            p.drawEllipse(c, s.width() * 0.36, s.height() * 0.36);
            p.setPen(QPen(Theme::dim, 1.5));
            p.drawLine(c, c - QPointF(0, s.height() * 0.3));
            break;
        case Part::Kind::fader:
            p.setBrush(Theme::well);
            p.drawRoundedRect(QRectF(c.x() - 2, c.y() - s.height() / 2, 4, s.height()), 2, 2);
            p.setBrush(Theme::raised);
            // The cap is drawn at a fixed spot below the middle of the track; it does not follow a
            // fader's position.
            p.drawRoundedRect(QRectF(c.x() - s.width() / 2, c.y() + s.height() * 0.15, s.width(), s.width() * 0.7), 2, 2);
            break;
        default:
            p.setBrush(Theme::raised);
            p.drawRoundedRect(QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()), 2, 2);
            break;
        }
    }
    // The painter is handed back with no brush, since paintEvent() goes on to draw its rings with
    // it and they would otherwise be filled and cover the controls.
    p.setBrush(Qt::NoBrush);
}

void XTouchDeviceView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = pictureSize();
    p.setClipRect(QRectF(QPointF(0, 0), size));
    paintBody(p, size);
    const double W = size.width();
    const double shift = (W - size.height()) / 2;
    for (const XTouchPictureHit& hit : XTouchPictureHit::all()) {
        const QRectF hot = hit.hotRect(size);
        const QPointF c(W * hit.x, W * hit.y - shift);
        if (lit(hit.part)) {
            const QPixmap lamp =
                XTouchSelectionLamp::pixmap(hit.part, hit.drawnSize(W), pressed_ == hit.part, devicePixelRatioF());
            // The pixmap's size in points includes the margin; its pixel size would put the lamp
            // off centre on a screen with dpr 2.
            const QSizeF ls = lamp.deviceIndependentSize();
            p.drawPixmap(QPointF(c.x() - ls.width() / 2, c.y() - ls.height() / 2), lamp);
        }
        double opacity = 0.25;
        // The pick is tested before the hover, so a picked control keeps its ring at 0.32 under
        // the pointer.
        if (hit.part == selected_)
            opacity = 0.32;
        else if (hovered_ == hit.part)
            opacity = 0.55;
        QColor ring = Theme::accent;
        ring.setAlphaF(opacity);
        p.setPen(QPen(ring, 1));
        // Moved in by half the pen's width, so that the line stays inside the hot spot.
        const QRectF inside = hot.adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = hit.part.is(Part::Kind::knob) ? inside.width() / 2 : 4;
        p.drawRoundedRect(inside, radius, radius);
        // Without a photograph each control shows its short title.
        const QString title = shortTitle(hit.part);
        if (title.isEmpty())
            continue;
        const bool knob = hit.part.is(Part::Kind::knob);
        QFont f = ControlFonts::font(knob ? 11 : 8);
        const double fits = QFontMetricsF(f).horizontalAdvance(title);
        // A long title shrinks in proportion, but not below size 4. With a hot spot 23 wide and a
        // title 40 wide, the size becomes 8 * 31 / 40 = 6.2.
        if (!knob && fits > hot.width() + 8)
            f = ControlFonts::font(std::max(4.0, 8 * (hot.width() + 8) / fits));
        p.setFont(f);
        p.setPen(Theme::dim);
        p.drawText(hot.adjusted(-6, 0, 6, 0), Qt::AlignCenter, title);
    }
}

QString XTouchDeviceView::shortTitle(const XTouchPicturePart& part)
{
    // Built from the part itself, never cut from its translated title: the
    // last letter of "마스터 페이더" is no name for the master fader.
    switch (part.kind) {
    // What is left after removing the translated word is the number. Both texts must therefore
    // translate to the same word, or the whole title stays.
    case Part::Kind::knob: return QString(part.title()).remove(L10n::text(QStringLiteral("노브 ")));
    case Part::Kind::fader:
        return part.n == 8 ? L10n::text(QStringLiteral("마스터")) : QString::number(part.n + 1);
    case Part::Kind::layer: return part.n == 0 ? QStringLiteral("A") : QStringLiteral("B");
    case Part::Kind::button: break;
    }
    // The buttons are too small for their long titles; their labels show in
    // the tool tip.
    return {};
}

void XTouchDeviceView::setHovered(std::optional<XTouchPicturePart> part)
{
    // Move events arrive for each small step of the pointer; the view repaints only when the part
    // under it changes.
    if (hovered_ == part)
        return;
    hovered_ = part;
    update();
}

void XTouchDeviceView::mousePressEvent(QMouseEvent* e)
{
    // The pick happens on the press, with whichever mouse button. A press beside the controls
    // clears pressed_ and calls nothing. The part is a local copy, so the callback may change the
    // view's state freely.
    const std::optional<Part> part = XTouchPictureHit::partAt(e->position(), pictureSize());
    pressed_ = part;
    update();
    if (part && select_)
        select_(*part);
}

void XTouchDeviceView::mouseReleaseEvent(QMouseEvent*)
{
    pressed_.reset();
    update();
}

void XTouchDeviceView::mouseMoveEvent(QMouseEvent* e)
{
    const std::optional<Part> part = XTouchPictureHit::partAt(e->position(), pictureSize());
    setHovered(part);
    if (part) {
        // Without a label callback the tool tip falls back to the part's own title.
        const QString text = label_ ? label_(*part) : part->title();
        setToolTip(text);
        setCursor(Qt::PointingHandCursor);
    } else {
        setToolTip(QString());
        unsetCursor();
    }
}

void XTouchDeviceView::leaveEvent(QEvent*)
{
    setHovered(std::nullopt);
    pressed_.reset();
    setToolTip(QString());
    // setHovered() returns early when nothing was hovered, so the cleared press needs its own
    // repaint.
    update();
}
