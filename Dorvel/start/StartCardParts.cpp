/*
 * Draws the small widgets of the connection card: a spinner, a round status badge, a thin progress
 * line, the waiting placeholder and the clickable row of a console that answered. They are
 * passive: the owner pushes state in through setters, and the badge, progress line and row repaint
 * only when a value really changed. The badge and the placeholder each embed a spinner, whose
 * timer follows its own visibility, so showing or hiding a parent is enough to start or stop it.
 * The row paints all of its text itself, laying out the right side first and fitting the name and
 * model into the rest.
 */
#include "start/StartCardParts.h"

#include "look/Icons.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "start/StartupText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace StartCardParts {

namespace {
constexpr int spinnerTicks = 8;
// Eight steps of 100 ms make a full turn in 0.8 seconds.
constexpr int spinnerStepMs = 100;
} // namespace

// ---- Spinner -------------------------------------------------------------------

Spinner::Spinner(int size, QColor colour, QWidget* parent)
    : QWidget(parent)
    , size_(size)
    , colour_(colour)
    , timer_(new QTimer(this))
{
    setFixedSize(size, size);
    // Mouse events pass through to the widget beneath, so the spinner never takes a click or hover
    // from its parent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setInterval(spinnerStepMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spinnerTicks;
        update();
    });
}

// The timer runs only between show and hide, so a hidden spinner causes no wakeups. The step is
// kept, and the animation resumes where it stopped.
void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_->start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    timer_->stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double outer = size_ / 2.0 - 0.5;
    // For size 20 the ticks run between radii of 4.75 and 9.5 with a 2 px pen; for size 12 the pen
    // is 1.2 px, which is also the lower bound.
    const double inner = outer * 0.5;
    const double pen = std::max(1.2, size_ / 10.0);
    for (int k = 0; k < spinnerTicks; ++k) {
        // The tick at the current step is the brightest; the others fade behind it.
        const int age = (step_ - k + spinnerTicks) % spinnerTicks;
        QColor col = colour_;
        // Opacity falls evenly from the full colour at age 0 to a fifth of it at age 7. At step 2,
        // tick 2 has age 0, tick 1 has age 1 and tick 3 has age 7. Adding spinnerTicks before the
        // remainder keeps the age from going negative.
        col.setAlphaF(float(colour_.alphaF() * (1.0 - 0.8 * age / double(spinnerTicks - 1))));
        p.setPen(QPen(col, pen, Qt::SolidLine, Qt::RoundCap));
        // The quarter turn taken off puts tick 0 at twelve o'clock. As y grows downwards, rising k
        // runs clockwise.
        const double a = 2 * M_PI * k / spinnerTicks - M_PI / 2;
        // The outer end stops half a pen width short because the round cap adds that much again.
        p.drawLine(c + QPointF(std::cos(a) * inner, std::sin(a) * inner),
                   c + QPointF(std::cos(a) * (outer - pen / 2), std::sin(a) * (outer - pen / 2)));
    }
}

// ---- Badge ---------------------------------------------------------------------

Badge::Badge(QWidget* parent)
    : QWidget(parent)
    , tone_(Theme::on)
    , spinner_(new Spinner(20, Theme::dim, this))
{
    setFixedSize(diameter, diameter);
    // Both sizes are fixed, so centring the spinner once is enough.
    spinner_->move((diameter - spinner_->width()) / 2, (diameter - spinner_->height()) / 2);
}

// An empty symbol means "busy": the spinner is shown instead of an icon. Hiding the spinner for a
// real symbol also stops its timer through its hide event.
void Badge::show(const QColor& tone, const QString& symbol)
{
    if (tone == tone_ && symbol == symbol_)
        return;
    tone_ = tone;
    symbol_ = symbol;
    spinner_->setVisible(symbol.isEmpty());
    update();
}

bool Badge::spinning() const
{
    return symbol_.isEmpty();
}

void Badge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = tone_;
    fill.setAlphaF(0.14f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()));
    if (!symbol_.isEmpty()) {
        constexpr int s = 19;
        // The pixmap is requested at the screen's pixel ratio so the icon stays sharp on
        // high-density displays.
        p.drawPixmap(QPointF((width() - s) / 2.0, (height() - s) / 2.0),
                     Icons::pixmap(symbol_, s, tone_, devicePixelRatioF()));
    }
}

// ---- ProgressLine --------------------------------------------------------------

ProgressLine::ProgressLine(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startcard-progress"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(4);
}

// Limits the fraction to 0 to 1, so 1.7 becomes 1. Non-finite input becomes 0: clamping lets NaN
// through, and NaN never equals the stored value, so the early return would never apply.
void ProgressLine::setValue(double fraction)
{
    const double v = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (v == value_)
        return;
    value_ = v;
    update();
}

void ProgressLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const double radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::well);
    p.drawRoundedRect(r, radius, radius);
    if (value_ > 0) {
        p.setBrush(Theme::accent);
        // The filled part is at least as wide as it is high, so its round ends keep their shape.
        // On a 500 px line, 0.002 would be 1 px and is drawn as a 4 px dot; exactly 0 draws
        // nothing.
        p.drawRoundedRect(QRectF(r.left(), r.top(), std::max(r.height(), r.width() * value_), r.height()), radius,
                          radius);
    }
}

// ---- Placeholder ---------------------------------------------------------------

Placeholder::Placeholder(QWidget* parent)
    : QWidget(parent)
    , label_(StartupText::label(this, 12.5, QFont::Normal, Theme::faint))
{
    setObjectName(QStringLiteral("startcard-placeholder"));
    // As high as the row of the first console that answers, which takes its place.
    setMinimumHeight(FoundRow::rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    // Needs no further control, as the spinner starts and stops with the placeholder's visibility.
    row->addWidget(new Spinner(12, Theme::faint, this));
    row->addWidget(label_, 1);
}

void Placeholder::setText(const QString& text)
{
    label_->setText(text);
}

QString Placeholder::text() const
{
    return label_->text();
}

void Placeholder::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::well);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// ---- FoundRow ------------------------------------------------------------------

