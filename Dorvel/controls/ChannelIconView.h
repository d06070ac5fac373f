#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// The picture of one console icon number (a strip's "/config/icon"), drawn
// into whatever space and colour its owner gives it: nothing for 1 ("없음",
// no icon, the space is still taken), the question mark for a number
// outside the table, a stroked drum outline for the drum entries, and the
// entry's symbol otherwise.
class ChannelIconView : public QWidget {
    Q_OBJECT
public:
    explicit ChannelIconView(int id, QWidget* parent = nullptr);

    int id() const { return id_; }
    void setId(int id);
    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

    // Draws icon `id` into `rect` in `color` (what the view paints).
    static void paint(QPainter& painter, const QRectF& rect, int id, const QColor& color);

    QSize sizeHint() const override { return { 16, 16 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int id_;
    QColor color_ = Theme::text;
};
