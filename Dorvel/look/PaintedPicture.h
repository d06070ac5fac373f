#pragma once

class QPainter;

// A view that shows a picture of its own making (cached, or painted off the
// GUI thread) rather than painting its marks in its paint event. Asked, it
// paints what that picture shows once more onto `painter`, in the view's
// coordinates, mark by mark (texts, handles, frames), so that what the user
// sees of it can be looked at as for any other view (the layout checks do).
class PaintedPicture {
public:
    virtual ~PaintedPicture() = default;
    virtual void paintPicture(QPainter& painter) const = 0;
};
