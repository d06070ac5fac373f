#pragma once

#include "controls/canvas/LayerKit.h"

#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <utility>

class Clock;
class MeterHub;
class Meters;

// A canvas for graphics that follow the console's meters. MeterHub hands it
// every new meter store while it is on screen; it reads the one value it
// draws from the store, skips the frame when that value did not change,
// draws at most once per `every` seconds (the last value of a burst wins),
// and draws through a LayerKit, so a frame repaints only the area that
// really changed. It takes no mouse events: clicks reach what lies below.
//
//     auto* canvas = new LiveCanvasView(parent);
//     canvas->setCanvas<float>(
//         [](const Meters& m) { return m.raw(Strip::lr(), false); }, 0.05,
//         [](LayerKit& kit, QSizeF size, const float& level) { ... });
class LiveCanvasView : public QWidget {
    Q_OBJECT

public:
    // Runs `work` after `seconds`; the default is a single-shot timer bound
    // to the view. Tests replace it to drive the throttle by hand.
    using Scheduler = std::function<void(double seconds, std::function<void()> work)>;

    explicit LiveCanvasView(QWidget* parent = nullptr, MeterHub* hub = nullptr, const Clock* clock = nullptr);
    ~LiveCanvasView() override;

    // What the canvas reads and draws. Values are compared with ==. Queues
    // one forced refresh with the hub's current store for after the caller's
    // own update.
    template<class Value>
    void setCanvas(std::function<Value(const Meters&)> read, double every,
                   std::function<void(LayerKit&, QSizeF, const Value&)> draw)
    {
        Reader reader = [read = std::move(read)](const Meters& m) -> std::any { return read(m); };
        Same same = [](const std::any& a, const std::any& b) {
            const Value* x = std::any_cast<Value>(&a);
            const Value* y = std::any_cast<Value>(&b);
            if (!x && !y)
                return true;
            if (!x || !y)
                return false;
            return *x == *y;
        };
        Drawer drawer = [draw = std::move(draw)](LayerKit& kit, QSizeF size, const std::any& v) {
            if (const Value* value = std::any_cast<Value>(&v))
                draw(kit, size, *value);
        };
        install(std::move(reader), std::move(same), std::move(drawer), every);
    }

    // A new meter store from the hub (`force` false) or after the canvas was
    // set up (`force` true: draws even when the value is unchanged).
    void refresh(const Meters* meters, bool force);

    void setScheduler(Scheduler scheduler);
    LayerKit& kit() { return kit_; }
    const LayerKit& kit() const { return kit_; }
    double every() const { return every_; }
    bool hasValue() const { return value_.has_value(); }
    const std::any& value() const { return value_; }
    bool waiting() const { return waiting_; }
    // Frames drawn so far, and the canvas area the last frame marked for repainting.
    int renders() const { return renders_; }
    const QRegion& lastDirty() const { return lastDirty_; }
    // What the canvas asks to repaint for a changed area: the area itself,
    // or its bounding rectangle when the pieces cover an eighth of it or more.
    static QRegion repaintArea(const QRegion& dirty);
    // The canvas's clock: its own when given one, else the hub's.
    double now() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using Reader = std::function<std::any(const Meters&)>;
    using Same = std::function<bool(const std::any&, const std::any&)>;
    using Drawer = std::function<void(LayerKit&, QSizeF, const std::any&)>;

    void install(Reader read, Same same, Drawer drawer, double every);
    void render();

    MeterHub* hub_;
    const Clock* clock_;
    Reader read_;
    Same same_;
    Drawer drawer_;
    double every_ = 0;
    std::any value_;
    double lastRender_ = 0;
    bool waiting_ = false;
    LayerKit kit_;
    QSizeF drawnSize_;
    Scheduler schedule_;
    int renders_ = 0;
    QRegion lastDirty_;
};
