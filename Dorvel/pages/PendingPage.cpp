#include "pages/PendingPage.h"

#include "model/MixerModel.h"
#include "controls/NotHere.h"

#include <QVBoxLayout>

PendingPage::PendingPage(const QString& className, MixerModel& model, const std::optional<Strip>& strip,
                         QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , strip_(strip)
{
    setObjectName(className);
    // A class name and a strip label, not a sentence: nothing to translate.
    QString text = className;
    if (strip)
        text += QStringLiteral(" · ") + model.profile().label(*strip);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NotHere(text, this));
}
