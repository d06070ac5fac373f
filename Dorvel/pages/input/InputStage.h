#pragma once

#include "controls/ProxyHost.h"

#include <QGraphicsView>
#include <QPointer>
#include <QSizeF>

#include <functional>

class QGraphicsProxyWidget;
class QGraphicsScene;

// Shows a widget laid out at a larger, virtual size and drawn scaled down
// from its top-left corner so that it exactly fills the stage: the same
// arrangement on every window size. `fit` turns the stage's size into the
// scale (at most 1) and the virtual size. Mouse, wheel and keyboard input
// reach the widget through the scene, mapped back to its own coordinates.
class InputStage : public ProxyView {
    Q_OBJECT
public:
    struct Fit {
        double scale = 1;
        QSizeF content;
    };

    // Takes ownership of `content`.
    InputStage(QWidget* content, std::function<Fit(const QSizeF&)> fit, QWidget* parent = nullptr);
    ~InputStage() override;

    QWidget* content() const { return content_; }
    double scale() const { return scale_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    std::function<Fit(const QSizeF&)> fit_;
    QGraphicsScene* scene_;
    QGraphicsProxyWidget* proxy_ = nullptr;
    QPointer<QWidget> content_;
    double scale_ = 1;
};
