#pragma once

#include <QPointer>
#include <QWidget>

class MixerModel;

// The face of the FX loaded in one FX slot, drawn `height` points tall and
// as wide as offered. The rack artwork is not drawn yet: until it is, the
// face takes its room and shows nothing, as it does while the slot's FX
// type is unknown.
class SidebarFXArt : public QWidget {
    Q_OBJECT
public:
    SidebarFXArt(MixerModel& model, int slot, qreal height, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    qreal faceHeight() const { return height_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QPointer<MixerModel> model_;
    int slot_;
    qreal height_;
};
