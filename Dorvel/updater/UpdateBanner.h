#pragma once

#include "observation/Observation.h"
#include "updater/UpdateNotice.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FeedbackCore;
class QVBoxLayout;
class Updater;

// Decides whether an update notice is due and shows it: while a download or
// installation runs, or when a release this computer can install is offered
// (available or failed) and the user has not put it aside with "later".
// Takes no room when nothing is due. Hosts: above the top bar (not compact)
// and in the start card (compact, 14 points from the top).
class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    using Reason = std::function<std::optional<QString>()>;
    // `reason` says why installing must wait now (observed reads inside it
    // are followed); `feedback`, when given, repaints on its switch too.
    UpdateBanner(Updater& updater, bool compact, Reason reason = {}, FeedbackCore* feedback = nullptr,
                 QWidget* parent = nullptr);

    bool compact() const { return compact_; }
    // Whether a notice is due for the updater's state.
    static bool due(const Updater& updater);
    UpdateNotice* notice() const { return notice_; }

    void refresh();

private:
    Updater& updater_;
    bool compact_;
    Reason reason_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
    QVBoxLayout* column_;
    QPointer<UpdateNotice> notice_;
};
