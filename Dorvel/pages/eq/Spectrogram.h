#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

class Meters;

// A short colour history of the console's RTA for the EQ curve: 100 bins
// across (lowest frequency left), 160 rows down, the newest frame on top.
// Rows advance only when a newer RTA frame arrives, so the picture spans the
// console's frame rate, not the screen's. Display only. GUI thread only.
class Spectrogram {
public:
    static constexpr int columns = 100;
    static constexpr int rows = 160;

    // One RTA frame: when it arrived (the clock of Meters::rtaAt; 0 = no
    // usable data) and its levels in dB, bin 0 first.
    struct Frame {
        double at = 0;
        std::vector<float> rta;
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    // The frame the meters hold at `now`: empty when the RTA is 1.5 s old
    // or shorter than 100 bins, else its first 100 levels.
    static Frame ready(const Meters& meters, double now);

    // Takes a newer frame in (one row scrolls, the new row is coloured, the
    // image is rebuilt) and answers the current image; a null image when the
    // frame carries no usable data.
    QImage push(const Frame& frame);

    // The colour of each of the 256 level steps, premultiplied ARGB
    // (alpha << 24 | red << 16 | green << 8 | blue); the lowest eleven clear.
    static const std::array<uint32_t, 256>& lut();
    // The level step of a dB value: -84 dB and below (and NaN) 0, -12 dB and above 255.
    static int index(float db);

    const std::array<uint32_t, columns * rows>& pixels() const { return px_; }
    const QImage& image() const { return image_; }
    double lastAt() const { return lastAt_; }
    int pushed() const { return pushed_; }

private:
    std::array<uint32_t, columns * rows> px_ {};
    double lastAt_ = 0;
    QImage image_;
    int pushed_ = 0;
};
