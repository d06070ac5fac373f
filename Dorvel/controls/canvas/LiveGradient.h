#pragma once

#include <QColor>
#include <QGradientStops>
#include <QList>

#include <algorithm>
#include <utility>

// A gradient for the layer kit's gradient fills: colours and their
// positions 0…1 along the gradient, in stop order.
struct LiveGradient {
    QList<QColor> colors;
    QList<qreal> locations;

    LiveGradient() = default;
    LiveGradient(std::initializer_list<std::pair<QColor, qreal>> stops)
    {
        for (const auto& [colour, location] : stops) {
            colors.append(colour);
            locations.append(location);
        }
    }

    QGradientStops stops() const
    {
        QGradientStops out;
        for (qsizetype k = 0; k < colors.size(); ++k) {
            const qreal at = k < locations.size() ? locations[k] : 0.0;
            // Qt refuses stops outside 0…1 (and NaN) with a warning per paint.
            out.append({ at > 0 ? std::min<qreal>(at, 1) : 0.0, colors[k] });
        }
        return out;
    }

    friend bool operator==(const LiveGradient&, const LiveGradient&) = default;
};
