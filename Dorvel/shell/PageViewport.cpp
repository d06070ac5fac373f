#include "shell/PageViewport.h"

#include "controls/ColumnClip.h"
#include "controls/ProxyHost.h"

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
    : ProxyView(parent)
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
    // Scrolled down, no piece of the page shows in part at an edge.
    ColumnClip::watchPieces(this);
    relayout();
}

PageViewport::~PageViewport() = default;

void PageViewport::resizeEvent(QResizeEvent* event)
{
    ProxyView::resizeEvent(event);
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
    direct_ = false;
    if (content) {
        content->hide();
        content->setParent(nullptr);
    }
    return content;
}

void PageViewport::host(bool direct)
{
    if (!content_ || (direct == direct_ && (direct || proxy_)))
        return;
    ProxyHost::host(content_, viewport(), scene_, proxy_, direct);
    direct_ = direct;
    // The page's column rows are now scrolled by this view.
    ColumnClip::moved(content_);
}

void PageViewport::relayout()
{
    if (!content_)
        return;
    // The whole view decides between scaling and scrolling; a scrolled
    // page then fills what its scroll bars leave.
    fit_ = fit(QSizeF(size()), minimum_, minimumScale_);
    const Qt::ScrollBarPolicy bars = fit_.scaled ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (horizontalScrollBarPolicy() != bars) {
        setHorizontalScrollBarPolicy(bars);
        setVerticalScrollBarPolicy(bars);
    }
    if (!fit_.scaled) {
        const QSizeF port(viewport()->size());
        fit_.content = QSizeF(std::max(minimum_.width(), port.width()), std::max(minimum_.height(), port.height()));
    }
    // Unscaled, the page is an ordinary child of the viewport: through the
    // scene every small live repaint would repaint the page's whole width
    // and take the slow path of a proxy, several times the cost.
    host(fit_.scaled && fit_.scale == 1.0);
    if (direct_) {
        content_->setGeometry(QRect(QPoint(0, 0), fit_.content.toSize()));
        scene_->setSceneRect(QRectF(QPointF(0, 0), fit_.content));
        setTransform(QTransform());
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        return;
    }
    proxy_->resize(fit_.content);
    scene_->setSceneRect(QRectF(QPointF(0, 0), fit_.content));
    setTransform(QTransform::fromScale(fit_.scale, fit_.scale));
    if (fit_.scaled) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}
