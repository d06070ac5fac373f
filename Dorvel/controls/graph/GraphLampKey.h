#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

class QVariantAnimation;

// A lamp-like key face: a raised key whose title sits on a glow in `tint`
// when lit. The glow, the outline and the title colour fade in 0.08 s when
// `lit` changes. It takes all the width it is given and `height`; the owner
// handles clicks (clicked()). `lit` is read in an observation scope, so a
// getter over a model cell relights the key when the cell changes.
class GraphLampKey : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int fadeMs = 80;

    GraphLampKey(const QString& title, std::function<bool()> lit, const QColor& tint, double height, double font,
                 QWidget* parent = nullptr);

    void setLit(std::function<bool()> lit);
    void setTint(const QColor& tint);
    // The whole face's opacity (a key whose value has not arrived is drawn at 0.45).
    void setFaceOpacity(double opacity);
    double faceOpacity() const { return opacity_; }
    bool isLit() const { return lit_; }
    double lightUp() const { return light_; }

    // One frame of the face; `light` 0 unlit … 1 lit.
    static void paintFace(QPainter& p, const QRectF& rect, const QString& title, const QColor& tint, double fontSize,
                          double light);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync(bool initial);

    std::function<bool()> read_;
    QColor tint_;
    double height_;
    double font_;
    double opacity_ = 1;
    bool lit_ = false;
    double light_ = 0;
    QVariantAnimation* fade_ = nullptr;
    ObservationTracker tracker_;
};
