#pragma once

#include "controls/ValueControl.h"
#include "fx/FXParam.h"

#include <QSizeF>

#include <optional>

// The vertical slider of a rack face, bound to one FX parameter read as a
// plain 0…1 value. Its cap is a part picture, the user's fader cap or the
// cream cap of the LCD faces. Live, a vertical drag moves it over the cap's
// travel (one undoable edit), a double click centres it and the wheel
// nudges it; frozen it shows `fixed` and takes no input. Never dimmed.
class RackSlider : public ValueControl {
    Q_OBJECT
public:
    struct Options {
        double length = 100;              // full height: travel plus cap
        bool cream = false;
        double k = 1;                     // face scale, points per layout unit
        std::optional<QString> capSprite; // part picture of the cap
        std::optional<double> fixed;      // normalised
        bool art = false;                 // sprite-art face: the art shows the slot
    };

    RackSlider(MixerModel& m, QString address, FXParam param, Options options, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    bool frozen() const { return options_.fixed.has_value(); }

    double value() const;
    QSizeF capSize() const;
    // The distance the cap moves over the whole range, at least 1 point.
    double travel() const;
    // The cap's frame for a value (not clamped).
    QRectF capRect(double value) const;
    // Which look the cap takes: "sprite", "fader", "cream" or "img321".
    QString capLook() const;
    bool drawsTrack() const { return !options_.art; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    double frameWidth() const;

    QString address_;
    FXParam param_;
    Options options_;
    std::optional<double> start_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::plain };
};
