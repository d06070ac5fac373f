#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QWidget>

class EQGraphFace;
class LiveCanvasView;
class MeterHub;
class MixerModel;

// A self-contained picture of one strip's EQ for embedding in pages: grid,
// the summed response of its bands with the input low cut, and band
// markers. Interactive and not in graphic-EQ mode, it also shows a live RTA,
// frequency labels and a numbered handle per band that drags frequency and
// gain (double-click: 0 dB). `range` is the gain 6 pt inside the top and
// bottom edges; the response is cut at 1.2 × range. Reads cells only.
class EQGraph : public QWidget {
    Q_OBJECT
public:
    EQGraph(MixerModel& model, const Strip& strip, bool interactive, double range, QWidget* parent = nullptr,
            MeterHub* hub = nullptr);
    ~EQGraph() override;

    void setStrip(const Strip& strip);
    const Strip& strip() const { return strip_; }
    bool interactive() const { return interactive_; }
    double range() const { return range_; }
    // Whether handles, labels and the RTA show now (interactive and not graphic EQ).
    bool editable() const { return editable_; }

    // y of a gain in dB on a graph `h` high.
    double y(double db, double h) const;
    QWidget* face() const;
    LiveCanvasView* overlay() const { return overlay_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class EQGraphFace;
    void setEditable(bool editable);

    MixerModel& model_;
    Strip strip_;
    bool interactive_;
    double range_;
    bool editable_ = false;
    LiveCanvasView* overlay_ = nullptr;
    EQGraphFace* face_ = nullptr;
    ObservationTracker tracker_;
};
