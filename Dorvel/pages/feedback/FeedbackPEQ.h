#pragma once

#include "eq/EQCore.h"
#include "feedback/FeedbackCore.h"

#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

// A passive drawing of the watched strip's parametric EQ as the feedback
// panel sees it: the summed response, a dot per ordinary band, a marker
// with a text per notch, a highlight at the suspected frequency and an
// "EQ OFF" mark. It reads nothing itself and takes no mouse input.
class FeedbackPEQ : public QWidget {
    Q_OBJECT
public:
    struct Value {
        std::vector<EQCore::Band> bands;
        bool on = false;
        std::vector<FeedbackCore::LiveNotch> notches;
        std::optional<double> suspect;
        friend bool operator==(const Value&, const Value&) = default;
    };

    // Where a notch's text goes: its anchor point and which part of the text
    // sits there (0 left edge, 0.5 centre, 1 right edge).
    struct NotchLabel {
        QString text;
        QPointF at;
        double anchor = 0.5;
    };

    explicit FeedbackPEQ(QWidget* parent = nullptr);

    // Takes a new value; nothing is redrawn when it equals the current one.
    void set(const Value& value);
    const Value& value() const { return v_; }

    static double x(double hz, double w);
    static double y(double dB, double h);
    // The response in dB at each of w + 1 points, clamped to ±24 dB; flat when off.
    static std::vector<double> response(const Value& value, double w);
    // The notch texts in frequency order, staggered and kept inside the canvas.
    static std::vector<NotchLabel> notchLabels(const Value& value, double w, double h);
    static void paint(QPainter& p, const Value& value, const QSizeF& size);

    QSize sizeHint() const override { return QSize(352, 140); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Value v_;
};
