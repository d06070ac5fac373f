#pragma once

#include <QScrollArea>

class MixerModel;

// The X Air USB returns: one card per input channel with the switch that
// makes the channel take its USB return instead of its analogue input, the
// return's trim and which USB return channel it takes.
class USBReturnsView : public QScrollArea {
    Q_OBJECT
public:
    explicit USBReturnsView(MixerModel& model, QWidget* parent = nullptr);

    static constexpr int columns = 8;
};
