/*
 * Works in two stages: from() reduces a Qt wheel event to a plain Event, and convert() scales that
 * by the mode. The only state carried between events is the smooth distance left over in notches
 * mode.
 */
#include "controls/ScrollCatcher.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

ScrollCatcher::Event ScrollCatcher::from(const QWheelEvent& event)
{
    const bool sideways = event.modifiers() & (Qt::AltModifier | Qt::ShiftModifier);
    // The x delta stands in only when y is zero and a modifier is held, so an ordinary sideways
    // scroll still gives nothing.
    const auto vertical = [&](QPoint delta) { return delta.y() == 0 && sideways ? delta.x() : delta.y(); };
    Event e;
    e.began = event.phase() == Qt::ScrollBegin;
    const int pixels = vertical(event.pixelDelta());
    const double lines = vertical(event.angleDelta()) / 120.0;
    e.precise = !event.pixelDelta().isNull();
    e.scrollingDeltaY = e.precise ? pixels : lines;
    e.deltaY = lines;
    return e;
}

std::optional<double> ScrollCatcher::convert(const Event& e, bool reversed)
{
    // A NaN or infinity added to the gathered distance would stay there and spoil later events.
    if (!std::isfinite(e.scrollingDeltaY) || !std::isfinite(e.deltaY))
        return std::nullopt;
    if (mode_ == Mode::notches) {
        if (e.precise) {
            if (e.began)
                pixels_ = 0;
            pixels_ += e.scrollingDeltaY;
            // Truncating toward zero treats both directions alike: 30 points give 2 steps and
            // leave 6, -30 give -2 and leave -6.
            const double steps = std::trunc(pixels_ / 12);
            if (steps == 0)
                return std::nullopt;
            pixels_ -= 12 * steps;
            return steps;
        }
        const double d = e.scrollingDeltaY;
        if (d == 0)
            return std::nullopt;
        return d > 0 ? std::max(std::round(d), 1.0) : std::min(std::round(d), -1.0);
    }
    double d;
    if (mode_ == Mode::juce)
        d = e.precise ? e.scrollingDeltaY * 0.5 / 256 : e.deltaY * 10 / 256;
    else
        d = e.precise ? e.scrollingDeltaY : e.scrollingDeltaY * 8;
    if (d == 0)
        return std::nullopt;
    if (mode_ == Mode::juce && reversed)
        d = -d;
    return d;
}
