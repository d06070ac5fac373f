#pragma once

#include "controls/canvas/LiveCanvasView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A thin live level bar behind each of a graphic-EQ strip's 31 faders: the
// loudest RTA bin within a third of an octave around the band's centre,
// jumping up at once and falling back at 30 dB per second (at most 7.5 dB a
// read, however long the pause). Dimmed when the RTA does not follow the
// strip (`valid` false). Laid out like GEQStrip at the strip's own size.
class GEQBandRTA : public LiveCanvasView {
    Q_OBJECT
public:
    // The displayed level of each band, carried from read to read.
    class Fall {
    public:
        Fall() { shown.fill(-90); }
        std::array<float, 31> shown;
        double at = 0;
        // Updates the levels from the meters at `now` and answers the whole
        // dB levels to draw (0 above 0 dB).
        std::vector<int8_t> read(const std::vector<float>& rta, double rtaAt, double now);
    };

    // The RTA bins (of 100, 20 Hz to 20 kHz) each band covers.
    static const std::array<std::pair<int, int>, 31>& bins();
    static LiveGradient stops(double alpha);

    explicit GEQBandRTA(QWidget* parent = nullptr, MeterHub* hub = nullptr, const Clock* clock = nullptr);

    void setValid(bool valid);
    bool valid() const { return valid_; }
    const Fall& fall() const { return *fall_; }

    static void draw(LayerKit& kit, QSizeF size, const std::vector<int8_t>& levels, bool valid);

private:
    MeterHub* hub_;
    bool valid_ = true;
    std::shared_ptr<Fall> fall_ = std::make_shared<Fall>();
};
