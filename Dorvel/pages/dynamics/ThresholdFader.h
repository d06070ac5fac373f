#pragma once

#include "console/Strip.h"
#include "controls/ValueControl.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

class Clock;
class LiveCanvasView;
class MeterHub;

// The threshold of a gate or compressor: a small fader on a dB scale from
// `lo` (position 0) to 0 dB (position 1), with the strip's live level
// beside it, green up to the threshold and in the tint above it. Drag (fine
// with Alt or Shift), double-click (gate: -80 dB, otherwise 0 dB) and wheel
// are hand edits of the threshold address.
class ThresholdFader : public ValueControl {
    Q_OBJECT
public:
    struct Options {
        Strip strip = Strip::ch(1);
        QString address;
        double lo = -80;
        QColor tint;
        double col = 60;
        double height = 200;
    };

    static constexpr double lineHeight = 18;
    static constexpr double spacing = 4;

    ThresholdFader(MixerModel& model, Options options, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                   const Clock* clock = nullptr);

    const Options& options() const { return options_; }

    // The threshold in dB a position stands for; `steps` is the console's
    // grid for the address (the position is snapped to it first).
    static double db(double position, double lo, std::optional<int> steps);
    // Where a dB value sits in a fader area of height h (0 dB at 6, lo at h - 6).
    static double yOf(double db, double lo, double h);
    // The scale marks: every 10 dB from 0 down to lo.
    static std::vector<int> marks(double lo);
    // The meter's colour for a level against the threshold.
    static QColor meterColor(float level, double threshold, const QColor& tint);
    // Where the cap's centre sits for a raw position.
    static double capY(double position, double h);

    // The threshold the value text states (snapped on a grid).
    double thresholdDB() const;
    QRectF faderRect() const;
    const QString& shownText() const { return shownText_; }
    double opacity() const { return opacity_; }
    LiveCanvasView* meter() const { return meter_; }
    // The level the meter read last (-128 before any).
    float shownLevel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    struct Reading {
        float level;
        double threshold;
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    Options options_;
    MeterHub* hub_;
    LiveCanvasView* meter_;
    struct Anchor {
        double value;
        double start;
        bool fine;
    };
    std::optional<Anchor> anchor_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
    QString shownText_;
    double opacity_ = 1;
    double threshold_ = -128; // as last painted; the meter colours against it
};
