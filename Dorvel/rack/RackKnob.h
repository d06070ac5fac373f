#pragma once

#include "controls/ValueDrag.h"
#include "fx/FXParam.h"

#include <QImage>
#include <QSizeF>

#include <optional>

// The rotary control of a rack face, bound to one FX parameter: a frame of
// a knob film strip, or the knob cap cut from the rack art turned about its
// centre. Live (no `fixed`), a vertical drag turns it (160 points the whole
// way; Alt or Shift for 0.15 of that), a double click centres it and the
// wheel nudges it; float values are undoable hand edits, list indices
// program writes. Frozen it shows `fixed` and takes no input at all.
class RackKnob : public ValueDrag {
    Q_OBJECT
public:
    struct Options {
        QString strip;                 // film strip name; unused with `art`
        QSizeF size { 40, 40 };
        std::optional<double> fixed;   // list: an item index; else normalised
        QImage art;                    // the knob cap cut from the art, or null
        double artAngle = 0;           // the cap's pointer angle in the art (degrees)
    };

    RackKnob(MixerModel& m, QString address, FXParam param, Options options, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    bool frozen() const { return options_.fixed.has_value(); }

    // The normalised position (not clamped).
    double current() const;
    // Writes a normalised position, clamped to 0…1.
    void put(double v);
    // Index steps of a list parameter: max(items, 2) − 1.
    int span() const;
    // The strip frame shown among `frames` (−1 when there are none).
    int frameIndex(int frames) const;
    // The art cap's turn in degrees, clockwise.
    double artRotation() const;
    // Collected wheel distance of a list parameter.
    double scrollAcc() const { return scrollAcc_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    std::optional<QString> dragAddress() const override { return address_; }
    double dragTravel() const override { return 160; }
    double dragStart(const QString&) const override { return current(); }
    void writeValue(const QString&, double value, bool) override { put(value); }
    bool dragUndoable() const override { return !param_.isList(); }
    std::optional<double> wheelStep(const QString& address, double amount, bool isFine) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    int listValue() const;

    QString address_;
    FXParam param_;
    Options options_;
    double scrollAcc_ = 0;
    QImage dimmedArt_;
};
