#pragma once

#include "controls/canvas/LiveCanvasView.h"
#include "controls/geq/GEQFaceMeter.h"

#include <array>

// The live LED columns of a graphic-EQ face: six LEDs per bank lit by the
// level of its meter source, redrawn at every meter refresh on recycled
// layers, outside the face's own painting.
class GEQLEDs : public LiveCanvasView {
    Q_OBJECT
public:
    explicit GEQLEDs(QWidget* parent = nullptr, MeterHub* hub = nullptr, const Clock* clock = nullptr);

    // Takes the bank count and source; reinstalls the canvas only on a change.
    void set(int banks, const GEQFaceMeter& meter);
    int banks() const { return banks_; }
    const GEQFaceMeter& meter() const { return meter_; }

    // The level a bank shows: one bank the louder side (a missing right
    // counts as the left); two banks A the left, B the right (or the left).
    static float bankLevel(int banks, int bank, const DB2& pair);
    // Whether LED i lights at a level.
    static bool lit(int led, float level);
    static void draw(LayerKit& kit, QSizeF size, int banks, const DB2& pair);

private:
    void install();

    int banks_ = 0;
    GEQFaceMeter meter_;
};
