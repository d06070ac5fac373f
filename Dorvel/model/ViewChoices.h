#pragma once

#include "observation/Observation.h"

#include <QObject>
#include <QString>

#include <optional>

class QSettings;

// The form of the channel page.
enum class ChannelPresentation { automatic, summary, detail };
// What the X Air strip row shows right of the channels.
enum class FaderLayer { fxReturns, dca };

// The stored text of a form; ChannelPresentationText::parse reads it back.
QString channelPresentationRaw(ChannelPresentation presentation);

// View choices of the model that are kept in the user defaults or only
// switch displays: the channel page's form, the X Air fader layer, the FX
// page's single-slot view and the meter page's bus view. Writing the
// current value notifies nobody; the two persisted choices are stored on
// every write all the same, except in test mode.
class ViewChoices : public QObject {
    Q_OBJECT
public:
    // `settings` may be null (nothing is read or written then).
    explicit ViewChoices(QSettings* settings, QObject* parent = nullptr);

    ChannelPresentation channelPresentation() const { return channelPresentation_.get(); }
    void setChannelPresentation(ChannelPresentation presentation);
    FaderLayer faderLayer() const { return faderLayer_.get(); }
    void setFaderLayer(FaderLayer layer);
    bool fxDetail() const { return fxDetail_.get(); }
    void setFxDetail(bool on);
    bool meterBus() const { return meterBus_.get(); }
    void setMeterBus(bool on);

signals:
    void channelPresentationChanged();
    void faderLayerChanged();
    void fxDetailChanged();
    void meterBusChanged();

private:
    QSettings* settings_;
    Observed<ChannelPresentation> channelPresentation_ { ChannelPresentation::automatic };
    Observed<FaderLayer> faderLayer_ { FaderLayer::fxReturns };
    Observed<bool> fxDetail_ { false };
    Observed<bool> meterBus_ { false };
};
