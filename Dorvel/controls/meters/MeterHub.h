#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class Clock;
class LiveCanvasView;
class Meters;
class MixerModel;
class QWidget;
class StripMeterView;

// Fans every update of the meter store out to the live meter views that are
// on screen: the strip meters get their levels, the live canvases their new
// store. Views register themselves when they are made and are held weakly:
// a view that goes away leaves by itself, nothing removes it explicitly.
// Meters are not observed cells; this push is their only road to the screen.
//
// One process-wide instance (`shared`); tests make their own. GUI thread only.
class MeterHub : public QObject {
    Q_OBJECT

public:
    static MeterHub& shared();

    explicit MeterHub(QObject* parent = nullptr);

    // Makes the model's meter store push to this hub and reads the store's
    // age on the model's clock. Forgets the store when the model goes.
    void attach(MixerModel& model);
    // The push for MixerModel::Services::meterRefresh, as an alternative to attach.
    std::function<void(const Meters&)> refresher();

    // Called after each batch of meter frames and whenever the store clears
    // or expires its arrays.
    void refresh(const Meters& meters);
    // The store last passed to refresh; none before the first and after the
    // store was forgotten.
    const Meters* meters() const { return meters_; }
    // Drops the hub's reference to a store that is about to go away.
    void forget(const Meters* meters);

    // The clock the store's arrival times are read on (the system clock
    // unless set).
    void setClock(const Clock* clock);
    const Clock& clock() const { return *clock_; }

    void add(StripMeterView* view);
    void add(LiveCanvasView* canvas);
    // Registered views still alive.
    int viewCount() const;
    int canvasCount() const;

    // Whether a view is on screen: shown in a window that is not minimised,
    // and not clipped away entirely (a strip scrolled out of its row).
    static bool onScreen(const QWidget* widget);

private:
    std::vector<QPointer<StripMeterView>> views_;
    std::vector<QPointer<LiveCanvasView>> canvases_;
    // The list sizes right after their last pruning.
    size_t viewsPruned_ = 0;
    size_t canvasesPruned_ = 0;
    const Meters* meters_ = nullptr;
    const Clock* clock_;
};
