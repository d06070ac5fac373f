#pragma once

#include "controls/ValueControl.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

// One filled bar into `rect`: the well, a fill from the bottom up to
// `value` (0…1; none when it would be at most half a point high), the
// well's outline and the handle on top of the fill, always drawn.
void drawBar(QPainter& p, const QRectF& rect, double value, const QColor& tint);

// The vertical value bar of the gate and compressor pages, bound to one
// address: the value text, the bar with an optional scale column beside it,
// and the title. Continuous (steps below 2): a 0…1 float, every change a
// hand edit. Stepped: an integer index 0…steps-1, written as a program
// write. Drag (fine with Alt or Shift, re-anchored when fine flips
// mid-drag), double-click reset and wheel; it keeps working before the
// console has reported the value (shown dimmed, reading "대기").
class VBar : public ValueControl {
    Q_OBJECT
public:
    struct Options {
        QString address;
        QString title; // shown as written
        QColor tint;
        double col = 60;
        double height = 160; // the bar area: travel plus 7 pt above and below
        int steps = 0;
        double reset = 0; // a position for a continuous bar, an index for a stepped one
        std::vector<std::pair<QString, double>> scale; // label, position 0…1 bottom to top
        std::function<QString(double)> text;
    };

    static constexpr double lineHeight = 18;
    static constexpr double spacing = 4;
    static constexpr double scaleWidth = 21;

    VBar(MixerModel& model, Options options, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    bool stepped() const { return options_.steps >= 2; }
    // What the console stores, as a position 0…1 (raw, not snapped).
    double value() const;
    // Writes a position (clamped to 0…1): stepped as the nearest index
    // through the program path, continuous as a hand edit.
    void write(double x);

    // Geometry, for a column width and bar height.
    static double barWidth(double col);
    static double canvasWidth(double col, bool withScale);
    static double totalWidth(double col, bool withScale);
    // Where the fill and the handle of a value fall in a bar rect.
    static std::optional<QRectF> fillRect(const QRectF& rect, double value);
    static QRectF handleRect(const QRectF& rect, double value);
    // The position the value text states: on a grid, the stored step.
    double shownPosition() const;
    // The bar row (bar canvas and scale), the gestures' area.
    QRectF rowRect() const;
    const QString& shownText() const { return shownText_; }
    double opacity() const { return opacity_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    int cellIndex() const;
    void writeIndex(int index);

    Options options_;
    struct Anchor {
        double value;
        double start;
        bool fine;
    };
    std::optional<Anchor> anchor_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
    QString shownText_;
    double opacity_ = 1;
};
