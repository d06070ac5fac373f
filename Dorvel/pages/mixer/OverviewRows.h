#pragma once

#include <QColor>

// The row heights of one mixer overview column, in points, for a page H
// points high. Four rows are fixed (gain text, gain bar, preamp icons, pan);
// the level / sends row takes 46 % of what is left, the gate, EQ and
// compressor rows share the rest. Below 222 points the column keeps its
// smallest form and is taller than the page.
struct OverviewRows {
    double text = 22;
    double bar = 9;
    double icons = 24;
    double pan = 22;
    double meter = 55;
    double cell = 21;

    // Rows, gaps and insets that do not grow with the page.
    static constexpr double fixed = 102;
    static constexpr double smallest = 120;
    static constexpr double gap = 3;
    static constexpr double inset = 2;

    static OverviewRows forHeight(double height);
    // The column's full height: rows, the seven gaps and the two insets.
    double total() const;

    friend bool operator==(const OverviewRows&, const OverviewRows&) = default;
};

// The overview's shared cell colours.
namespace OverviewColors {
// Empty cells: the blank gain text cell and the ground of every send cell.
inline constexpr QColor cellFill = QColor(QColor::Rgb, 0xffff, 0x2148, 0x2148, 0x2148);
// The 1-point outline of cells.
inline constexpr QColor cellStroke = QColor(QColor::Rgb, 0xffff, 0x3333, 0x3333, 0x3333);
// Lines and gaps between send cells.
inline constexpr QColor sendDivider = QColor(QColor::Rgb, 0xffff, 0x4a3d, 0x4a3d, 0x4a3d);
} // namespace OverviewColors
