/*
 * Swaps its child widget when a text key, computed from observed values, changes. follow() runs
 * once from the constructor and again from the tracker; an unchanged key leaves the present widget
 * alone.
 */
#include "pages/input/InFollow.h"

#include <QVBoxLayout>

InFollow::InFollow(std::function<QString()> key, std::function<QWidget*()> make, Qt::Alignment alignment,
                   QWidget* parent)
    : QWidget(parent)
    , key_(std::move(key))
    , make_(std::move(make))
    , alignment_(alignment)
    , stack_(new QVBoxLayout(this))
    , tracker_(this, [this] { follow(); })
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    follow();
}

void InFollow::follow()
{
    QString key;
    {
        // make_ runs outside this scope, so whatever must cause a rebuild has to show up in the
        // text that key_ returns.
        ObservationScope scope(tracker_);
        key = key_ ? key_() : QString();
    }
    if (current_ && key == shown_)
        return;
    shown_ = key;
    if (current_) {
        // Not deleted at once: the change may arrive inside the control's own event.
        stack_->removeWidget(current_);
        current_->hide();
        current_->setParent(nullptr);
        current_->deleteLater();
    }
    current_ = make_ ? make_() : new QWidget;
    stack_->addWidget(current_, 0, alignment_);
}
