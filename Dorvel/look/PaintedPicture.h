#pragma once

class QPainter;

// A view that shows a picture of its own making (cached, or painted off the
// GUI thread) rather than painting its marks in its paint event.
// `paintPicture` is how the view makes that picture: it paints onto
// `painter`, in the view's coordinates, mark by mark (texts, handles,
// frames). Painted onto any other device, it shows what the user sees of the
// view as marks rather than pixels (the layout checks read it so).
class PaintedPicture {
public:
    virtual ~PaintedPicture() = default;
    virtual void paintPicture(QPainter& painter) const = 0;
};
