#pragma once

#include "runtime/OncePerTurn.h"

#include <QRect>
#include <QScrollBar>

// The conversation's scroll bar. A flood of messages changes its range on
// every event-loop turn, and a plain scroll bar repaints itself for each
// change even when its handle stays where it was drawn (at its shortest, at
// the end of a long list): it looks at the changes of an event-loop turn
// together and repaints only when what it draws changed.
class AIChatScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit AIChatScrollBar(QWidget* parent = nullptr);

    // ---- read by tests -------------------------------------------------------
    int paints() const { return paints_; }

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything the style draws from the slider's state.
    struct Look {
        QRect handle;
        bool atStart = false;
        bool atEnd = false;
        bool down = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look() const;

    Look drawn_;
    bool drawnKnown_ = false;
    // What is on screen was drawn from `drawn_`; until the first paint
    // everything repaints.
    OncePerTurn checkTurn_ { this, [this] {
        if (!drawnKnown_ || look() != drawn_)
            update();
    } };
    int paints_ = 0;
};
