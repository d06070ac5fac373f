#pragma once

#include "controls/ProxyHost.h"

#include <QGraphicsView>

class QGraphicsProxyWidget;

// Shows a widget laid out larger than the space it gets, drawn scaled down
// about its top-left corner; mouse, wheel and keyboard input are mapped back
// into it (a scene with one proxy widget). Takes ownership of `content`.
class DynScaler : public ProxyView {
    Q_OBJECT
public:
    DynScaler(QWidget* content, const QSizeF& contentSize, double scale, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    double scale() const { return scale_; }

private:
    QWidget* content_;
    double scale_;
    QGraphicsProxyWidget* proxy_;
};
