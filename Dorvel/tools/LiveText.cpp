/*
 * Shows a function's result, rerunning it when something it observed changes and leaving the label
 * alone if the string is the same.
 */
#include "tools/LiveText.h"

LiveText::LiveText(std::function<QString()> text, QWidget* parent)
    : QLabel(parent)
    , text_(std::move(text))
    , watch_(this, [this] { refresh(); })
{
    setTextFormat(Qt::PlainText);
    refresh();
}

void LiveText::refresh()
{
    ObservationScope scope(watch_);
    const QString now = text_ ? text_() : QString();
    if (now != text())
        setText(now);
}
