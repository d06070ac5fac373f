#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QPainter;

// Normalised graphic-EQ positions (0…1, 0.5 = 0 dB); none = no value yet.
using GEQValues = std::vector<std::optional<double>>;

// The face of a hardware-style 31-band graphic EQ: its panel art, one or two
// banks of faders, a level knob, six LEDs, scale, band names and title.
// Positions are defined once in art pixels of a 2168-pixel-wide design and
// scaled into the view by a Layout; the four images in resources/geq supply
// the pixels. Values and highlight keys number 32 slots per bank: bank·32 + j
// is band j (0…30), bank·32 + 31 the bank's master level.
namespace GEQArt {

inline constexpr double artWidth = 2168;
inline constexpr double singleHeight = 364;
inline constexpr double dualHeight = 720;
// Column pitch of the 31 bands inside a recess.
inline constexpr double pitch = 1508.0 / 31.0;
// Cap proportions, width : height = 61 : 128.
inline constexpr double capAspect = 0.4765625;

struct Half {
    QRectF recess;
    QPointF knob;
    std::array<double, 6> leds; // LED centre y, top (LED 0) to bottom
};
// Row 0: bank A (and a one-bank face); row 1: bank B in the lower half.
extern const std::array<Half, 2> halves;
inline constexpr double ledX = 2006;

// Level in dB at which LED 0 (top) to LED 5 light.
inline constexpr std::array<float, 6> ledDB { -2, -8, -14, -20, -30, -40 };
QColor ledColor(int led);
// Light grey of the face's texts and ticks at `alpha`.
QColor lightGrey(double alpha = 1);

enum class Part { all, panel, moving };

struct Travel {
    double top;    // cap centre at value 1
    double bottom; // cap centre at value 0
};

struct Layout {
    QRectF rect;
    double k = 0;
    int banks = 1;

    // The art fitted into a canvas keeping its aspect, centred.
    static Layout fit(QSizeF size, int banks);

    QRectF recess(int bank) const;
    Travel travel(int bank) const;
    double capWidth() const { return 0.6 * pitch * k; }
    double capHeight() const { return capWidth() / capAspect; }
    QRectF capRect(int bank, int band, double value) const;
    QRectF bandHit(int bank, int band) const;
    QPointF knobCentre(int bank) const;
    QPointF ledCentre(int bank, int led) const;
};

// Which band names a face at scale k prints: every `step`-th from band 0,
// at `size` points; none when the names would be too small.
struct Names {
    int step;
    double size;
    friend bool operator==(const Names&, const Names&) = default;
};
std::optional<Names> names(double k);

// The named art image ("panel-single", "panel-dual", "cap", "knob"); null
// when it is missing. Loaded images stay cached; a missing one is looked for
// again on the next call.
QImage image(const QString& name);
// The named image scaled to `size` points at `dpr` (cached); null when missing.
QImage scaledImage(const QString& name, QSizeF size, double dpr);

void draw(QPainter& painter, const Layout& layout, const GEQValues& vals, const QString& title, const QColor& accent,
          bool master, const QSet<int>& highlight, Part part);

// Texts of the face: a condensed application font at `size` points.
QFont font(double size, QFont::Weight weight);
// Draws `text` in that font, vertically centred on `at`; anchor 0 puts its left edge
// there, 0.5 its centre, 1 its right edge. Texts under 3 points are skipped.
void text(QPainter& painter, const QString& text, QPointF at, double size, QFont::Weight weight, const QColor& colour,
          double anchor);

} // namespace GEQArt
