#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QWidget>

class MixerModel;

// A strip's title in page headers and cards: its colour chip, its label on
// this console model and, when it differs from the label, its display name.
// Reads the colour cell and the names as observed reads, so it repaints
// (and re-measures) when they change.
class StripTitle : public QWidget {
    Q_OBJECT
public:
    StripTitle(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    const Strip& strip() const { return strip_; }
    void setStrip(const Strip& strip);
    // Draws (and measures) the title scaled about its leading edge.
    void setScale(double scale);
    double scale() const { return scale_; }

    // What the title shows now (observed reads when a scope is open).
    struct Parts {
        int color = 0;   // the "/config/color" number, 0 when unknown
        QString label;
        QString name;    // empty when it equals the label
        friend bool operator==(const Parts&, const Parts&) = default;
    };
    static Parts parts(MixerModel& model, const Strip& strip);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MixerModel& model_;
    Strip strip_;
    double scale_ = 1;
    ObservationTracker tracker_;
};
