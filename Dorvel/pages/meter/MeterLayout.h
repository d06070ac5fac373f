#pragma once

#include "console/MixerProfile.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class LayerKit;
class QPainter;

// The geometry of the meter bridge: rows of titled groups of meters, where
// each meter stands and which entry of the page meter array it shows, and
// the side column of main meters. A plain value computed from the canvas
// size, the console profile and (X32 family) the tab; it holds no levels.
// Coordinates are canvas points, origin top left, y downwards.
struct MeterLayout {
    struct Meter {
        double x = 0;
        QString label;
        bool stereo = false;
        std::optional<int> idx; // none: no signal on this model (slot drawn, never a level)
        friend bool operator==(const Meter&, const Meter&) = default;
    };
    struct Group {
        QString title; // fixed English, not translated
        double x0 = 0;
        double x1 = 0;
        std::vector<Meter> meters;
        std::optional<QString> note;
        friend bool operator==(const Group&, const Group&) = default;
    };
    struct Row {
        double top = 0;
        double meterTop = 0;
        double meterBottom = 0;
        std::vector<Group> groups;
        std::optional<double> gr; // present: a gain-reduction row, 0 dB at meterTop, gr dB at meterBottom
        QColor grColor;
        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Side {
        QString title;
        double x = 0;
        int idx = 0;
        bool stereo = false;
        friend bool operator==(const Side&, const Side&) = default;
    };

    QSizeF size;
    std::vector<Row> rows;
    double gutter = 36;
    double bw = 0;
    std::vector<Side> side;
    double sideTop = 30;
    double sideBottom = 0;

    // The X Air bridge (page meter array of 120 entries).
    static MeterLayout xair(const QSizeF& size, const MixerProfile& profile);
    // The X32 bridge: the channel tab (`bus` false) or the bus tab (161 entries).
    static MeterLayout x32(const QSizeF& size, const MixerProfile& profile, bool bus);

    // The bars of a side-column meter centred at x: 11 points wide each.
    std::vector<QRectF> sideRects(double x, bool stereo) const;

    // The static frame: scales, troughs, ticks and labels.
    void drawStatic(QPainter& painter) const;
    // The group titles, each over what shows of its group between
    // `shownFrom` and `shownTo` (a scrolled bridge shows part of it).
    void drawTitles(QPainter& painter, double shownFrom, double shownTo) const;
    void drawGRStatic(QPainter& painter, const Row& row, double gr) const;
    // The gain-reduction scale points 0, gr/6 … gr.
    static std::vector<double> grMarks(double gr);
    // The level bars of the page meter array; nothing when not `fresh`.
    void drawLevels(LayerKit& kit, const std::vector<float>& db, bool fresh) const;

    friend bool operator==(const MeterLayout&, const MeterLayout&) = default;
};

// The meter scale: a dB value as a fraction of the bar height, piecewise
// linear over 0, -5, -10, -20 … -60 dB, each interval a seventh.
double meterFraction(double db);
// Scale lines sit on half points plus a quarter, so 1-point lines are crisp.
double meterSnap(double y);
