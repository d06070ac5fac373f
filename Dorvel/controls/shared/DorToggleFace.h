#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>

#include <functional>

// An on/off button's face: a circle (off) or a filled circle with a check
// mark (on) and a title, tinted with the accent while on. A click (or Space)
// emits clicked(); the owner flips the value, and the face follows what
// `on` reads. The reading runs while painting, inside an observation scope,
// so a getter over a model cell repaints the face when the cell changes.
class DorToggleFace : public QAbstractButton {
    Q_OBJECT

public:
    DorToggleFace(const QString& title, std::function<bool()> on, qreal height = 28, qreal fontSize = 12,
                  bool compact = false, QWidget* parent = nullptr);

    void setOn(std::function<bool()> on);
    // A fixed value, for owners that push it.
    void setOn(bool on);
    bool isOn() const;
    bool compact() const { return compact_; }
    qreal faceHeight() const { return height_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr qreal radius = 7;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<bool()> on_;
    qreal height_;
    qreal fontSize_;
    bool compact_;
    ObservationTracker tracker_;
};
