#pragma once

#include "model/StartupRoute.h"

#include <QPointer>
#include <QWidget>

class FeedbackCore;
class MixerModel;
class OfflineControl;
class QGridLayout;
class Updater;

// The start screen: the window's background with the view of the model's
// start route on top — the choice card (choices and demo routes), the
// connection card (connection) or the idle panel (idle). The top view is
// made afresh whenever the route changes and whenever the screen is shown
// again; it fades in, except in automated runs.
class StartupWorkspace : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 180;

    // `feedback`, when given, is passed to the update banners, which follow
    // its switch.
    StartupWorkspace(MixerModel& model, OfflineControl& offline, Updater& updater, FeedbackCore* feedback = nullptr,
                     QWidget* parent = nullptr);

    // The route the top view was made for, and the view (a StartupCard, a
    // StartCard or the idle panel).
    StartupRoute shownRoute() const { return shownRoute_; }
    QWidget* view() const { return view_; }

    QSize sizeHint() const override { return QSize(900, 600); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild(bool fade);
    QWidget* makeIdle(QWidget* parent);

    MixerModel& m_;
    OfflineControl& offline_;
    Updater& updater_;
    FeedbackCore* feedback_;
    QGridLayout* grid_;
    // The layer that holds the view and fades in.
    QPointer<QWidget> top_;
    QPointer<QWidget> view_;
    StartupRoute shownRoute_ = StartupRoute::choices;
    bool shownOnce_ = false;
};
