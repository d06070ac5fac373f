#include "controls/meters/MeterHub.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/StripMeterView.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QWidget>

#include <algorithm>

namespace {

template<class T>
void prune(std::vector<QPointer<T>>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<T>& p) { return p.isNull(); }), list.end());
}

// Adding prunes only once the list has doubled since it was last pruned, so
// making n views costs O(n) in all, not O(n²).
template<class T>
void append(std::vector<QPointer<T>>& list, size_t& prunedSize, T* item)
{
    if (list.size() >= 2 * prunedSize + 16) {
        prune(list);
        prunedSize = list.size();
    }
    list.emplace_back(item);
}

} // namespace

MeterHub& MeterHub::shared()
{
    static MeterHub* hub = new MeterHub;
    return *hub;
}

MeterHub::MeterHub(QObject* parent) : QObject(parent), clock_(&SystemClock::shared()) {}

void MeterHub::attach(MixerModel& model)
{
    const Meters* store = &model.meters();
    model.meters().refreshed = refresher();
    setClock(&model.clock());
    connect(&model, &QObject::destroyed, this, [this, store] { forget(store); });
}

std::function<void(const Meters&)> MeterHub::refresher()
{
    QPointer<MeterHub> self(this);
    return [self](const Meters& meters) {
        if (self)
            self->refresh(meters);
    };
}

void MeterHub::setClock(const Clock* clock)
{
    clock_ = clock ? clock : &SystemClock::shared();
}

void MeterHub::forget(const Meters* meters)
{
    if (meters_ == meters)
        meters_ = nullptr;
}

void MeterHub::add(StripMeterView* view)
{
    append(views_, viewsPruned_, view);
}

void MeterHub::add(LiveCanvasView* canvas)
{
    append(canvases_, canvasesPruned_, canvas);
}

int MeterHub::viewCount() const
{
    return int(std::count_if(views_.begin(), views_.end(), [](const auto& p) { return !p.isNull(); }));
}

int MeterHub::canvasCount() const
{
    return int(std::count_if(canvases_.begin(), canvases_.end(), [](const auto& p) { return !p.isNull(); }));
}

bool MeterHub::onScreen(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    // The view's rectangle cut by every ancestor's (a strip scrolled out of
    // its row ends up empty). Cheaper than visibleRegion, which also
    // subtracts opaque children: a meter is mostly covered by its own bars.
    QRect r = widget->rect();
    const QWidget* w = widget;
    while (!w->isWindow()) {
        r.translate(w->pos());
        w = w->parentWidget();
        if (!w)
            return false;
        r &= w->rect();
        if (r.isEmpty())
            return false;
    }
    return !w->isMinimized();
}

void MeterHub::refresh(const Meters& meters)
{
    meters_ = &meters;
    prune(views_);
    prune(canvases_);
    viewsPruned_ = views_.size();
    canvasesPruned_ = canvases_.size();
    const bool fresh = clock_->now() - meters.at < Meters::staleAfter;
    // Views and canvases may be made or dropped by what a refresh triggers,
    // so walk copies.
    const std::vector<QPointer<StripMeterView>> views = views_;
    for (const QPointer<StripMeterView>& view : views) {
        if (!view || !onScreen(view))
            continue;
        const Strip& strip = view->strip();
        const float left = fresh ? meters.raw(strip, false) : Meters::floor;
        const float right = fresh ? meters.raw(strip, true) : Meters::floor;
        view->showLevels(left, right);
    }
    const std::vector<QPointer<LiveCanvasView>> canvases = canvases_;
    for (const QPointer<LiveCanvasView>& canvas : canvases) {
        if (canvas && onScreen(canvas))
            canvas->refresh(&meters, false);
    }
}
