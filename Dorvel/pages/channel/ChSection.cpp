/*
 * Holds the strip and layout behind one card and swaps the card widget. A new strip or layout runs
 * sync(), which calls the subclass's refresh() in the observation scope; refresh() passes any new
 * card to setCard().
 */
#include "pages/channel/ChSection.h"

#include "controls/channel/ChCard.h"
#include "look/LayoutMarks.h"

#include <QVBoxLayout>

// refresh() is still pure virtual here, so the first sync() has to wait for the subclass
// constructor.
ChSection::ChSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent)
    : QWidget(parent), model_(model), strip_(strip), lay_(lay), frame_(new QVBoxLayout(this))
{
    LayoutMarks::markUnit(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
}

ChCard* ChSection::card() const
{
    return card_;
}

void ChSection::setStrip(const Strip& strip)
{
    if (strip == strip_)
        return;
    strip_ = strip;
    sync();
}

void ChSection::setLay(const ChLayout& lay)
{
    if (lay == lay_)
        return;
    lay_ = lay;
    sync();
}

void ChSection::sync()
{
    ObservationScope scope(tracker_);
    refresh();
}

void ChSection::setCard(ChCard* card)
{
    if (card_) {
        // A control of the old card may be handling the event that led here.
        card_->hide();
        frame_->removeWidget(card_);
        card_->deleteLater();
    }
    card_ = card;
    ++builds_;
    frame_->addWidget(card);
    card->show();
}
