/*
 * Embeds the content in a scene as its one proxy and shrinks the view, not the widget: content of
 * 600 × 289 at scale 0.5 covers 300 × 144.5 on the page.
 */
#include "pages/dynamics/DynScaler.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

DynScaler::DynScaler(QWidget* content, const QSizeF& contentSize, double scale, QWidget* parent)
    : ProxyView(parent), content_(content), scale_(scale)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without anchors the view does not shift the scene when the transform or the size changes.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    // Lifts only the lower size limit; a maximum set by the caller stays.
    content->setMinimumSize(0, 0);
    content->setAttribute(Qt::WA_TranslucentBackground);
    // The content must have no parent here; the proxy owns it afterwards.
    proxy_ = scene->addWidget(content);
    proxy_->setPos(0, 0);
    proxy_->resize(contentSize);
    scene->setSceneRect(QRectF(QPointF(0, 0), contentSize));
    setTransform(QTransform::fromScale(scale, scale));
}
