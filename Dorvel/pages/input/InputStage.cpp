/*
 * Hosts one widget in a graphics scene and draws it through a scaling transform. The constructor
 * strips the view of frame, scroll bars and background, wraps the widget in a proxy and calls
 * relayout(), which runs again on each resize. The fit function gives scale and content size
 * together: at scale 0.8, content 1000 points wide covers 800 points of the viewport.
 */
#include "pages/input/InputStage.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QScrollBar>

InputStage::InputStage(QWidget* content, std::function<Fit(const QSizeF&)> fit, QWidget* parent)
    : ProxyView(parent), fit_(std::move(fit)), scene_(new QGraphicsScene(this)), content_(content)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    setScene(scene_);
    content->setMinimumSize(0, 0);
    content->setAttribute(Qt::WA_TranslucentBackground);
    proxy_ = scene_->addWidget(content);
    proxy_->setPos(0, 0);
    relayout();
}

InputStage::~InputStage() = default;

void InputStage::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    relayout();
}

void InputStage::relayout()
{
    // A resize can arrive while the constructor is still setting up the view, before proxy_
    // exists.
    if (!proxy_ || !fit_)
        return;
    const Fit f = fit_(QSizeF(viewport()->size()));
    // A zero or negative scale would collapse or mirror the drawing, so 1 is used instead.
    scale_ = f.scale > 0 ? f.scale : 1;
    proxy_->resize(f.content);
    scene_->setSceneRect(QRectF(QPointF(0, 0), f.content));
    setTransform(QTransform::fromScale(scale_, scale_));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}
