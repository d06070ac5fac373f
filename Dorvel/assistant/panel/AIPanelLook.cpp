/*
 * Supplies the panel's shared look: labels, buttons, the layout of a failure row, and text made
 * fit to show, cut to a limit or given places to break. The AIPanelLook functions keep no state;
 * each returns a new value or a widget owned by the parent it is given. AIIconButton and
 * AIBusyIndicator paint themselves from their own fields. Keyboard focus is drawn by hand, as a
 * ring over the finished button, and only when KeyboardFocus::reached() says so.
 */
#include "assistant/panel/AIPanelLook.h"

#include "controls/shared/BoundedTextEdit.h"

#include "controls/shared/FaceText.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "controls/KeyboardFocus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

QLabel* AIPanelLook::label(QWidget* parent, const QString& text, qreal size, QFont::Weight weight, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and text that looks like HTML would be rendered as
    // markup instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(FaceText::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
    return label;
}

QString AIPanelLook::shown(const QString& text)
{
    if (text.size() <= shownLimit)
        return text;
    // One place is kept for the ellipsis, so the result never exceeds `shownLimit`. Were the limit
    // 10, a 12-unit text would keep 9 units and the ellipsis, or 8 if the ninth were the first
    // half of a surrogate pair, which must not be left alone.
    qsizetype n = shownLimit - 1;
    if (text[n - 1].isHighSurrogate())
        --n;
    return text.left(n) + QChar(0x2026);
}

bool AIPanelLook::hasLongRun(const QString& text)
{
    return BoundedTextEdit::hasLongRun(text);
}

QString AIPanelLook::wrappable(const QString& text, int every)
{
    // Ordinary words (an address, a number with its unit) stay whole; a run
    // longer than `longRun` may break anywhere, so each of its lines fills
    // the column as ordinary text does.
    constexpr qsizetype longRun = 24;
    const QChar breakChance(0x200B);
    QString out;
    out.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        // A break chance already in the text ends a run just as a space does, so pieces short
        // enough already get no further ones.
        while (end < text.size() && !text[end].isSpace() && text[end] != breakChance)
            ++end;
        if (end - i > longRun) {
            qsizetype since = 0;
            for (qsizetype k = i; k < end; ++k) {
                // Never between the halves of a surrogate pair, nor before a
                // mark that belongs to the character before it.
                if (k > i && since >= every && !text[k].isLowSurrogate() && !text[k].isMark()) {
                    // With `every` at 10, a run of 30 plain letters gets a break before the 11th
                    // and the 21st, 32 units in all. Where a break isn't allowed the count keeps
                    // growing, so it falls at the next character that permits it.
                    out += breakChance;
                    since = 0;
                }
                out += text[k];
                ++since;
            }
        } else {
            out += QStringView(text).mid(i, end - i);
        }
        // The space or break chance that ended the run is copied as it is; at the end of the text
        // there is none, and `i` then passes the size and ends the loop.
        if (end < text.size())
            out += text[end];
        i = end + 1;
    }
    return out;
}

void AIPanelLook::failureLayout(QWidget* row, QLabel* text, std::initializer_list<QPushButton*> keys)
{
    // Installs the row's layout, so `row` must not have one yet.
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    text->setWordWrap(true);
    column->addWidget(text);
    // Hidden keys leave no empty row behind.
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    // The stretch comes first and pushes the keys to the right edge.
    line->addStretch(1);
    for (QPushButton* key : keys)
        line->addWidget(key);
    column->addLayout(line);
}

QPushButton* AIPanelLook::textButton(QWidget* parent, const QString& text, qreal size, QFont::Weight weight,
                                     const QColor& colour)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(FaceText::font(size, weight));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 0; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(colour.name(QColor::HexArgb), Theme::faint.name(QColor::HexArgb)));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

