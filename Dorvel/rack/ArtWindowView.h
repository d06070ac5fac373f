#pragma once

#include "fx/FXType.h"
#include "observation/Observation.h"
#include "rack/ArtWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class MixerModel;

// Draws one art window of an FX slot over its rack face, live from the
// console or with fixed values. It takes no clicks. Its geometry is the
// window's content frame on the face ((W − 14) k × (H − 6) k around the
// window's centre scaled by k); placed there when it has a parent.
class ArtWindowView : public QWidget {
public:
    using Fixed = std::function<double(int)>;

    ArtWindowView(MixerModel& m, int slot, FXType type, ArtWindow window, double k, Fixed fixed = {},
                  QWidget* parent = nullptr);

    // The display text of parameter p (from 1); empty outside the type's
    // parameters; "대기" (translated) before the console reported it.
    QString value(int p) const;
    // The lines the window shows, top to bottom (left to right in a short
    // window): header, title, joined values, or one row per value pair.
    QStringList lines() const;
    bool isTall() const { return window_.rect.height() >= 40; }
    QColor colour() const;
    // The content frame in face coordinates.
    QRectF faceRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString pairText(const std::pair<QString, int>& pair) const;
    QString joined() const;

    QPointer<MixerModel> m_;
    int slot_;
    FXType type_;
    ArtWindow window_;
    double k_;
    Fixed fixed_;
    ObservationTracker tracker_;
};
