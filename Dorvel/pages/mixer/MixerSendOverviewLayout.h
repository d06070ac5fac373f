#pragma once

#include <QtGlobal>

#include <vector>

// The vertical layout of the send bars of one overview cell, in whole
// device pixels so that bars and the one-pixel lines between them land on
// pixels at any display scale. Bars of a group are one pixel apart, groups
// a 3-point gap; the block is centred, and when the cell is too low every
// bar is one pixel high and the block runs down from the top.
struct MixerSendOverviewLayout {
    struct Row {
        int index = 0;     // running number over all groups
        int group = 0;     // position of the bar's group in `counts`
        qreal y = 0;       // top, points
        qreal height = 0;  // points
        friend bool operator==(const Row&, const Row&) = default;
    };

    std::vector<Row> rows;

    // `counts`: bars per group (empty groups keep their position);
    // `height` in points; `scale` device pixels per point.
    MixerSendOverviewLayout(const std::vector<int>& counts, qreal height, qreal scale);
};
