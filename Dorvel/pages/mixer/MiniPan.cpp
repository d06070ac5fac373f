/*
 * Shows a pan value as a bow tie with a knob, and tells drags, single clicks and double clicks
 * apart. Painting copies the value and tooltip inside an observation scope, and the static helpers
 * turn the value into shapes. A single click opens its target only after the double-click
 * interval, because a second click or a drag may still follow. clickWaiting_ and waitForSecond_
 * carry that pending click between tapped(), dragChanged() and settleClick().
 */
#include "pages/mixer/MiniPan.h"

#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/mixer/OverviewRows.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QColor panGrey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// The middle that the wedges, the line and the fill share, on a half point so the line stays
// sharp: 40.5 for a width of 80.
double panCentreX(double w)
{
    return std::round(w / 2) + 0.5;
}

} // namespace

MiniPan::MiniPan(MixerModel& model, QString address, std::function<void()> go, QWidget* parent)
    : ValueDrag(model, Feel { .axis = Qt::Horizontal, .fine = 1, .reanchor = false }, parent),
      address_(std::move(address)), go_(std::move(go))
{
    waitForSecond_.setSingleShot(true);
    connect(&waitForSecond_, &QTimer::timeout, this, &MiniPan::settleClick);
}

// 0.25 gives "Pan L50", and 0.502 rounds to 0 and reads "Pan C". A non-finite value counts as 0
// and reads "Pan L100".
QString MiniPan::panText(double value)
{
    const double v = std::isfinite(value) ? value : 0.0;
    const long long n = std::llround((v - 0.5) * 200);
    if (n == 0)
        return QStringLiteral("Pan C");
    if (n < 0)
        return QStringLiteral("Pan L") + QString::number(-n);
    return QStringLiteral("Pan R") + QString::number(n);
}

QString MiniPan::tip()
{
    return panText(valueOf(address_)) + L10n::text(QStringLiteral(" — 끌기 · 스크롤, 두 번 = 가운데"));
}

// Each wedge is h - 8 tall at its outer side and narrows to 2 at the middle. The path is both the
// grey ground and the clip for the coloured fill.
QPainterPath MiniPan::wedges(double w, double h)
{
    const double cx = panCentreX(w);
    QPainterPath path;
    path.moveTo(4, 4);
    path.lineTo(cx, h / 2 - 1);
    path.lineTo(cx, h / 2 + 1);
    path.lineTo(4, h - 4);
    path.closeSubpath();
    path.moveTo(w - 4, 4);
    path.lineTo(cx, h / 2 - 1);
    path.lineTo(cx, h / 2 + 1);
    path.lineTo(w - 4, h - 4);
    path.closeSubpath();
    return path;
}

// The inset of 4 matches the wedges' outer sides, so for a width of 80 the knob travels from 4 to
// 76.
double MiniPan::knobX(double value, double w)
{
    const double p = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    return (w - 8) * p + 4;
}

std::optional<QRectF> MiniPan::deflection(double value, double w, double h)
{
    const double x = knobX(value, w);
    const double cx = panCentreX(w);
    // At 0.5 the knob and the rounded middle can lie up to 1 apart, which must not show as a
    // deflection. For a width of 80, 0.75 puts the knob at 58 and the fill runs from 40.5 to
    // there.
    if (std::abs(x - cx) <= 1)
        return std::nullopt;
    return QRectF(std::min(x, cx), 0, std::abs(x - cx), h);
}

void MiniPan::paintEvent(QPaintEvent*)
{
    bool isKnown = false;
    double v = 0;
    QString text;
    {
        ObservationScope scope(tracker());
        isKnown = known(address_);
        v = valueOf(address_);
        text = tip();
    }
    if (toolTip() != text)
        setToolTip(text);
    const double w = width();
    const double h = height();
    const double cx = panCentreX(w);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(0, 0, w, h), 3, 3);
    p.fillPath(back, panGrey(0.07));
    const QPainterPath tie = wedges(w, h);
    p.fillPath(tie, panGrey(0.17));
    p.setPen(QPen(panGrey(0.42), 1));
    p.drawLine(QPointF(cx, 3), QPointF(cx, h - 3));
    // An unknown value draws neither fill nor knob, so the bare ground cannot be taken for a pan
    // position.
    if (isKnown) {
        if (const std::optional<QRectF> fill = deflection(v, w, h)) {
            // Saved and restored so that the clip to the wedges ends before the knob and border
            // are drawn.
            p.save();
            p.setClipPath(tie);
            QColor accent = Theme::accent;
            accent.setAlphaF(0.85f);
            p.fillRect(*fill, accent);
            p.restore();
        }
        const double x = knobX(v, w);
        QPainterPath knob;
        knob.addRoundedRect(QRectF(x - 1, 3, 2, h - 6), 1, 1);
        p.fillPath(knob, panGrey(0.95));
    }
    QPainterPath edge;
    edge.addRoundedRect(QRectF(0, 0, w, h).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(QPen(OverviewColors::cellStroke, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

std::optional<QString> MiniPan::dragAddress() const
{
    if (!known(address_))
        return std::nullopt;
    return address_;
}

void MiniPan::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    // A drag is no click: nothing waits to leave the page.
    clickWaiting_ = false;
    waitForSecond_.stop();
    ValueDrag::dragChanged(translation, modifiers);
}

void MiniPan::tapped(int clickCount)
{
    // The first click of a double click has already started the wait, so it is cancelled here
    // before the base class takes over.
    if (clickCount >= 2) {
        clickWaiting_ = false;
        waitForSecond_.stop();
        ValueDrag::tapped(clickCount);
        return;
    }
    clickWaiting_ = true;
    waitForSecond_.start(std::max(QApplication::doubleClickInterval(), 1));
}

void MiniPan::settleClick()
{
    waitForSecond_.stop();
    // Reads and clears the flag in one step, before go_ runs, so one click opens the target at
    // most once.
    if (!std::exchange(clickWaiting_, false))
        return;
    if (go_)
        go_();
}
