#pragma once

#include "controls/ValueControl.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The tall value bar of the input pages (gain, trim, low-cut frequency,
// delay time): one 0…1 float address drawn as a fill in a 34-point track
// with a scale of marks beside it, the value text above and the title
// below. A vertical drag over the track's length sweeps the whole range
// (a fifth as fast in fine mode, which re-anchors when it flips mid-drag so
// the value never jumps); a double-click writes the reset value when there
// is one; the wheel steps through the model. Every write is an undoable
// edit. Until the console has reported the value the bar is dimmed and
// takes no gestures; without an address it is inert.
class InputVBar : public ValueControl {
    Q_OBJECT
public:
    struct Mark {
        double value;
        QString label; // empty: a tick without text
    };
    struct Options {
        std::optional<QString> address;
        QString title;
        double width = 120;
        double height = 240;
        bool labelsLeft = true;
        std::vector<Mark> marks; // top down
        std::function<double(double)> pos; // a mark's value to 0…1
        std::function<QString(double)> text; // a 0…1 value to its text
        std::optional<double> resetTo;
        bool fillFromCenter = false;
        // Read while painting (observed): a getter over a cell greys the
        // fill when that cell changes.
        std::function<bool()> fillActive;
        QColor color;
        std::optional<QString> emptyText;
    };

    static constexpr double barW = 34;
    static constexpr double valueH = 24;
    static constexpr double captionH = 20;
    static constexpr double rowGap = 6;

    InputVBar(MixerModel& model, Options options, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    // The drawing area in the widget.
    QRectF area() const;
    // The value text as drawn last, and the opacity of the whole bar.
    const QString& shownText() const { return shownText_; }
    double opacity() const { return opacity_; }
    // The value text for a known value v: v snapped to the address's grid
    // when the console has one.
    QString valueText(double v) const;

    // Geometry in a drawing area of height h.
    static double yOf(double p, double h);
    static double tickY(double y);
    // Indices of the marks whose labels are drawn: never closer than 15
    // points, and the lowest label always keeps its room.
    static std::vector<size_t> drawnLabels(const std::vector<Mark>& marks, const std::function<double(double)>& pos,
                                           double h);
    // The fill for a raw value v (from the bottom, or from the middle).
    static QRectF fillRect(double v, bool fromCenter, double w, double h, bool labelsLeft);
    static double trackLeft(double w, bool labelsLeft);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    bool live();

    Options options_;
    struct Anchor {
        double value;
        double y;
        bool fine;
    };
    std::optional<Anchor> anchor_;
    double dragValue_ = 0;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
    QString shownText_;
    double opacity_ = 1;
};
