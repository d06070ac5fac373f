#include "assistant/panel/AIChatScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

AIChatScrollBar::AIChatScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

AIChatScrollBar::Look AIChatScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look l;
    l.handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    l.atStart = sliderPosition() <= minimum();
    l.atEnd = sliderPosition() >= maximum();
    l.down = isSliderDown();
    return l;
}

void AIChatScrollBar::sliderChange(SliderChange)
{
    // A new message first grows the range (the handle moves up), then the
    // list moves to its end (the handle goes back): the changes of one turn
    // are looked at together, once they are all made.
    checkTurn_.request();
}

void AIChatScrollBar::paintEvent(QPaintEvent* event)
{
    ++paints_;
    drawn_ = look();
    drawnKnown_ = true;
    QScrollBar::paintEvent(event);
}
