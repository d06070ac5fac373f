#pragma once

#include "controls/geq/GEQArt.h"
#include "controls/geq/GEQFaceMeter.h"

#include <QWidget>

class Clock;
class GEQLEDs;
class GEQMovingLayer;
class GEQPanelLayer;
class MeterHub;

// The read-only picture of a graphic-EQ rack unit: the static panel layer,
// the moving layer with the faders and knobs, and over them the live LEDs
// (none when the meter is none). Each layer redraws only when its own
// fields change. It takes no mouse input itself.
class GEQFace : public QWidget {
    Q_OBJECT
public:
    using Meter = GEQFaceMeter;

    struct Fields {
        int banks = 1;
        GEQValues values; // 32 per bank: bands 0…30, then the master level
        QString title;
        QColor accent;
        bool master = false;
        QSet<int> highlight; // keys bank·32 + band
        Meter meter;
        friend bool operator==(const Fields&, const Fields&) = default;
    };

    explicit GEQFace(QWidget* parent = nullptr, MeterHub* hub = nullptr, const Clock* clock = nullptr);

    void set(const Fields& fields);
    void setValues(const GEQValues& values);
    const Fields& fields() const { return f_; }

    GEQPanelLayer* panelLayer() const { return panel_; }
    GEQMovingLayer* movingLayer() const { return moving_; }
    GEQLEDs* leds() const { return leds_; }

    QSize sizeHint() const override { return QSize(600, 200); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();

    Fields f_;
    GEQPanelLayer* panel_;
    GEQMovingLayer* moving_;
    GEQLEDs* leds_;
};
