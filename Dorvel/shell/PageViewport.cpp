#include "shell/PageViewport.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

PageViewport::Fit PageViewport::fit(const QSizeF& offered, const QSizeF& minimum, double minimumScale)
{
    const double w = std::max(0.0, offered.width());
    const double h = std::max(0.0, offered.height());
    const double sx = minimum.width() > 0 ? w / minimum.width() : 1.0;
    const double sy = minimum.height() > 0 ? h / minimum.height() : 1.0;
    const double s = std::min({ 1.0, sx, sy });
    if (s >= minimumScale && s > 0)
        return Fit { true, s, QSizeF(w / s, h / s) };
    return Fit { false, 1.0, QSizeF(std::max(minimum.width(), w), std::max(minimum.height(), h)) };
}

PageViewport::PageViewport(const QSizeF& minimum, double minimumScale, QWidget* content, QWidget* parent)
    : QGraphicsView(parent)
    , minimum_(minimum)
    , minimumScale_(minimumScale)
    , scene_(new QGraphicsScene(this))
    , content_(content)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    setScene(scene_);
    // The page's own minimum must not fight the viewport: the viewport
    // decides the page's size.
    content->setMinimumSize(0, 0);
    proxy_ = scene_->addWidget(content);
    proxy_->setPos(0, 0);
    relayout();
}

PageViewport::~PageViewport() = default;

void PageViewport::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    relayout();
}

void PageViewport::setLimits(const QSizeF& minimum, double minimumScale)
{
    if (minimum == minimum_ && minimumScale == minimumScale_)
        return;
    minimum_ = minimum;
    minimumScale_ = minimumScale;
    relayout();
}

QWidget* PageViewport::takeContent()
{
    QWidget* content = content_;
    if (proxy_) {
        proxy_->setWidget(nullptr);
        delete proxy_;
        proxy_ = nullptr;
    }
    content_ = nullptr;
    if (content) {
        content->hide();
        content->setParent(nullptr);
    }
    return content;
}

void PageViewport::relayout()
{
    if (!proxy_)
        return;
    fit_ = fit(QSizeF(viewport()->size()), minimum_, minimumScale_);
    proxy_->resize(fit_.content);
    scene_->setSceneRect(QRectF(QPointF(0, 0), fit_.content));
    setTransform(QTransform::fromScale(fit_.scale, fit_.scale));
    if (fit_.scaled) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}
