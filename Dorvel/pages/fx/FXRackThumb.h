#pragma once

#include "fx/FXType.h"
#include "observation/Observation.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class FXImage;
class MixerModel;

// A still picture of an FX type's rack face drawn with given values (list
// parameters as their index, others 0…1): rendered once on a timer into
// the shared thumbnail cache and reused; the type's plain picture shows
// until then. Renders wait their paced turn unless rack art renders at
// once (screenshot and audit runs).
class FXRackThumb : public QWidget {
public:
    FXRackThumb(MixerModel& m, int slot, FXType type, std::vector<double> values, double height, double maxWidth,
                QWidget* parent = nullptr);

    void setType(FXType type, std::vector<double> values);
    // The cache key now (an observed read of the art setting).
    QString key() const;
    const std::optional<QImage>& picture() const { return img_; }
    bool waiting() const { return poll_.isActive(); }

    // Tests: pace renders (false) or render at once (true) whatever the
    // run; none restores the rule of the rack art.
    static void setSynchronous(std::optional<bool> synchronous);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restart();
    void step();
    void display(std::optional<QImage> image);

    QPointer<MixerModel> m_;
    int slot_;
    FXType type_;
    std::vector<double> values_;
    double height_;
    double maxWidth_;
    QString running_;
    std::optional<QImage> img_;
    FXImage* placeholder_;
    QTimer poll_;
    ObservationTracker tracker_ { this, [this] { restart(); } };
};
