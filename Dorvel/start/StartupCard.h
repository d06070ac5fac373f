#pragma once

#include "start/FittedCard.h"

#include "observation/Observation.h"
#include "model/StartupRoute.h"

#include <QWidget>

#include <vector>

class FeedbackCore;
class MixerModel;
class OfflineControl;
class PlainButton;
class QLabel;
class StartupOption;
class UpdateBanner;
class Updater;

// The start screen's choice card: the wordmark, the ways to begin as tiles
// (connect, offline editing, demo; or the two demo consoles), and "decide
// later". It is built for the route the model holds when it is made; the
// start screen makes a new one when the route changes. The cancel key acts
// as "decide later".
class StartupCard : public FittedCard {
    Q_OBJECT
public:
    static constexpr int cardWidth = 790;

    // `feedback`, when given, is the detector whose switch blocks installing
    // an update: the update banner follows it.
    StartupCard(MixerModel& model, OfflineControl& offline, Updater& updater, FeedbackCore* feedback = nullptr,
                QWidget* parent = nullptr);

    StartupRoute route() const { return route_; }
    const std::vector<StartupOption*>& options() const { return options_; }
    // The demo route's back button; null in the choices route.
    PlainButton* backButton() const { return back_; }
    PlainButton* laterButton() const { return later_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    // The statistics-sharing choice; null outside the public edition.
    QWidget* sharingPreference() const { return sharing_; }
    UpdateBanner* updateBanner() const { return banner_; }


private:
    void refresh();

    MixerModel& m_;
    OfflineControl& offline_;
    StartupRoute route_;
    std::vector<StartupOption*> options_;
    QLabel* status_ = nullptr;
    PlainButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* sharing_ = nullptr;
    PlainButton* later_ = nullptr;
    UpdateBanner* banner_ = nullptr;
    ObservationTracker tracker_;
};
