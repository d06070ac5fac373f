#pragma once

#include "console/Strip.h"

#include <QWidget>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class MeterHub;

// The level meter at the right edge of a fader: one or two thin bars of four
// coloured segments (green to −10 dB, yellow to −3 dB, orange to 0 dB, and a
// red clip block just above the 0 dB line), placed with the fader's own
// geometry so that the top of a bar is the fader's 0 dB mark.
//
// It never paints at the meter rate as a whole: each bar is a small opaque
// child that repaints only the rows whose colour changed, the clip blocks are
// children shown and hidden, and the view takes no mouse events, so clicks
// and drags reach the fader beneath. Levels are pushed by MeterHub; the view
// registers itself with its hub when it is made.
//
// The host puts it over the fader at the fader's origin; the view sizes
// itself to the geometry it is given.
class StripMeterView : public QWidget {
    Q_OBJECT

public:
    // The part of a fader's geometry the meter depends on (the fader's own
    // geometry converts with `of`). Positions follow the fader's mapping:
    // y(p) = top + travel × (1 − p), p clamped to 0…1.
    struct Geo {
        qreal w = 0;
        qreal h = 0;
        qreal top = 0;
        qreal travel = 0;

        template<class FaderGeo>
        static Geo of(const FaderGeo& g)
        {
            return Geo { qreal(g.w), qreal(g.h), qreal(g.top), qreal(g.travel) };
        }
        qreal y(double position) const;
        qreal yOfDB(double db) const;
        friend bool operator==(const Geo&, const Geo&) = default;
    };

    enum class Segment { green, yellow, orange, red };

    // The orange of the −3…0 dB segment (not a theme colour).
    static const QColor orange;

    StripMeterView(const Strip& strip, bool stereo, const Geo& geo, QWidget* parent = nullptr, MeterHub* hub = nullptr);
    ~StripMeterView() override;

    // Takes new values; rebuilds only when the strip, the bar count or the
    // size changed.
    void configure(const Strip& strip, bool stereo, const Geo& geo);
    // Shows two levels in dB (a one-bar view draws `left` only; `right`
    // still counts in the change test). Changes under 0.25 dB on both sides
    // are ignored.
    void showLevels(float left, float right);

    const Strip& strip() const { return strip_; }
    bool stereo() const { return stereo_; }
    const Geo& geo() const { return geo_; }
    std::pair<float, float> last() const { return last_; }
    int barCount() const { return int(bars_.size()); }
    // How many times the bars were built (creation and rebuilds).
    int builds() const { return builds_; }

    // The span a segment of bar `bar` covers in the view's coordinates, or
    // none while the segment is hidden.
    std::optional<QRectF> segment(int bar, Segment which) const;
    // The black well of bar `bar`.
    QRectF well(int bar) const;

private:
    class Bar;
    class Lamp;

    void rebuild();
    qreal barX(int bar) const;

    Strip strip_;
    bool stereo_;
    Geo geo_;
    std::vector<Bar*> bars_;
    std::vector<Lamp*> lamps_;
    std::pair<float, float> last_ { -999.0f, -999.0f };
    int builds_ = 0;
};
