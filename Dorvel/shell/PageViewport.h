#pragma once

#include "controls/ProxyHost.h"

#include <QGraphicsView>
#include <QPointer>
#include <QSizeF>

class QGraphicsProxyWidget;
class QGraphicsScene;

// Shows a page that was laid out for a minimum size in whatever space the
// window offers. While the page fits at a scale of at least `minimumScale`
// it is laid out larger (offered size ÷ scale) and drawn scaled down from
// its top-left corner, so it fills the space exactly and never gets less
// than its minimum. Below that scale it is shown at full size and scrolls,
// with scroll bars, so the user sees there is more of it.
//
// The page is a live widget tree inside a QGraphicsView through a
// QGraphicsProxyWidget: that is how Qt scales widgets and maps mouse, wheel
// and keyboard input back into them. One view serves both modes: in the
// scrolling mode the transform is 1 and the scene is larger than the view.
// When the page fits at full size it is a plain child of the view's
// viewport instead, which repaints far less.
class PageViewport : public ProxyView {
    Q_OBJECT
public:
    // What the viewport does with an offered size.
    struct Fit {
        bool scaled = true;     // false: the content scrolls at scale 1
        double scale = 1.0;
        QSizeF content;         // the size the page is laid out at
        friend bool operator==(const Fit&, const Fit&) = default;
    };
    static Fit fit(const QSizeF& offered, const QSizeF& minimum, double minimumScale);

    // Takes ownership of `content`.
    PageViewport(const QSizeF& minimum, double minimumScale, QWidget* content, QWidget* parent = nullptr);
    ~PageViewport() override;

    QSizeF minimum() const { return minimum_; }
    double minimumScale() const { return minimumScale_; }
    const Fit& currentFit() const { return fit_; }
    QWidget* content() const { return content_; }
    // New limits for the same content (another strip on the same page).
    void setLimits(const QSizeF& minimum, double minimumScale);
    // Gives the content back to the caller, unparented and hidden; the
    // viewport is empty afterwards.
    QWidget* takeContent();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void host(bool direct);

    QSizeF minimum_;
    double minimumScale_;
    QGraphicsScene* scene_;
    QGraphicsProxyWidget* proxy_ = nullptr;
    QPointer<QWidget> content_;
    Fit fit_;
    bool direct_ = false;
};
