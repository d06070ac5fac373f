#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class MixerModel;

// The input gain of an overview column as text ("+32.5", "T-4.0" for an
// X32 input's digital trim), or a waiting word while there is nothing to
// show. Takes no clicks itself: the column opens the input page from here.
class GainText : public QWidget {
    Q_OBJECT
public:
    GainText(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    // What the cell says now: the full text (also its accessible name), the
    // shorter text shown, its colour and the tooltip. Observed reads.
    struct Face {
        QString full;
        QString shown;
        QColor colour;
        QString tip;
    };
    static Face face(MixerModel& model, const Strip& strip);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MixerModel> model_;
    Strip strip_;
    ObservationTracker tracker_;
};
