/*
 * Holds at most one notice and replaces it whenever something it shows changes. The updater's
 * signal, the feedback switch and observed reads lead to refresh(), which asks due(), drops the
 * old notice and builds a new one from the current release, phase and reason. The notice's keys
 * act on the updater, not on the banner.
 */
#include "updater/UpdateBanner.h"

#include "environment/AutomatedRun.h"
#include "feedback/FeedbackCore.h"
#include "updater/UpdateNotice.h"
#include "updater/Updater.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVBoxLayout>

UpdateBanner::UpdateBanner(Updater& updater, bool compact, Reason reason, FeedbackCore* feedback, QWidget* parent)
    : QWidget(parent), updater_(updater), compact_(compact), reason_(std::move(reason))
{
    setObjectName(QStringLiteral("UpdateBanner"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, compact ? 14 : 0, 0, 0);
    column_->setSpacing(0);
    connect(&updater_, &Updater::changed, this, [this] { refresh(); });
    if (feedback)
        connect(feedback, &FeedbackCore::enabledChanged, this, [this] { refresh(); });
    refresh();
}

bool UpdateBanner::due(const Updater& updater)
{
    using Kind = Updater::Phase::Kind;
    const Updater::Phase phase = updater.phase();
    const std::optional<Updater::Release> latest = updater.latest();
    switch (phase.kind) {
    case Kind::downloading:
    case Kind::installing:
        // Work under way shows even after "later", but needs a release, since refresh()
        // dereferences it.
        return latest.has_value();
    case Kind::available:
    case Kind::failed:
        // The offered build must be strictly newer: with build 41 running, 41 is not due and 42
        // is.
        return !updater.dismissed() && latest && latest->build > updater.currentBuild()
            && Updater::osSupports(latest->minOS, updater.os());
    default:
        return false;
    }
}

void UpdateBanner::refresh()
{
    // Opened before due() and the reason are called, so that their observed reads are followed.
    ObservationScope scope(tracker_);
    const bool show = due(updater_);
    // Taken before the old notice goes, so that only a first appearance fades in and a rebuild
    // does not flicker.
    const bool wasShown = notice_ != nullptr;
    if (notice_) {
        // Deletion waits for the event loop because a click on this notice's own key can lead
        // here; hiding it now keeps old and new from showing together.
        notice_->hide();
        notice_->deleteLater();
        notice_ = nullptr;
    }
    if (show) {
        Updater* u = &updater_;
        notice_ = new UpdateNotice(*updater_.latest(), updater_.phase(), reason_ ? reason_() : std::nullopt, compact_,
                                   [u] { u->install(); }, [u] { u->setDismissed(true); }, this);
        column_->addWidget(notice_);
        if (!wasShown && !AutomatedRun::active()) {
            // Fades in as it arrives; automated runs see the final picture.
            auto* fade = new QGraphicsOpacityEffect(notice_);
            notice_->setGraphicsEffect(fade);
            auto* animation = new QPropertyAnimation(fade, "opacity", notice_);
            animation->setDuration(220);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->setEasingCurve(QEasingCurve::OutCubic);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    setVisible(show);
    updateGeometry();
}
