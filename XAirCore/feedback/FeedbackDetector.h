#pragma once

#include <array>
#include <vector>

struct MixerProfile;

// Finds the signature of acoustic feedback in the console's real-time
// analyser: a narrow peak in one band that stands well above its neighbours
// and stays there frame after frame. Fed one RTA frame at a time (100 levels
// in dBFS, lowest band first); reports the peaks whose hold just completed.
// A plain value: copied with its owner and mutated in place.
class FeedbackDetector {
public:
    static constexpr int bands = 100;

    struct Hit {
        double hz = 0;         // interpolated peak frequency
        float level = 0;       // band level (dBFS) in the frame that completed the hold
        float prominence = 0;  // height above the mean of the neighbours in that frame
        friend bool operator==(const Hit&, const Hit&) = default;
    };

    float threshold = -40.0f;   // lowest band level that can count as a peak (dBFS)
    float prominence = 12.0f;   // how far a peak must stand above its neighbours (dB)
    int holdFrames = 12;        // net count of qualifying frames at which a peak is reported
    double minHz = 80.0;        // lowest band centre examined
    double maxHz = 12000.0;     // highest band centre examined

    FeedbackDetector();

    // Band position (may be fractional) to Hz by the X Air analyser law,
    // whatever the console: 20 · 1000^(bin/99).
    static double hz(double bin);

    // Forgets every hold count; the five settings stay.
    void reset();

    // Examines one frame; returns this frame's hits in ascending band order.
    // A frame of fewer than 100 values yields nothing and changes nothing.
    std::vector<Hit> feed(const std::vector<float>& frame, const MixerProfile& profile);

    // Current hold count of a band (0 outside 0...99); for tests and views.
    int streakOf(int band) const;

private:
    std::array<int, bands> streak_{};
    std::array<float, bands> first_{};
};
