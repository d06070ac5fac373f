#pragma once

#include "controls/ValueDrag.h"

#include <QColor>

#include <functional>
#include <optional>

// The rotary control of the pages: a title, a round face with a 270-degree
// value arc and a pointer, and the value in console units below. A vertical
// drag sets the value (180 points sweep the range; 0.15 of that in the fine
// mode), a double-click sets `resetTo`, and each wheel notch steps it on the
// console's grid. One drag is one undoable edit.
class Knob : public ValueDrag {
    Q_OBJECT
public:
    struct Options {
        QString title;                            // shown unchanged: callers translate
        QColor color;                             // the value arc
        double size = 44;                         // face diameter in points
        std::optional<double> resetTo;            // set by a double-click; none: no reset
        std::function<QString(double)> format;    // value text of the grid-snapped value
    };

    Knob(MixerModel& model, QString address, Options options, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    const Options& options() const { return options_; }

    // The value line: "대기" (translated) while the address has no value,
    // else the caller's format of the grid-snapped value, else the
    // console-unit text. Reads the cell (observed).
    QString valueText();
    // The face's square in the knob's coordinates.
    QRectF faceRect() const;
    // Pointer angle in degrees clockwise from straight up: −135 at 0, +135 at 1.
    static double pointerAngle(double value);

    // The height the title and value lines take with their gaps to the
    // face: a knob of face f needs f + labelsHeight() points.
    static double labelsHeight();
    // The width `title` takes on its line at full size.
    static double titleWidth(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    std::optional<QString> dragAddress() const override { return address_; }
    double dragTravel() const override { return 180; }

private:
    double titleHeight() const;
    double valueHeight() const;

    QString address_;
    Options options_;
};
