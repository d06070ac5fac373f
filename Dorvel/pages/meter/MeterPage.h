#pragma once

#include "pages/meter/MeterLayout.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

class LiveCanvasView;
class LitKey;
class MeterHub;
class Meters;
class MixerModel;

// The meter bridge: every meter the console streams, grouped like the
// hardware's, on a static frame drawn once per size, console and tab, with
// the level bars on a live canvas above it. A display only: it writes and
// asks for nothing. On the X32 family two tabs choose channels with their
// gain reduction, or aux inputs, returns, buses and matrices; the choice
// lives in the model (`meterBus`), so it survives leaving the page.
class MeterPage : public QWidget {
    Q_OBJECT
public:
    explicit MeterPage(MixerModel& model, QWidget* parent = nullptr, MeterHub* hub = nullptr);

    // The page meter array of an X Air console (120 entries), or none when
    // the meters are 1.5 s old or older at `now`.
    static std::vector<float> read(const Meters& meters, double now);
    // The page meter array of an X32-family console (161 entries), or none.
    static std::vector<float> readX32(const Meters& meters, double now);

    // The X32 tab bar; null on X Air.
    QWidget* x32Tabs() const { return tabs_; }
    // The layout the bridge draws now (tests).
    const MeterLayout& layout() const { return layout_; }
    LiveCanvasView* canvas() const { return canvas_; }

private:
    class Bridge;
    QWidget* makeTabs();
    void relayout();

    MixerModel& model_;
    MeterHub* hub_;
    QPointer<QWidget> tabs_;
    std::vector<LitKey*> keys_;
    Bridge* bridge_ = nullptr;
    LiveCanvasView* canvas_ = nullptr;
    MeterLayout layout_;
};
