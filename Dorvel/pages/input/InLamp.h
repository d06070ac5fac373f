#pragma once

#include <QColor>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QPainter;

// The lamp behind every key of the input pages: a raised face that glows in
// its colour when lit (a radial glow from the colour lightened toward white
// through the colour to the colour darkened toward black) with a faint white
// edge. Lighting fades in over 50 ms, going dark fades out over 180 ms, the
// same whether a click or the console's echo changed it. It takes no input:
// the key it sits behind does.
class InLamp : public QWidget {
    Q_OBJECT
public:
    static constexpr int onMs = 50;
    static constexpr int offMs = 180;

    InLamp(bool lit, const QColor& color, double radius, QWidget* parent = nullptr);

    // Icons and titles on an unlit key.
    static QColor offInk();
    // Icons and titles on a key: dark on a lit lamp of `color`, offInk unlit.
    static QColor ink(bool lit, const QColor& color);

    bool lit() const { return lit_; }
    void setLit(bool lit);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // What the key draws over the face (its icon or title).
    void setInk(std::function<void(QPainter&, const QRectF&)> ink);
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    // How far the glow shows now (0 dark, 1 lit); moves while fading.
    double glow() const { return glow_; }
    const QVariantAnimation& fade() const { return fade_; }

    // Draws a face in `rect` with the glow shown at `glow` (0 to 1).
    static void paintFace(QPainter& painter, const QRectF& rect, const QColor& color, double radius, double glow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool lit_;
    QColor color_;
    double radius_;
    double glow_;
    double opacity_ = 1;
    std::function<void(QPainter&, const QRectF&)> ink_;
    QVariantAnimation fade_;
};
