#pragma once

#include "controls/FaderGeometry.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class QPainter;

// Everything of a fader that does not move: the unity boxes around 0 dB,
// major ticks with their numbers, minor ticks, the 0 dB line towards the
// meter, the −∞ line and the black slot the cap rides in. Drawn from the
// fader geometry alone, so it changes only with the layout.
namespace FaderScale {

struct Line {
    QLineF line;
    bool major = true; // major grey, else minor grey
};

struct Label {
    QString text;
    double right = 0; // trailing edge
    double y = 0;     // vertical centre
};

struct Layout {
    std::array<QRectF, 2> unity;
    std::vector<Line> lines;
    std::vector<Label> labels;
    double labelSize = 9; // points
    QRectF slot;
};

inline constexpr QColor majorGrey = QColor(QColor::Rgb, 0xffff, 0x9eb8, 0x9eb8, 0x9eb8); // white level 0.62
inline constexpr QColor minorGrey = QColor(QColor::Rgb, 0xffff, 0x6b85, 0x6b85, 0x6b85); // white level 0.42

// Puts a horizontal line on the half-point grid, a quarter point down.
double snap(double y);

Layout layout(const FaderGeo& geo, bool meter);
void paint(QPainter& painter, const FaderGeo& geo, bool meter);

} // namespace FaderScale
