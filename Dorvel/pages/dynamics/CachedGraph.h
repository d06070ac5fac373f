#pragma once

#include "observation/Observation.h"

#include <QPainterPath>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <vector>

class MixerModel;

// A graph whose picture depends only on model cells: the picture is drawn
// once into an image, inside an observation scope, and drawn again only when
// one of the cells it read changes (or the size does). Repaints for any
// other reason (a live overlay above it, an expose) just copy the image.
class CachedGraph : public QWidget {
    Q_OBJECT
public:
    // How many times the picture was drawn (tests, benchmarks).
    int rebuilds() const { return rebuilds_; }
    // Draws the picture now if it is stale (as the next paint would).
    void rebuildNow();

protected:
    CachedGraph(MixerModel& model, QWidget* parent);

    MixerModel& model() const { return model_; }
    // Draws the picture of `size`; every cell read here is watched.
    virtual void draw(QPainter& p, QSizeF size) = 0;
    // The parts that depend on the size alone (backdrop, grid lines,
    // labels): drawn once per size into a layer that `draw` lays in with
    // `drawGrid`, instead of being filled and stroked again on every change.
    virtual void paintGrid(QPainter&, QSizeF) {}
    void drawGrid(QPainter& p);
    // The opacity the picture is shown at (read after draw).
    virtual double pictureOpacity() const { return 1; }
    // Called after each new picture.
    virtual void drawn() {}
    void invalidate();

    // Draws `body` inside the graphs' rounded frame: the corners outside the
    // radius are cleared afterwards (cheaper than clipping every operation
    // to a rounded path), then the 1-pt border goes on top. The corners'
    // shape is kept while the size holds.
    void framed(QPainter& p, QSizeF size, double radius, const std::function<void()>& body);
    // A polyline with the points dropped that lie within `tolerance` of the
    // line through their neighbours kept: the same drawing, far fewer
    // segments for a wide stroke to join.
    static QPainterPath polyline(const std::vector<QPointF>& points, double tolerance = 0.02);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MixerModel& model_;
    ObservationTracker cache_;
    QImage picture_;
    QImage grid_;
    struct Frame {
        QSizeF size;
        double radius = 0;
        QPainterPath corners;
    };
    Frame frame_;
    bool gridStale_ = true;
    bool stale_ = true;
    int rebuilds_ = 0;
};