FoundRow::FoundRow(const MixerInfo& info, QWidget* parent)
    : QAbstractButton(parent)
    , info_(info)
{
    // The endpoint in the object name tells the rows apart when they are looked up by name.
    setObjectName(QStringLiteral("startcard-found ") + info.endpoint());
    setAccessibleName(info.name + QStringLiteral(", ") + info.model + QStringLiteral(", ") + info.ip);
    setCursor(Qt::PointingHandCursor);
    // The row can be reached with Tab, but a click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Sets everything about the row that can change after construction; the console's own data is
// fixed by the constructor. Equal values return early, so repeated refreshes cost no repaint.
void FoundRow::setState(bool current, bool last, const QString& lastTag, const QString& action)
{
    if (current == current_ && last == last_ && lastTag == lastTag_ && action == action_)
        return;
    current_ = current;
    last_ = last;
    lastTag_ = lastTag;
    action_ = action;
    update();
}

QSize FoundRow::sizeHint() const
{
    // The width is only a preference, since the row expands horizontally; the height matches the
    // fixed one.
    return QSize(400, rowHeight);
}

void FoundRow::paintEvent(QPaintEvent*)
{
    using StartupText::sized;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    // Pressed is tested before hover, because the pointer is normally over the row during a press.
    p.setBrush(isDown() ? Theme::raised.lighter(125) : underMouse() ? Theme::raised.lighter(112) : Theme::raised);
    p.drawRoundedRect(shape, 8, 8);
    QColor border = Theme::edge;
    if (current_) {
        border = Theme::accent;
        border.setAlphaF(0.5f);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(shape, 8, 8);

    const QRectF inner = QRectF(rect()).adjusted(12, 0, -12, 0);
    constexpr double gap = 10;
    constexpr double symbolBox = 18;
    constexpr double actionBox = 52;
    const qreal dpr = devicePixelRatioF();

    // Right side first: the action box, then the address before it.
    // The action word's box widens for a word longer than it (in English).
    const QFont actionFont = sized(font(), 12, QFont::Bold);
    // A 30 px word keeps the 52 px box; one of 60.3 px gets 61 + 4 = 65.
    const double actionW = std::max(actionBox, std::ceil(QFontMetricsF(actionFont).horizontalAdvance(action_)) + 4);
    p.setFont(actionFont);
    p.setPen(current_ ? Theme::dim : Theme::accent);
    const QRectF actionRect(inner.right() - actionW, inner.top(), actionW, inner.height());
    p.drawText(actionRect, Qt::AlignCenter | Qt::TextSingleLine, action_);
    const QFont ipFont = Theme::digitsFont(sized(font(), 12.5, QFont::Medium));
    const double ipW = QFontMetricsF(ipFont).horizontalAdvance(info_.ip);
    const double ipRight = actionRect.left() - gap;
    p.setFont(ipFont);
    p.setPen(Theme::dim);
    // The extra pixel keeps rounding of the measured width from cutting the text.
    p.drawText(QRectF(ipRight - ipW - 1, inner.top(), ipW + 1, inner.height()), Qt::AlignRight | Qt::AlignVCenter,
               info_.ip);

    // Left side: symbol, name, model, tag, within what the right side left.
    const double limit = ipRight - ipW - gap;
    constexpr int s = 16;
    p.drawPixmap(QPointF(inner.left() + (symbolBox - s) / 2.0, (height() - s) / 2.0),
                 Icons::pixmap(QStringLiteral("slider.vertical.3"), s, Theme::accent, dpr));
    double x = inner.left() + symbolBox + gap;

    const QFont nameFont = sized(font(), 14, QFont::DemiBold);
    const QFont modelFont = sized(font(), 12, QFont::Medium);
    const QFont tagFont = sized(font(), 10.5, QFont::Bold);
    const QFontMetricsF nameM(nameFont), modelM(modelFont), tagM(tagFont);
    // The tag's width includes its gap and is reserved up front, so a long name or model cannot
    // push the tag into the address.
    const double tagW = last_ ? tagM.horizontalAdvance(lastTag_) + gap : 0;
    const double modelW = modelM.horizontalAdvance(info_.model);
    const double room = std::max(0.0, limit - x - tagW);
    // The name gives way to the model only when both do not fit.
    const QString name = nameM.elidedText(info_.name, Qt::ElideRight, std::max(room - modelW - gap, room * 0.6));
    const double nameW = nameM.horizontalAdvance(name);
    p.setFont(nameFont);
    p.setPen(Theme::text);
    p.drawText(QRectF(x, inner.top(), nameW + 1, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    x += nameW + gap;
    // Measured from the width the name really took, so a short name leaves more for the model.
    // Clamped at 0 for very narrow rows.
    const double modelRoom = std::max(0.0, limit - tagW - x);
    const QString model = modelM.elidedText(info_.model, Qt::ElideRight, modelRoom);
    const double shownModelW = modelM.horizontalAdvance(model);
    p.setFont(modelFont);
    p.setPen(Theme::dim);
    p.drawText(QRectF(x, inner.top(), shownModelW + 1, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, model);
    // Without a model the tag follows the name directly, with one gap instead of two.
    x += (model.isEmpty() ? 0 : shownModelW + gap);
    if (last_) {
        p.setFont(tagFont);
        p.setPen(Theme::accent);
        p.drawText(QRectF(x, inner.top(), tagW, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, lastTag_);
    }
}

} // namespace StartCardParts
