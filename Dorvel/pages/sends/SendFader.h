#pragma once

#include "controls/CapStyle.h"
#include "controls/ValueControl.h"

#include <QRectF>
#include <QString>

#include <optional>

// A send level on a vertical fader: a fixed five-mark scale (10 to −∞), a
// dark slot and a cap in the chosen cap look. A drag over the whole travel
// sweeps the whole range (a fifth as fast in fine mode, re-anchored when
// that flips mid-drag); a double-click sends the level to −∞; the wheel
// steps along the fader law. Without an address, or before the console has
// reported the level, the cap sits dimmed and the fader takes nothing.
class SendFader : public ValueControl {
    Q_OBJECT
public:
    SendFader(MixerModel& model, std::optional<QString> address, QWidget* parent = nullptr);

    const std::optional<QString>& address() const { return address_; }
    // The whole fader's opacity (the cap is dimmed further until known).
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

    struct Geometry {
        double capW;
        double capH;
        double travel;
        double top;
        double cx;
        double hw;
        double y(double p) const;
    };
    static Geometry geometry(double W, double H);
    // The cap's window for level v.
    static QRectF capRect(const Geometry& g, double v);

    QSize sizeHint() const override { return { 60, 200 }; }
    QSize minimumSizeHint() const override { return { 30, 40 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    bool live();

    std::optional<QString> address_;
    struct Anchor {
        double value;
        double y;
        bool fine;
    };
    std::optional<Anchor> anchor_;
    double dragValue_ = 0;
    double opacity_ = 1;
    double travel_ = 10;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
};
