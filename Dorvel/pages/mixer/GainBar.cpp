/*
 * Shows a strip's input level and turns sideways drags, wheel notches and clicks into changes.
 * Painting, dragging and the wheel all start from addresses(), whose first entry is the reference:
 * it is the level shown, and while it is unknown drags and the wheel change nothing. Both then
 * compute one absolute value from that entry and hand it to set(), which sends the same value to
 * the other addresses too. During a drag start_ holds the level it began from, until dragEnded()
 * clears it.
 */
#include "pages/mixer/GainBar.h"

#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/mixer/OverviewRows.h"
#include "xair/XR18Choices.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

GainBar::GainBar(MixerModel& model, const Strip& strip, std::function<void()> go, QWidget* parent)
    : ValueControl(model, parent), strip_(strip), go_(std::move(go))
{
    catchWheel();
}

// Empty when the model is gone or the strip has no input control, so callers must check before
// taking front().
QStringList GainBar::addresses()
{
    MixerModel* m = model();
    if (!m)
        return {};
    QStringList out;
    if (strip_.is(Strip::Kind::aux)) {
        for (const int n : m->auxHeadamps())
            out << XR18::headampGain(n);
        return out;
    }
    if (const std::optional<InputGainControl> control = m->inputGainControl(strip_))
        out << control->address;
    return out;
}

// Example for w = 102, so a span of 100: a trim at 0.75 starts at 51 and is 25 long, at 0.25 it
// starts at 26, while a preamp gain at 0.25 starts at 1. The length never drops below 2, which
// keeps a mark visible at the origin.
QRectF GainBar::barRect(double value, bool trim, double w, double h)
{
    const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    const double origin = trim ? 0.5 : 0.0;
    const double span = std::max(w - 2, 0.0);
    const double length = std::max(std::abs(v - origin) * span, 2.0);
    return QRectF(1 + std::min(v, origin) * span, 1, length, std::max(h - 2, 0.0));
}

QString GainBar::tip()
{
    MixerModel* m = model();
    const QStringList addrs = addresses();
    if (!m || addrs.isEmpty() || !m->known(addrs.front()))
        return L10n::text(QStringLiteral("입력 레벨 정보 대기"));
    const std::optional<InputGainControl> control = m->inputGainControl(strip_);
    if (control && control->isTrim)
        return L10n::text(QStringLiteral("디지털 Trim (좌우로 끌기 · 휠) — 프리앰프 게인은 바꾸지 않습니다."));
    return L10n::text(QStringLiteral("게인 (좌우로 끌기 · 휠)"));
}

void GainBar::paintEvent(QPaintEvent*)
{
    MixerModel* m = model();
    if (!m)
        return;
    bool isKnown = false;
    bool trim = false;
    double value = 0;
    QString text;
    {
        // The reads made in this scope, tip() included, are the observed ones; the painting below
        // uses only the copies.
        ObservationScope scope(tracker());
        const QStringList addrs = addresses();
        isKnown = !addrs.isEmpty() && known(addrs.front());
        value = addrs.isEmpty() ? 0.0 : valueOf(addrs.front());
        const std::optional<InputGainControl> control = m->inputGainControl(strip_);
        trim = control && control->isTrim;
        text = tip();
    }
    if (toolTip() != text)
        setToolTip(text);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(rect());
    QPainterPath track;
    track.addRoundedRect(all, 2, 2);
    p.fillPath(track, QColor::fromRgbF(0.07f, 0.07f, 0.07f));
    if (isKnown) {
        QPainterPath bar;
        const QRectF r = barRect(value, trim, width(), height());
        bar.addRoundedRect(r, 1.5, 1.5);
        p.fillPath(bar, Theme::trim);
    }
    QPainterPath edge;
    edge.addRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.setPen(QPen(OverviewColors::cellStroke, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

void GainBar::set(double x, bool drag)
{
    MixerModel* m = model();
    // std::clamp would pass NaN through to the console, so it is refused here; infinities end up
    // at 0 or 1.
    if (!m || std::isnan(x))
        return;
    const double c = std::clamp(x, 0.0, 1.0);
    for (const QString& address : addresses()) {
        if (!m->known(address))
            continue;
        if (drag)
            writeDrag(address, c);
        else
            writeNow(address, c);
    }
}

void GainBar::dragChanged(const QPointF& translation, Qt::KeyboardModifiers)
{
    const QStringList addrs = addresses();
    if (addrs.isEmpty() || !known(addrs.front()))
        return;
    // The first move fixes the base, and later translations are added to that same base rather
    // than to the value already moved. From 0.5 on a bar 200 wide, a translation of 50 gives 0.75.
    if (!start_) {
        beginGesture(addrs.front());
        start_ = valueOf(addrs.front());
    }
    set(*start_ + translation.x() / std::max(double(width()), 1.0), true);
}

void GainBar::dragEnded()
{
    endGesture();
    start_.reset();
}

void GainBar::tapped(int)
{
    if (go_)
        go_();
}

bool GainBar::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    MixerModel* m = model();
    const QStringList addrs = addresses();
    // Converted ahead of the checks, so wheel_ sees every event, even while the level is unknown.
    const std::optional<double> notches = wheel_.convert(event);
    if (!m || !notches || addrs.isEmpty() || !m->known(addrs.front()))
        return true;
    if (const std::optional<double> next = m->wheelValue(addrs.front(), *notches, fine(modifiers)))
        set(*next, false);
    return true;
}
