#pragma once

#include "controls/devices/DeviceArtwork.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

enum class DeviceConnectionState { off, working, connected, warning, lost };

// A device picture with a coloured connection light at its top right and an
// optional caption below: 22 points high without the caption, 46 with it.
// Without a picture file it shows the "slider.horizontal.3" symbol. A new
// state fades the light's colour in over 0.16 s unless motion is reduced.
class DeviceStatusGlyph : public QWidget {
    Q_OBJECT
public:
    static constexpr double titledHeight = 46;
    static constexpr double plainHeight = 22;
    static constexpr int fadeMs = 160;
    static constexpr double captionOverhang = 3;

    DeviceStatusGlyph(DeviceArtwork::Kind artwork, QString title, DeviceConnectionState state, bool showsTitle,
                      double width, QWidget* parent = nullptr);
    ~DeviceStatusGlyph() override;

    void setArtwork(DeviceArtwork::Kind artwork);
    void setTitle(const QString& title);
    void setState(DeviceConnectionState state);
    void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }

    DeviceArtwork::Kind artwork() const { return artwork_; }
    const QString& title() const { return title_; }
    DeviceConnectionState state() const { return state_; }
    bool showsTitle() const { return showsTitle_; }
    // The light's colour as drawn now (mid-fade while a change runs).
    QColor dotColour() const { return dot_; }
    bool fading() const;

    static QColor stateColour(DeviceConnectionState state);
    static double pictureOpacity(DeviceConnectionState state);
    static QColor captionColour(DeviceConnectionState state);

    // Draws a glyph into `frame` (its width is the glyph's; the caption may
    // reach 3 points past it on each side), the light in `dot`.
    static void paint(QPainter& p, const QRectF& frame, DeviceArtwork::Kind artwork, const QString& title,
                      DeviceConnectionState state, const QColor& dot, bool showsTitle, const QFont& font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceArtwork::Kind artwork_;
    QString title_;
    DeviceConnectionState state_;
    bool showsTitle_;
    double width_;
    bool reduceMotion_ = false;
    QColor dot_;
    QVariantAnimation* fade_ = nullptr;
};
