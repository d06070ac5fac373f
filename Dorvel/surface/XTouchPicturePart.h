#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

// A control of the X-Touch Compact as it can be picked on the device
// picture: a knob 0-15, a button 0-38, a fader 0-8 (8 the master) or a
// layer key 0 (A) / 1 (B).
struct XTouchPicturePart {
    enum class Kind { knob, button, fader, layer };

    Kind kind = Kind::knob;
    int n = 0;

    static constexpr XTouchPicturePart knob(int n) { return {Kind::knob, n}; }
    static constexpr XTouchPicturePart button(int n) { return {Kind::button, n}; }
    static constexpr XTouchPicturePart fader(int n) { return {Kind::fader, n}; }
    static constexpr XTouchPicturePart layer(int n) { return {Kind::layer, n}; }

    bool is(Kind k) const { return kind == k; }
    // The display title, translated.
    QString title() const;

    friend constexpr bool operator==(const XTouchPicturePart&, const XTouchPicturePart&) = default;
};

// Where a control lies on the square top view: centre and size as fractions
// of the picture's side, y growing downwards.
struct XTouchPictureHit {
    static constexpr int count = 66;
    // The hot spots are never smaller than this, in points.
    static constexpr double minimumSide = 23;

    XTouchPicturePart part;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Every control, in the order the pictures draw them; later entries win
    // where enlarged hot spots overlap.
    static const std::array<XTouchPictureHit, count>& all();

    // The view of width W shows the middle band of the square picture,
    // 0.774 W high.
    static constexpr double aspect = 0.774;
    // The hot rectangle in a view of the given size.
    QRectF hotRect(QSizeF size) const;
    // The drawn size of the control, without the minimum.
    QSizeF drawnSize(double width) const { return {width * this->width, width * this->height}; }
    // The control under a point of a view of the given size. Allocates nothing.
    static std::optional<XTouchPicturePart> partAt(QPointF point, QSizeF size);
};
