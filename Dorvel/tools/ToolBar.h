#pragma once

#include "controls/ScrollCatcher.h"
#include "controls/ValueControl.h"
#include "observation/Observation.h"

#include <functional>
#include <optional>

// A horizontal value bar for a normalised float console address with its
// value label. A drag moves the value by the bar's width for the whole
// range (a tenth of that in the fine mode, Alt or Shift); a double click
// writes `resetTo`; the wheel steps it. These are hand edits, undoable.
// Until the value arrives the label reads "대기" and the bar takes no
// gestures; it is also shut while the console is not connected or a scene
// loads.
class ToolBar : public ValueControl {
    Q_OBJECT
public:
    ToolBar(MixerModel& model, QString address, double resetTo, qreal width, std::function<QString(double)> text,
            QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    // The label as painted last.
    QString labelText() const;
    // Where the bar lies in the control (gestures are measured on it).
    QRectF barRect() const;
    // The value brought to the address's step grid, as the label shows it.
    static double onGrid(double value, std::optional<int> steps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr qreal barHeight = 16;
    static constexpr qreal labelWidth = 74;
    static constexpr qreal gap = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    void refresh();
    QString label();

    QString address_;
    double resetTo_;
    qreal width_;
    std::function<QString(double)> text_;
    std::optional<double> start_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
    ObservationTracker watch_;
    QString shown_;
};
