#pragma once

#include <QScrollArea>

#include <optional>

class MixerModel;

// The delay of the local outputs Out 1 to Out 16: the switch, the time as
// a bar in milliseconds and the same time as a distance.
class X32OutputDelay : public QScrollArea {
    Q_OBJECT
public:
    explicit X32OutputDelay(MixerModel& model, QWidget* parent = nullptr);

    // The bar's text of a normalised time: "%.1f ms" of 0.3 … 500 ms.
    static QString timeText(double v);
    // The distance of a received time value (empty while unread).
    static QString distanceText(bool known, std::optional<double> value);
    // The source label of a received source value ("대기" while unread).
    static QString sourceText(std::optional<int64_t> source);

    static constexpr double minMs = 0.3;
    static constexpr double maxMs = 500;
};
