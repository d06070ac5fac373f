#pragma once

#include "look/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// The panel behind the input pages: a rounded card in the panel colour with
// a faint white edge drawn inside it.
inline void paintInputPanel(QPainter& p, const QRectF& r)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(r, 10, 10);
    p.fillPath(path, Theme::panel);
    QColor edge(255, 255, 255);
    edge.setAlphaF(0.10f);
    p.setPen(QPen(edge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
}
