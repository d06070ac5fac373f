/*
 * Works out the measures that the channel page's cards share, and supplies their outline colours
 * and dB scale marks.
 */
#include "controls/channel/ChLayout.h"

#include <algorithm>

ChLayout ChLayout::make(double cardWidth, double height)
{
    ChLayout lay;
    // Below the graph a card keeps its title (20 + 18), gaps (6 + 6 + 6),
    // the row under the graph (26) and its lower controls.
    const double room = height - 20 - 18 - 6 - 6 - 26 - 6 - std::max(0.38 * height, 130.0);
    // For a 200 by 400 card, room is 400 - 82 - 152 = 166 and the width allows 174, so the side is
    // 166.
    double side = std::min(room, cardWidth - 20 - 6);
    side = std::clamp(side, 80.0, 220.0);
    lay.side = side;
    lay.top = side + 6 + 26;
    lay.pad = 10;
    lay.height = height;
    lay.inner = cardWidth - 20;
    return lay;
}

const QColor& chCardLine()
{
    static const QColor colour = QColor::fromRgbF(1, 1, 1, 0.10f);
    return colour;
}

const QColor& chOffLine()
{
    static const QColor colour = QColor::fromRgbF(1, 1, 1, 0.16f);
    return colour;
}

std::vector<ChMark> chDynMarks(bool gate)
{
    const int floor = gate ? -80 : -60;
    std::vector<ChMark> marks;
    for (int db = 0; db >= floor; db -= 10) {
        // At -20 dB this gives 60 / 80 = 0.75 for the gate and 40 / 60 = 0.67 for the compressor.
        const double position = std::clamp(double(db - floor) / double(-floor), 0.0, 1.0);
        marks.push_back({ position, db == 0 ? QString() : QString::number(db) });
    }
    return marks;
}