namespace {
// A small key of the panel: reached by Tab (never held from a click), it
// shows its ring round the plate its style draws.
class SmallKey final : public QPushButton {
public:
    SmallKey(const QString& text, bool prominent, QWidget* parent)
        : QPushButton(text, parent), prominent_(prominent)
    {
        // Tab only, so a click on the key leaves the focus where it was, for instance in a text
        // field.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The plate is painted first; the ring would be covered by it otherwise.
        QPushButton::paintEvent(event);
        if (!KeyboardFocus::reached(this))
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        FaceText::focusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 5, prominent_);
    }

private:
    bool prominent_;
};
} // namespace

QPushButton* AIPanelLook::smallButton(QWidget* parent, const QString& text, bool prominent)
{
    auto* button = new SmallKey(text, prominent, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(FaceText::font(11, QFont::Medium));
    const QColor fill = prominent ? Theme::accent : Theme::raised;
    const QColor ink = prominent ? Theme::bg : Theme::text;
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 5px; background: %2; color: %3;"
                                         " padding: 1px 8px; }")
                              .arg(Theme::edge.name(QColor::HexArgb), fill.name(QColor::HexArgb), ink.name(QColor::HexArgb)));
    button->setFixedHeight(20);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

AIIconButton::AIIconButton(const QString& symbol, int symbolSize, const QColor& colour, QSize frame, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), symbolSize_(symbolSize), colour_(colour), frame_(frame)
{
    setFixedSize(frame);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void AIIconButton::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void AIIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? (isDown() ? 0.7 : 1.0) : 0.35);
    // A fully transparent circle colour means no circle.
    if (circle_.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(circle_);
        const qreal side = std::min(width(), height());
        p.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
    const qreal ratio = devicePixelRatioF();
    const QPixmap art = Icons::pixmap(symbol_, symbolSize_, colour_, ratio);
    const QRectF target((width() - symbolSize_) / 2.0, (height() - symbolSize_) / 2.0, symbolSize_, symbolSize_);
    // The source is the pixmap's whole area in its own pixels and the target is in widget units,
    // so the symbol keeps its size at any screen scale. A 12-unit symbol in a 24 by 24 frame lands
    // at (6, 6).
    p.drawPixmap(target, art, QRectF(art.rect()));
    if (KeyboardFocus::reached(this)) {
        // Undoes the dimming of a pressed button, so the ring keeps its full strength.
        p.setOpacity(1.0);
        const qreal side = std::min(width(), height());
        FaceText::focusRing(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), side / 2);
    }
}

AIBusyIndicator::AIBusyIndicator(int side, QWidget* parent) : QWidget(parent), side_(side)
{
    setFixedSize(side, side);
}

void AIBusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const qreal r = side_ / 2.0 - 1;
    for (int k = 0; k < 8; ++k) {
        QColor ink = Theme::text;
        // Spoke `step_` is the faintest, at 0.2, and the one before it the brightest, at 0.2 + 0.8
        // * 7 / 8 = 0.9. With `step_` 3, spoke 2 gives (2 + 8 - 3) % 8 = 7. Adding 8 keeps the
        // remainder from going negative when `k` is below `step_`.
        ink.setAlphaF(0.2f + 0.8f * float((k + 8 - step_) % 8) / 8.0f);
        p.setPen(QPen(ink, std::max(1.2, side_ / 9.0), Qt::SolidLine, Qt::RoundCap));
        p.save();
        p.translate(c);
        p.rotate(k * 45.0);
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r));
        p.restore();
    }
}

void AIBusyIndicator::showEvent(QShowEvent*)
{
    // A show event can come again without a hide between; the test keeps a second timer from
    // starting, whose id would replace the first and leave that one running. Eight steps of 100 ms
    // make a turn of 0.8 s.
    if (!timer_)
        timer_ = startTimer(100);
}

void AIBusyIndicator::hideEvent(QHideEvent*)
{
    if (timer_)
        killTimer(timer_);
    // Zero stands for no timer, which lets the next show start one; a hidden indicator causes no
    // wake-ups.
    timer_ = 0;
}

void AIBusyIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_)
        return;
    step_ = (step_ + 1) % 8;
    update();
}

