#pragma once

#include "controls/channel/ChLamp.h"

// The lamp behind every key of the input pages: the channel page's lamp
// (the same glow and fades, the same whether a click or the console's echo
// changed it) on a rounded face, its edge a faint white that brightens a
// little as it lights. It takes no input: the key it sits behind does.
class InLamp : public ChLamp {
    Q_OBJECT
public:
    InLamp(bool lit, const QColor& color, double radius, QWidget* parent = nullptr);

    // Icons and titles on an unlit key.
    static QColor offInk();
    // Icons and titles on a key: dark on a lit lamp of `color`, offInk unlit.
    static QColor ink(bool lit, const QColor& color);

    // Draws a face in `rect` with the glow shown at `glow` (0 to 1).
    static void paintFace(QPainter& painter, const QRectF& rect, const QColor& color, double radius, double glow);

protected:
    QColor edge(double glow) const override;
};
