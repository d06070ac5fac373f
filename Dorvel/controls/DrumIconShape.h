#pragma once

#include <QPainterPath>
#include <QRectF>

// The drum outline of the channel icons that have no stock picture (snare,
// toms, drum kit, bongo, conga): a head, a shell open at the top with a
// rounded bottom, and three lugs. Drawn stroked, never filled.
struct DrumIconShape {
    // The outline for a frame of `rect`'s size, measured from the frame's
    // top-left corner (y grows downwards); only the size is used. The
    // shell's curve reaches about 0.87 of the height.
    static QPainterPath path(const QRectF& rect);
};
