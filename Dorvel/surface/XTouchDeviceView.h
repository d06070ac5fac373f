#pragma once

#include "surface/XTouchPicturePart.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

// The amber glow of a picked control, drawn once per shape and size into a
// blurred pixmap and reused.
namespace XTouchSelectionLamp {
// Nothing for a fader; a ring of 13 segments for a knob; a lit cap for a
// button or layer key. `size` is the control's drawn size.
QPixmap pixmap(const XTouchPicturePart& part, QSizeF size, bool pressed, qreal dpr);
inline const QColor amber = QColor::fromRgbF(1.0, 0.69, 0.16);
} // namespace XTouchSelectionLamp

// Our own drawing of the X-Touch Compact from above with one hot spot per
// control. The owner gives the picked part, the edited layer, the label of
// each control and what a pick does; the view never changes the pick
// itself. One widget tracks the pointer and hit-tests each move.
class XTouchDeviceView : public QWidget {
    Q_OBJECT
public:
    explicit XTouchDeviceView(QWidget* parent = nullptr);

    void setSelected(const XTouchPicturePart& part);
    const XTouchPicturePart& selected() const { return selected_; }
    void setActiveLayer(int layer);
    void setLabel(std::function<QString(const XTouchPicturePart&)> label);
    void setSelect(std::function<void(const XTouchPicturePart&)> select);
    // What a pick does (none until the owner sets it).
    const std::function<void(const XTouchPicturePart&)>& select() const { return select_; }
    // The part of the view the drawing takes (W wide, 0.774 W high, as wide
    // as fits); hot spots and clicks are measured on it.
    QSizeF pictureSize() const;

    const std::optional<XTouchPicturePart>& hovered() const { return hovered_; }
    const std::optional<XTouchPicturePart>& pressed() const { return pressed_; }
    // Whether the lamp of a part is lit.
    bool lit(const XTouchPicturePart& part) const;
    // The text a control shows on the drawn picture: a knob's or a fader's
    // number, the master fader's name, a layer's letter; none for a button.
    static QString shortTitle(const XTouchPicturePart& part);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void paintBody(QPainter& p, QSizeF size) const;
    void setHovered(std::optional<XTouchPicturePart> part);

    XTouchPicturePart selected_ = XTouchPicturePart::knob(15);
    int activeLayer_ = 0;
    std::function<QString(const XTouchPicturePart&)> label_;
    std::function<void(const XTouchPicturePart&)> select_;
    std::optional<XTouchPicturePart> hovered_;
    std::optional<XTouchPicturePart> pressed_;
};
