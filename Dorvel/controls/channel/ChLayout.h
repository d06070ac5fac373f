#pragma once

#include <QColor>
#include <QString>

#include <vector>

// The measures one layout pass of the channel page hands to every section
// card, all in points.
struct ChLayout {
    double side = 80;  // edge of the square graph area at the top of a card (80 to 220)
    double top = 112;  // the upper block: the graph, a 6-point gap and a 26-point row
    double pad = 10;   // inner margin of a card
    double height = 320; // card height
    double inner = 140;  // width inside the card's margins

    // The layout of cards `cardWidth` × `height` points: the graph takes
    // what the card's lower controls leave (at least 130 points or 38 % of
    // the height), never more than the card's inner width less 6, within
    // 80 to 220.
    static ChLayout make(double cardWidth, double height);

    friend bool operator==(const ChLayout&, const ChLayout&) = default;
};

// Outline of the section cards.
const QColor& chCardLine();
// Outline of an unlit lamp, and of inactive bars, meters and graphs.
const QColor& chOffLine();

// One mark of a bar's scale: where it sits (0 bottom, 1 top) and its text.
struct ChMark {
    double position = 0;
    QString label;
    friend bool operator==(const ChMark&, const ChMark&) = default;
};

// The dB marks of the dynamics cards' threshold bar: every 10 dB from 0
// down to -80 (gate) or -60 (compressor); 0 dB carries no text.
std::vector<ChMark> chDynMarks(bool gate);
