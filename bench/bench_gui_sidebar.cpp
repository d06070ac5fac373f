// One meter frame of the sidebars, offscreen on the XR18 demo: a new meter
// store (the selected channel's level and every channel's automix
// reduction change) reaches the pre- and post-fader meter columns and the
// automix card's number, bar and bank, and those live canvases are painted
// into an image. Reports the GUI thread's time per frame; the target is
// under 0.5 ms. The number's 0.1 s limit is lifted by stepping the store's
// clock past it, so every frame draws everything.
#include "BenchAims.h"
#include "GuiBench.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "model/Meters.h"
#include "runtime/Clock.h"
#include "sidebar/AutoMixBank.h"
#include "sidebar/AutoMixCard.h"
#include "sidebar/AutoMixGRRow.h"
#include "sidebar/SideMeterColumn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>

namespace {

void BM_SidebarMeterFrame(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    m.setSelected(Strip::ch(1));
    ManualClock clock { 1000.0 };
    MeterHub hub;
    hub.setClock(&clock);
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* pre = new SideMeterColumn(m, false, &window, &hub, &clock);
    auto* post = new SideMeterColumn(m, true, &window, &hub, &clock);
    auto* card = new AutoMixCard(m, &window, &hub, &clock);
    card->setFixedSize(156, 330);
    row->addWidget(pre);
    row->addWidget(post);
    row->addWidget(card);
    window.resize(330, 400);
    window.show();
    QCoreApplication::processEvents();

    Meters store;
    store.adoptProfile(m.profile());
    store.db.assign(80, -40.0f);
    store.automix.assign(16, 0.0f);
    const std::array<LiveCanvasView*, 5> canvases { pre->meter(), post->meter(), card->row()->number(),
                                                    card->row()->bar(), card->bank()->bars() };
    QImage image(QSize(160, 400) * window.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(window.devicePixelRatioF());
    int k = 0;
    for (auto _ : state) {
        clock.advance(0.11);
        ++k;
        store.at = store.automixAt = clock.now();
        store.db[0] = -40.0f + float(k % 40);
        for (size_t i = 0; i < store.automix.size(); ++i)
            store.automix[i] = -float((k + int(i)) % 13);
        hub.refresh(store);
        // The paint a window repaint would make of the live canvases.
        QPainter painter(&image);
        for (LiveCanvasView* canvas : canvases)
            canvas->QWidget::render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_SidebarMeterFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
DORVEL_AIM(BM_SidebarMeterFrame, 0.5e-3);
