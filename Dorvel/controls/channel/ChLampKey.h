#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

class ChLamp;
class MixerModel;
class QPainter;

// A key of the channel page: a lamp face (ChLamp) filling the key with the
// label drawn over it. Subclasses bound to a console address read it in
// refresh(), inside the key's observation scope, so the key relights when
// the console reports a change.
class ChLampKey : public QAbstractButton {
    Q_OBJECT
public:
    ChLamp* lamp() const { return lamp_; }
    QSize sizeHint() const override { return hint_; }

    // The label colour on a lit lamp of `color` (dark ink) and on an unlit one.
    static QColor ink(bool lit, const QColor& color);

protected:
    ChLampKey(MixerModel* model, const QColor& color, double radius, bool circle, QSize hint, QWidget* parent);

    MixerModel* model() const { return model_; }
    // Reads the state and sets lamp, label and opacity; called in scope.
    virtual void refresh() = 0;
    void scheduleRefresh();
    void setInk(std::function<void(QPainter&, const QRectF&)> ink);

    void paintEvent(QPaintEvent*) override {}
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    ObservationTracker& tracker() { return tracker_; }

private:
    QPointer<MixerModel> model_;
    ChLamp* lamp_;
    QSize hint_;
    ObservationTracker tracker_;
};

// The known and integer state of an on/off address, read in scope.
struct ChSwitchState {
    bool known = false;
    int value = 0;
    static ChSwitchState of(MixerModel& model, const QString& address);
};
