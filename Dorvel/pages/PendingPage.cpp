/*
 * Shows one card with the page's class name and, when a strip is set, that strip's label. Each new
 * strip replaces the whole card through retitle(), which needs the layout the constructor installs
 * first.
 */
#include "pages/PendingPage.h"

#include "model/MixerModel.h"
#include "controls/NotHere.h"

#include <QVBoxLayout>

PendingPage::PendingPage(const QString& className, MixerModel& model, const std::optional<Strip>& strip,
                         QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , strip_(strip)
    , className_(className)
{
    setObjectName(className);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    retitle();
}

void PendingPage::setStrip(const Strip& strip)
{
    strip_ = strip;
    retitle();
}

void PendingPage::retitle()
{
    // A class name and a strip label, not a sentence: nothing to translate.
    QString text = className_;
    if (strip_)
        text += QStringLiteral(" · ") + model_.profile().label(*strip_);
    // Deleting the old card also takes it out of the layout; on the first call the pointer is null
    // and nothing happens.
    delete card_;
    card_ = new NotHere(text, this);
    layout()->addWidget(card_);
}
