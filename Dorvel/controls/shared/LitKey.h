#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

class QVariantAnimation;

// The face of an illuminated console key: a dark key with a bold title that
// lights from inside in a coloured glow. It pops a little brighter for a
// moment each time it lights while on screen. Mute, solo, select, layer and
// group keys use it; the owner decides when it is lit and what a click
// (clicked(), or Space) does. The title is shown as given.
//
// `lit` is read inside an observation scope, so a getter over a model cell
// relights the key when the cell changes.
class LitKey : public QAbstractButton {
    Q_OBJECT

public:
    // A light's colours: the hot centre, the middle, the rim and the title
    // colour on a fully lit key.
    struct Glow {
        QColor light;
        QColor mid;
        QColor deep;
        QColor ink;
        friend bool operator==(const Glow&, const Glow&) = default;
    };
    static const Glow red;
    static const Glow amber;

    // Everything one frame of the face depends on; also paints the look
    // where a widget of its own is too much (a cell in a strip).
    struct Face {
        QString title;
        Glow glow;
        qreal fontSize = 11;
        qreal level = 1;
        qreal cornerRadius = 4;
        qreal lightUp = 0; // 0 dark … 1 fully lit (mid-transition in between)
        qreal flash = 0;

        void paint(QPainter& painter, const QRectF& rect) const;
        QColor titleColour() const;
        QColor outlineColour() const;
        qreal lightOpacity() const;
    };

    LitKey(const QString& title, std::function<bool()> lit, const Glow& glow, qreal height, qreal fontSize,
           qreal level = 1, qreal cornerRadius = 4, QWidget* parent = nullptr);
    ~LitKey() override;

    void setLit(std::function<bool()> lit);
    void setLit(bool lit);
    void setGlow(const Glow& glow);
    void setLevel(qreal level);
    // The face's height, for a row that must stand lower than the key was made.
    void setKeyHeight(qreal height);
    // The whole face's opacity: owners dim a key whose value is not known
    // yet (the key has no disabled look of its own).
    void setFaceOpacity(qreal opacity);
    qreal faceOpacity() const { return faceOpacity_; }

    bool isLit() const { return lit_; }
    const Glow& glow() const { return glow_; }
    qreal level() const { return level_; }
    qreal lightUp() const { return lightUp_; }
    qreal flash() const { return flash_; }
    Face face() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int onMs = 50;
    static constexpr int offMs = 180;
    static constexpr int flashMs = 250;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Reads `lit` (observed) and starts the transitions when it changed.
    void sync(bool initial = false);

    std::function<bool()> read_;
    Glow glow_;
    qreal height_;
    qreal fontSize_;
    qreal level_;
    qreal cornerRadius_;
    qreal faceOpacity_ = 1;
    bool lit_ = false;
    qreal lightUp_ = 0;
    qreal flash_ = 0;
    QVariantAnimation* fade_ = nullptr;
    QVariantAnimation* pop_ = nullptr;
    ObservationTracker tracker_;
};
