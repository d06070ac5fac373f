#pragma once

#include "pages/dynamics/CachedGraph.h"

#include <QColor>
#include <QString>

// The schematic gain envelope above the time bars: a rise (attack), a
// plateau (hold) and a fall (release) whose widths follow the three time
// positions (a fixed share of the width plus a share per position), not
// the milliseconds. Grey while the stage is off.
class EnvelopeGraph : public CachedGraph {
    Q_OBJECT
public:
    EnvelopeGraph(MixerModel& model, QString prefix, const QColor& tint, QWidget* parent = nullptr);

    // The envelope's corners on a w × hh graph for the three positions (used
    // as given, not clamped): start, end of attack, end of hold, end of
    // release (cut at w - 4), the plateau's y and the floor's y.
    struct Corners {
        double x0, x1, x2, x3, top, bottom;
        friend bool operator==(const Corners&, const Corners&) = default;
    };
    static Corners corners(double a, double h, double r, double w, double hh);

    const QString& prefix() const { return prefix_; }
    void setPrefix(const QString& prefix);

protected:
    void draw(QPainter& p, QSizeF size) override;
    void paintGrid(QPainter& p, QSizeF size) override;

private:
    QString prefix_;
    QColor tint_;
};
