#pragma once

#include "console/Strip.h"
#include "controls/ValueControl.h"

#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

// The input gain of an overview column as a thin horizontal bar: drag
// sideways or turn the wheel to change it (the whole width sweeps the whole
// range), click to open the strip's input page. The X Air aux strip moves
// both aux preamps together. Nothing is written to a gain the console has
// not reported yet.
class GainBar : public ValueControl {
    Q_OBJECT
public:
    GainBar(MixerModel& model, const Strip& strip, std::function<void()> go, QWidget* parent = nullptr);

    // The addresses a change writes, first the one the bar shows.
    QStringList addresses();
    // The lit part of a bar `w` x `h` at normalised `value`; a trim grows
    // from the middle (0 dB), a preamp gain from the left.
    static QRectF barRect(double value, bool trim, double w, double h);
    QString tip();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    // Writes `x` (clamped) to every address whose value has arrived.
    void set(double x, bool drag);

    Strip strip_;
    std::function<void()> go_;
    std::optional<double> start_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
};
