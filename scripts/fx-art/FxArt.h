#pragma once

// What the fx-art program knows of one face before it draws it: the plan
// (FxArtMaker.cpp) and the painters of its pictures (FxArtPaint.cpp).
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace FxArt {

// Pixels per layout point of the pictures: sharp enough on the FX page's
// widest face at a quarter of the bytes of the hand-placed sets' five.
constexpr double pixels = 2.5;
constexpr int jpegQuality = 80;

struct Param {
    QString name;
    QStringList items;
    bool list = false;
};

struct Type {
    QString id;
    QString name;
    std::vector<Param> params;
};

enum class Family { reverb, delay, modulation, combo, dynamics, eq, exciter, amp, pitch };

enum class Kind { knob, lamp, key, display, readout };

struct Control {
    int p = 0;
    Kind kind = Kind::knob;
    QString label;
    double x = 0, y = 0;
    double r = 13; // knobs
};

struct Look {
    QColor tint;
    QColor cap;     // knob cap, lit side
    QColor capDark; // knob cap, far side
    QColor pointer;
    QColor ink;     // printed names
};

// A display fixed by the face's code: its rectangle in layout points.
struct Window {
    QRectF rect;
    bool lcd = false; // green liquid crystal, else blue fluorescent
};

// The face of one type, worked out before anything is drawn.
struct Plan {
    Type type;
    Family family = Family::reverb;
    Look look;
    QString base;
    double w = 480; // a wider face for the units with the most controls
    double h = 120;
    double top = 36; // where the control rows begin
    std::vector<Control> controls;
    std::vector<std::pair<QString, QRectF>> tags; // half tags and their band
    std::vector<double> dividers;                 // y of the lines between halves
    std::optional<Window> window;
    QRectF sign;                // the family sign's box
    bool picker = false;        // two-sided art: the side picker's box 149:202
};

// The room a control takes in its row: smaller knobs pack the lamps and
// displays beside them closer too.
inline double widthOf(const Control& c)
{
    const bool dense = c.r <= 10;
    switch (c.kind) {
    case Kind::knob: return 2 * c.r + 20;
    case Kind::lamp: return dense ? 28 : 34;
    case Kind::key: return 42;
    case Kind::display: return dense ? 46 : 52;
    case Kind::readout: return 0;
    }
    return 40;
}

// The name of a kind of unit, printed under the title.
QString familyWord(Family f);
// The front plate with everything but the knob caps.
QImage basePicture(const Plan& plan);
// The caps at rest, pointer straight up; transparent elsewhere.
QImage knobLayer(const Plan& plan);

} // namespace FxArt
