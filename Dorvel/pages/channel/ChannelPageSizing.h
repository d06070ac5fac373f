#pragma once

// How the channel page fits its row of section cards into the space it
// is offered: cards at least 160 × 320 points, 8 apart. A row that nearly
// fits is shrunk (by at most 15 %); anything smaller shows at full size
// and scrolls. All in points.
struct ChannelPageSizing {
    double cardWidth = 160;
    double height = 320;       // card height
    double contentWidth = 160; // the whole row before scaling
    double scale = 1;          // the row is drawn at this scale

    static constexpr double minimumCard = 160;
    static constexpr double widestCard = 270;
    static constexpr double minimumHeight = 320;
    static constexpr double gap = 8;

    // The sizing of `cards` cards in `width` × `height` points.
    static ChannelPageSizing fit(double width, double height, int cards);

    friend bool operator==(const ChannelPageSizing&, const ChannelPageSizing&) = default;
};
