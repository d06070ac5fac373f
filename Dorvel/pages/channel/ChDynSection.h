#pragma once

#include "pages/channel/ChSection.h"

class ChGRMeter;
class ChOnButton;
class ChPreToggle;
class ChTransferCurve;
class ChVBar;
class Clock;
class MeterHub;

// The gate card (`gate` true) or the compressor card of a strip: the
// transfer curve with its live dot, the on key (and on X32 consoles the
// compressor's pre/post key, once its value has arrived), then the
// threshold bar beside the gain-reduction meter.
class ChDynSection : public ChSection {
    Q_OBJECT
public:
    ChDynSection(MixerModel& model, const Strip& strip, bool gate, const ChLayout& lay, QWidget* parent = nullptr,
                 MeterHub* hub = nullptr, const Clock* clock = nullptr);

    bool gate() const { return gate_; }
    // Whether the compressor's pre/post key shows: an X32-family console
    // that has reported the strip's "/dyn/pos".
    bool x32Pos();
    // The threshold in dB of a stored value (-80…0 gate, -60…0 compressor).
    static double threshold(bool gate, double value);
    static double thresholdBarWidth(double inner);

    ChTransferCurve* curve() const { return curve_; }
    ChOnButton* onKey() const { return on_; }
    ChPreToggle* posKey() const { return pos_; }
    ChVBar* thresholdBar() const { return thr_; }
    ChGRMeter* meter() const { return meter_; }

protected:
    void refresh() override;

private:
    struct Shape {
        Strip strip = Strip::ch(1);
        double side = 0;
        double top = 0;
        double pad = 0;
        double inner = 0;
        bool pos = false;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void build(const Shape& shape);

    bool gate_;
    MeterHub* hub_;
    const Clock* clock_;
    std::optional<Shape> built_;
    ChTransferCurve* curve_ = nullptr;
    ChOnButton* on_ = nullptr;
    ChPreToggle* pos_ = nullptr;
    ChVBar* thr_ = nullptr;
    ChGRMeter* meter_ = nullptr;
};
