#pragma once

#include "controls/ValueDrag.h"

#include <QPainterPath>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

// The pan of an overview column: two wedges meeting in the middle, filled
// from the centre to the position, with a knob there. Drag sideways (the
// whole width sweeps the whole range), turn the wheel, double-click to
// centre. A single click opens the channel page, but only once the
// double-click time has passed without a second click, so that a
// double-click centres the pan instead of leaving the page.
class MiniPan : public ValueDrag {
    Q_OBJECT
public:
    MiniPan(MixerModel& model, QString address, std::function<void()> go, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    // "Pan C", "Pan L25", "Pan R100" for a value, without the help suffix.
    static QString panText(double value);
    QString tip();
    // The wedges of a view `w` x `h` and the knob's x at `value`.
    static QPainterPath wedges(double w, double h);
    static double knobX(double value, double w);
    // The centre-to-position fill; none within a point of the centre.
    static std::optional<QRectF> deflection(double value, double w, double h);

    // A single click waiting for the double-click time to pass, and what
    // the timer does when it has (tests call it instead of waiting).
    bool goPending() const { return clickWaiting_; }
    void settleClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Until the console reports the pan it takes no drag, reset or wheel.
    std::optional<QString> dragAddress() const override;
    double dragTravel() const override { return std::max(double(width()), 1.0); }
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void tapped(int clickCount) override;

private:
    QString address_;
    std::function<void()> go_;
    QTimer waitForSecond_;
    bool clickWaiting_ = false;
};
