#pragma once

#include "controls/canvas/DB2.h"
#include "controls/geq/GEQArt.h"
#include "controls/geq/GEQFaceMeter.h"

#include <QImage>
#include <QWidget>

#include <algorithm>

#include <optional>
#include <vector>

class Clock;
class GEQBandRTA;
class GEQLayerBase;
class LayerKit;
class LiveCanvasView;
class MeterHub;

// The compact, read-only drawing of one 31-band graphic EQ: 31 fader caps
// over a crop of the panel art, a dB scale on the left, six level LEDs on
// the right, band names along the bottom, highlighted bands, an optional
// per-band RTA between the panel and the caps, and optional live LEDs.
// Laid out in view points with fixed margins and text sizes (no title, knob
// or master). It takes no mouse input.
class GEQStrip : public QWidget {
    Q_OBJECT
public:
    struct Value {
        GEQValues values;     // bands 0…30; missing or none = no value
        QSet<int> highlight;  // band indices 0…30
        GEQFaceMeter meter;
        std::optional<bool> bandRTA; // none: no band RTA; else its `valid`
        friend bool operator==(const Value&, const Value&) = default;
    };

    struct Layout {
        double W = 0;
        double H = 0;
        double pitch() const { return (W - 26 - 14 - 4) / 31; }
        double bandX(int band) const { return 26 + (band + 0.5) * pitch(); }
        double capWidth() const { return std::min(0.72 * pitch(), 11.0); }
        double capHeight() const { return capWidth() / GEQArt::capAspect; }
        double top() const { return capHeight() / 2 + 7; }
        double bottom() const { return H - 15 - capHeight() / 2; }
        double travel() const { return bottom() - top(); }
        QRectF capRect(int band, double value) const;
        QPointF ledCentre(int led) const { return QPointF(W - 8, top() + travel() * led / 5); }
    };

    enum class Part { panel, moving, all };

    // One band name drawn along the bottom.
    struct NameMark {
        int band;
        bool bold;
        bool highlighted;
        friend bool operator==(const NameMark&, const NameMark&) = default;
    };
    // Every third band's name unless a highlighted band is its neighbour,
    // then the highlighted bands off that grid in bold.
    static std::vector<NameMark> names(const QSet<int>& highlight);

    static void draw(QPainter& painter, const Layout& layout, const GEQValues& vals, const QSet<int>& highlight,
                     Part part);
    static void drawCaps(QPainter& painter, const Layout& layout, const GEQValues& vals);
    static void drawLEDs(LayerKit& kit, QSizeF size, const DB2& pair);
    // The bank-0 recess of the one-bank panel art, cropped and scaled once
    // (at most 800 pixels wide); null when the art is missing.
    static const QImage& background();

    explicit GEQStrip(QWidget* parent = nullptr, MeterHub* hub = nullptr, const Clock* clock = nullptr);
    ~GEQStrip() override;

    // Takes a new value; nothing is redrawn when it equals the current one.
    void set(const Value& value);
    const Value& value() const { return v_; }

    GEQLayerBase* panelLayer() const;
    GEQLayerBase* movingLayer() const;
    GEQBandRTA* bandRTA() const { return rta_; }
    LiveCanvasView* leds() const { return leds_; }

    QSize sizeHint() const override { return QSize(420, 160); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Layer;
    Value v_;
    Layer* panel_;
    GEQBandRTA* rta_;
    Layer* moving_;
    LiveCanvasView* leds_;
    std::optional<GEQFaceMeter> ledMeter_;
};
