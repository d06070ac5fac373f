#pragma once

#include "controls/ValueControl.h"

#include <optional>

// The automix weight of a channel as a vertical bar with a ±12 dB scale: a
// drag over the bar's height sweeps the whole range (a fifth as fast in
// fine mode, re-anchoring when it flips), a double-click writes 0 dB, the
// wheel steps. Dimmed and without its level until the console reports it.
class WeightBar : public ValueControl {
    Q_OBJECT
public:
    WeightBar(MixerModel& model, QString address, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    double opacity() const { return opacity_; }

    QSize sizeHint() const override { return QSize(64, 190); }
    QSize minimumSizeHint() const override { return QSize(64, 60); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    struct Anchor {
        double value;
        double y;
        bool fine;
    };
    QString address_;
    std::optional<Anchor> anchor_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
    double opacity_ = 1;
};
