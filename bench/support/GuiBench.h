#pragma once

#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include <QApplication>
#include <QPaintEvent>
#include <QString>

#include <memory>

// What GUI benchmarks (bench_gui_*.cpp) share. Their main() (GuiBenchMain.cpp)
// makes an offscreen QApplication before any benchmark runs, so a benchmark
// builds real widgets and paints them.
namespace GuiBench {

// A model connected to the built-in demo of a console model ("XR18", "X32")
// and holding its whole sync (the tests' waitSynced). Aborts the benchmark
// program when the simulated console does not start or the sync does not
// finish in 60 s.
struct DemoConsole {
    explicit DemoConsole(const QString& model);
    ~DemoConsole();
    std::unique_ptr<FakeXAir> console;
    std::unique_ptr<MixerModel> model;
};

// Sums the area of every widget paint event while it lives: what a frame
// really repainted.
class PaintArea : public QObject {
public:
    PaintArea() { qApp->installEventFilter(this); }
    ~PaintArea() override { qApp->removeEventFilter(this); }
    double area = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += double(r.width()) * r.height();
        return false;
    }
};

} // namespace GuiBench
