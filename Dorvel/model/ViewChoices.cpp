/*
 * Loads the channel page's form and the X Air fader layer from the settings once, at construction,
 * and answers reads from memory after that. A setter first updates its Observed value, which wakes
 * the views that read it, then emits its signal if the value differed, and the two persisted
 * choices are written to the settings last. The FX and meter switches start false each time the
 * object is made.
 */
#include "model/ViewChoices.h"

#include "model/ChannelPresentationText.h"
#include "model/MixerModel.h"

#include <QSettings>

namespace {
const QString presentationKey = QStringLiteral("channelPresentation");
const QString layerKey = QStringLiteral("xairFaderLayer");
} // namespace

QString channelPresentationRaw(ChannelPresentation presentation)
{
    switch (presentation) {
    case ChannelPresentation::summary:
        return QStringLiteral("summary");
    case ChannelPresentation::detail:
        return QStringLiteral("detail");
    case ChannelPresentation::automatic:
        break;
    }
    return QStringLiteral("automatic");
}

ViewChoices::ViewChoices(QSettings* settings, QObject* parent)
    : QObject(parent)
    , settings_(settings)
{
    if (!settings_)
        return;
    // A text that names no form (none stored yet, or a foreign one) leaves the automatic form.
    channelPresentation_.set(ChannelPresentationText::parse(settings_->value(presentationKey).toString())
                                 .value_or(ChannelPresentation::automatic));
    // Only the exact text "dca" selects the DCA layer; "fx", an absent entry or any other text
    // loads as the FX returns.
    faderLayer_.set(settings_->value(layerKey).toString() == QLatin1String("dca") ? FaderLayer::dca : FaderLayer::fxReturns);
}

void ViewChoices::setChannelPresentation(ChannelPresentation presentation)
{
    if (channelPresentation_.set(presentation))
        emit channelPresentationChanged();
    // Kept apart from the change test above, so picking the automatic form while nothing is stored
    // yet still writes "automatic".
    if (settings_ && !MixerModel::testMode())
        settings_->setValue(presentationKey, channelPresentationRaw(presentation));
}

void ViewChoices::setFaderLayer(FaderLayer layer)
{
    if (faderLayer_.set(layer))
        emit faderLayerChanged();
    if (settings_ && !MixerModel::testMode())
        settings_->setValue(layerKey, layer == FaderLayer::dca ? QStringLiteral("dca") : QStringLiteral("fx"));
}

void ViewChoices::setFxDetail(bool on)
{
    if (fxDetail_.set(on))
        emit fxDetailChanged();
}

void ViewChoices::setMeterBus(bool on)
{
    if (meterBus_.set(on))
        emit meterBusChanged();
}
