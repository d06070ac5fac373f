/*
 * Paints an on/off button whose state lives outside it. Each paint calls the stored getter through
 * isOn() within an observation scope and picks the icon, ink and frame tint from the answer; the
 * tracker's callback asks for the next paint. Clicking changes nothing here, so the owner has to
 * change what the getter returns or call setOn().
 */
#include "controls/shared/DorToggleFace.h"

#include "controls/shared/FaceText.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "controls/KeyboardFocus.h"

#include <QFocusEvent>
#include <QPainter>

#include <cmath>

namespace {

QColor accentAt(qreal opacity)
{
    QColor c = Theme::accent;
    c.setAlphaF(float(opacity));
    return c;
}

// Plain-button feedback: the face dims while pressed.
constexpr qreal pressedOpacity = 0.75;

} // namespace

DorToggleFace::DorToggleFace(const QString& title, std::function<bool()> on, qreal height, qreal fontSize,
                             bool compact, QWidget* parent)
    : QAbstractButton(parent), on_(std::move(on)), height_(height), fontSize_(fontSize), compact_(compact),
      tracker_(this, [this] { update(); })
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DorToggleFace::setOn(std::function<bool()> on)
{
    on_ = std::move(on);
    update();
}

void DorToggleFace::setOn(bool on)
{
    setOn(std::function<bool()>([on] { return on; }));
}

bool DorToggleFace::isOn() const
{
    // Without a getter the face reads as off; calling an empty std::function would throw.
    return on_ && on_();
}

QSize DorToggleFace::sizeHint() const
{
    const qreal margin = compact_ ? 4 : 8;
    qreal w = FaceText::width(FaceText::font(fontSize_, QFont::Medium), text());
    // Must match the advance in paintEvent, or the title gets squeezed: at font size 12 the icon
    // takes 11 and its gap 5, so with both margins the width is the text plus 32.
    if (!compact_)
        w += (fontSize_ - 1) + 5;
    return QSize(int(std::ceil(w + 2 * margin)), int(std::ceil(height_)));
}

void DorToggleFace::paintEvent(QPaintEvent*)
{
    bool on = false;
    {
        ObservationScope scope(tracker_);
        on = isOn();
    }
    QPainter p(this);
    if (isDown())
        p.setOpacity(pressedOpacity);
    const QRectF face(0, (height() - height_) / 2, width(), height_);
    FaceText::frame(p, face, radius, on ? accentAt(0.1) : Theme::panel, on ? accentAt(0.3) : Theme::edge);

    const qreal margin = compact_ ? 4 : 8;
    const QColor ink = on ? Theme::accent : Theme::dim;
    qreal x = face.left() + margin;
    if (!compact_) {
        const qreal size = fontSize_ - 1;
        // The source rectangle is in the pixmap's own pixels and the target in logical ones, so a
        // high-density pixmap still lands in a box of `size`.
        const QPixmap mark = Icons::pixmap(on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                           int(std::round(size)), ink, devicePixelRatioF());
        p.drawPixmap(QRectF(x, face.center().y() - size / 2, size, size), mark, QRectF(mark.rect()));
        x += size + 5;
    }
    FaceText::drawFitted(p, QRectF(x, face.top(), face.right() - margin - x, face.height()), text(),
                         FaceText::font(fontSize_, QFont::Medium), ink);
    if (KeyboardFocus::reached(this))
        FaceText::focusRing(p, face, radius);
}

