/*
 * Two buttons of the EQ page whose look is pulled from callbacks rather than pushed in. Each reads
 * its callbacks inside an ObservationScope, so a change in an observed value calls the tracker
 * back. The lamp key reads afresh while painting; the check box reads into a cached state and
 * paints from that. Clicks run the action, if one is set.
 */
#include "pages/eq/EQControls.h"

#include "controls/ControlFonts.h"
#include "controls/shared/PlainTip.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

EQKey::EQKey(const QString& title, std::function<bool()> lit, const QColor& color, std::function<bool()> known,
             std::function<void()> action, QWidget* parent)
    : GraphLampKey(title, std::move(lit), color, 24, 12, parent)
    , known_(std::move(known))
    , action_(std::move(action))
    , tracker_(this, [this] { update(); })
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

void EQKey::setKnown(std::function<bool()> known)
{
    known_ = std::move(known);
    // Only a paint calls the new function, and that paint is also what puts its reads under
    // observation.
    update();
}

void EQKey::setHelp(std::function<QString()> help)
{
    help_ = std::move(help);
    update();
}

void EQKey::paintEvent(QPaintEvent* event)
{
    {
        // The scope closes before the base class paints, so it covers just the reads made here.
        ObservationScope scope(tracker_);
        setFaceOpacity(!known_ || known_() ? 1.0 : 0.45);
        if (help_)
            setToolTip(PlainTip::of(help_()));
    }
    GraphLampKey::paintEvent(event);
}

EQCheck::EQCheck(const QString& title, std::function<State()> read, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), read_(std::move(read)), action_(std::move(action)), tracker_(this, [this] { sync(); })
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(18);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
    // The first read fills the state and starts the observation; later reads come from the
    // tracker's callback.
    sync();
}

EQCheck::State EQCheck::state() const
{
    return shown_;
}

void EQCheck::sync()
{
    {
        ObservationScope scope(tracker_);
        // Without a reader the box is unticked but enabled.
        shown_ = read_ ? read_() : State {};
    }
    setEnabled(shown_.enabled);
    setToolTip(PlainTip::of(shown_.help));
    update();
}

QSize EQCheck::sizeHint() const
{
    const QFontMetricsF fm(ControlFonts::font(12, QFont::Medium));
    // Box, gap, title and 2 spare, rounded up: a title 40.3 wide gives 61.
    return { int(std::ceil(14 + 4 + fm.horizontalAdvance(text()) + 2)), 18 };
}

void EQCheck::paintEvent(QPaintEvent*)
{
    const QColor tint = shown_.warn ? Theme::band[3] : Theme::accent;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(shown_.enabled ? 1 : 0.45);
    // The half-point inset lets the 1-wide outline fill whole points: at height 18 the box starts
    // at 2.5 and its outline spans 2 to 16.
    const QRectF box(0.5, (height() - 14) / 2.0 + 0.5, 13, 13);
    p.setPen(QPen(shown_.checked ? tint : QColor::fromRgbF(1, 1, 1, 0.6f), 1));
    p.setBrush(shown_.checked ? QBrush(tint) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(box, 3, 3);
    if (shown_.checked) {
        const QPixmap mark = Icons::pixmap(QStringLiteral("checkmark"), 10, QColor::fromRgbF(0, 0, 0, 0.85f), devicePixelRatioF());
        p.drawPixmap(QPointF(box.center().x() - 5, box.center().y() - 5), mark);
    }
    QColor ink = Theme::text;
    ink.setAlphaF(0.85f);
    p.setPen(shown_.warn ? tint : ink);
    p.setFont(ControlFonts::font(12, QFont::Medium));
    p.drawText(QRectF(18, 0, width() - 18, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
