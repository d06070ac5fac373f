#pragma once

#include "surface/SurfaceHost.h"

#include <QObject>
#include <QPointer>

class MixerModel;

// The mixer model as the X-Touch driver's host. A child of the model, so the
// driver's weak reference ends with the model. Reads and writes go straight
// to the model; the model knows nothing of the surface.
class MixerSurfaceHost final : public QObject, public SurfaceHost {
    Q_OBJECT
public:
    explicit MixerSurfaceHost(MixerModel& model);

    // None once the model is being destroyed.
    MixerModel* model() const { return model_.data(); }

    // The undo gesture of a surface fader: "xtouch:" and its index.
    static QString gestureName(int index);

    MixerProfile profile() const override;
    bool canWrite() const override;
    Strip surfaceSelected() const override;
    void setSurfaceSelected(const Strip& strip) override;
    std::optional<OSC::Arg> value(const QString& address) const override;
    void surfaceWrite(const QString& address, const OSC::Arg& value) override;
    void surfaceTouch(int index, bool down) override;
    std::optional<std::vector<std::optional<Strip>>> surfaceStrips() const override;
    std::optional<QString> faderAddress(const Strip& strip) const override;
    Strip surfaceMaster() const override;
    std::optional<GainControl> gainControl(const Strip& strip) const override;
    void surfaceChangePage(int delta) override;

private:
    QPointer<MixerModel> model_;
};
