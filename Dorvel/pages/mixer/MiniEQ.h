#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <vector>

class MixerModel;

// A strip's EQ response in miniature: the 0 dB line and, while the EQ is
// on, the summed response of its bands (clamped to ±18 dB, ±15 dB reaching
// 3 points from the edges) under a brighter border. Takes no clicks: the
// column opens the page from here.
class MiniEQ : public QWidget {
    Q_OBJECT
public:
    MiniEQ(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    // The curve for the response `db` (one value every 1.5 points) in a
    // view `w` x `h`; empty when `db` is.
    static QPainterPath curve(const std::vector<double>& db, double w, double h);
    // Whether the EQ is on, and the response drawn (empty when off); observed reads.
    bool eqOn();
    std::vector<double> response();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MixerModel> model_;
    Strip strip_;
    ObservationTracker tracker_;
};
