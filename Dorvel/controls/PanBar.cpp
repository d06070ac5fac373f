/*
 * Shows one model value, found by its address, as a bar filled from the centre, and edits it by
 * drag or double-click. Painting stores the value it drew in shown_, and a drag takes its start
 * from there. The first movement opens the gesture, later ones write through writeDrag(), and
 * dragEnded() closes it.
 */
#include "controls/PanBar.h"

#include "look/Theme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

PanBar::PanBar(MixerModel& model, QString address, QWidget* parent)
    : ValueControl(model, parent), address_(std::move(address))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
}

QString PanBar::panText(double value)
{
    // 0.25 gives L50 and 0.75 gives R50; 0.501 comes to 0.2, rounds to 0 and reads C.
    const double n = std::round((value - 0.5) * 200);
    if (n == 0 || std::isnan(n))
        return QStringLiteral("C");
    return (n < 0 ? QStringLiteral("L") : QStringLiteral("R")) + QString::number(int64_t(std::abs(n)));
}

QRectF PanBar::fillRect(double value, double w, double h)
{
    const double x = w * value;
    const double c = w / 2;
    const double span = std::abs(x - c);
    // At 0.5 in a bar 48 wide the span is 0, so the fill runs from 23 to 25 and stays visible.
    double left = std::min(x, c);
    if (span < 2)
        left -= 1;
    const double height = h - 4;
    return QRectF(left, (h - height) / 2, std::max(span, 2.0), height);
}

bool PanBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), panText(valueOf(address_)), this);
        return true;
    }
    return ValueControl::event(event);
}

void PanBar::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    shown_ = valueOf(address_);
    const double w = width();
    const double h = height();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(0, 0, w, h), h / 2, h / 2);
    p.setClipPath(capsule);
    p.fillPath(capsule, Theme::well);
    QColor fill = Theme::accent;
    fill.setAlphaF(0.85f);
    p.fillRect(fillRect(shown_, w, h), fill);
    p.fillRect(QRectF(w / 2, 0, 1, h), Theme::faint);
}

void PanBar::dragChanged(const QPointF& translation, Qt::KeyboardModifiers)
{
    // The start is fixed once per drag, and the translation counts from there: 12 points right in
    // a bar 48 wide takes 0.5 to 0.75.
    if (!start_) {
        beginGesture(address_);
        start_ = shown_;
    }
    const double w = width();
    if (w <= 0)
        return;
    writeDrag(address_, *start_ + translation.x() / w);
}

void PanBar::dragEnded()
{
    endGesture();
    start_.reset();
}

void PanBar::tapped(int clickCount)
{
    // The owner's callback may delete this bar; the guarded pointer then turns null and no member
    // is touched afterwards.
    const QPointer<PanBar> self(this);
    if (onTap_)
        onTap_();
    if (self && clickCount >= 2)
        writeNow(address_, 0.5);
}
