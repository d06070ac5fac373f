#pragma once

#include "controls/ValueControl.h"
#include "controls/channel/ChLayout.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The vertical value bar of the channel page's sections (gains, trims,
// thresholds...): one 0…1 float address drawn as a bar in a narrow well
// with a scale beside it, its value text above and its title below. A
// vertical drag over the well's usable height sweeps the whole range (a
// fifth as fast in fine mode, which re-anchors when it flips mid-drag so
// the value never jumps); a double-click writes the reset value; the wheel
// steps on the address's grid. One drag is one undoable edit. Without an
// address the bar is inert and faint; before the console has reported the
// value it is dimmed but works from 0.
class ChVBar : public ValueControl {
    Q_OBJECT
public:
    enum class Look { fill, handle };

    struct Options {
        std::optional<QString> address;
        QString title;
        std::vector<ChMark> marks;
        bool labelsLeading = false; // scale on the left, well on the right
        Look look = Look::fill;
        QColor color;
        double origin = 0; // where a fill bar starts
        double reset = 0;  // written on double-click
        std::function<QString(double)> format; // none: the address's own value text
        std::optional<QString> unavailableText; // a Korean key, put in the screen's language when drawn
    };

    static constexpr double valueHeight = 17;
    static constexpr double titleHeight = 16;
    static constexpr double spacing = 4;

    ChVBar(MixerModel& model, Options options, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    // The area between the value text and the title.
    QRectF barArea() const;
    // The value text as drawn last.
    const QString& shownText() const { return shownText_; }
    double opacity() const { return opacity_; }
    // A further dimming the owner decides (a trim whose return is off),
    // multiplied into the bar's own opacity.
    void setFade(double fade);
    double fade() const { return fade_; }

    // Geometry for a bar area of height h (y grows downward): where a value
    // sits, the drag span, the well's left edge in a width w.
    static double yOf(double value, double h);
    static double span(double h);
    static double wellLeft(Look look, bool labelsLeading, double w);
    // The indices of the marks whose labels are drawn: the first label, then
    // each at least 11.5 points from the last drawn one.
    static std::vector<size_t> labelled(const std::vector<ChMark>& marks, double h);

    QSize sizeHint() const override { return QSize(60, 160); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    QString valueText(bool known, double value) const;

    Options options_;
    struct Anchor {
        double value;
        double y;
        bool fine;
    };
    std::optional<Anchor> anchor_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
    QString shownText_;
    double opacity_ = 1;
    double fade_ = 1;
};
