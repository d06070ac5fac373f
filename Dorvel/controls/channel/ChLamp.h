#pragma once

#include <QColor>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QPainter;

// The face of a toggle on the channel page: a dark key that glows in its
// colour when lit. Lit, a radial glow runs from the colour lightened toward
// white through the colour to the colour darkened toward black, edged by a
// faint white line; unlit, only the dark face and a dim edge. Lighting
// fades in quickly (0.05 s), going dark fades out slower (0.18 s), like a
// lamp. It takes no input: the toggle it sits behind does.
class ChLamp : public QWidget {
    Q_OBJECT
public:
    static constexpr int onMs = 50;
    static constexpr int offMs = 180;

    ChLamp(bool lit, const QColor& color, double radius, bool circle, QWidget* parent = nullptr);

    // Label colour of a toggle whose lamp is unlit.
    static const QColor& offInk();

    bool lit() const { return lit_; }
    void setLit(bool lit);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // What a key draws over the face (its label), and the opacity of the
    // whole key (dimmed while its value is unknown).
    void setInk(std::function<void(QPainter&, const QRectF&)> ink);
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    // How far the glow shows now (0 dark, 1 lit); moves while fading.
    double glow() const { return glow_; }
    const QVariantAnimation& fade() const { return fade_; }

    // The shape of a face in `rect`: a circle, or a rounded rectangle.
    static QPainterPath shape(const QRectF& rect, double radius, bool circle);
    // Draws a face filling `shape` with the glow shown at `glow` (0 to 1),
    // edged by `edge` (by default this page's edge at that glow).
    static void face(QPainter& painter, const QPainterPath& shape, const QColor& color, double glow);
    static void face(QPainter& painter, const QPainterPath& shape, const QColor& color, double glow, const QColor& edge);
    // The edge line of a face at `glow`: the dim line warming to a faint white.
    static QColor edgeAt(double glow);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The edge this lamp draws at `glow`.
    virtual QColor edge(double glow) const { return edgeAt(glow); }

private:
    bool lit_;
    QColor color_;
    double radius_;
    bool circle_;
    double glow_;
    double opacity_ = 1;
    std::function<void(QPainter&, const QRectF&)> ink_;
    QVariantAnimation fade_;
};
