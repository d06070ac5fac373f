#include "controls/canvas/LiveCanvasView.h"

#include "controls/meters/MeterHub.h"
#include "runtime/Clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

LiveCanvasView::LiveCanvasView(QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), hub_(hub ? hub : &MeterHub::shared()), clock_(clock)
{
    kit_.setScale(devicePixelRatioF());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hub_->add(this);
    schedule_ = [this](double seconds, std::function<void()> work) {
        const int ms = int(std::ceil(std::max(0.0, seconds) * 1000.0));
        QTimer::singleShot(ms, this, std::move(work));
    };
}

LiveCanvasView::~LiveCanvasView() = default;

double LiveCanvasView::now() const
{
    // Without a clock of its own the canvas reads the hub's, which follows the model's.
    return clock_ ? clock_->now() : hub_->clock().now();
}

void LiveCanvasView::setScheduler(Scheduler scheduler)
{
    schedule_ = std::move(scheduler);
}

void LiveCanvasView::install(Reader read, Same same, Drawer drawer, double every)
{
    read_ = std::move(read);
    same_ = std::move(same);
    drawer_ = std::move(drawer);
    every_ = every;
    QPointer<LiveCanvasView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->refresh(self->hub_->meters(), true);
        },
        Qt::QueuedConnection);
}

void LiveCanvasView::refresh(const Meters* meters, bool force)
{
    if (!meters || !read_)
        return;
    std::any next = read_(*meters);
    if (!force && value_.has_value() && same_ && same_(value_, next))
        return;
    value_ = std::move(next);
    const double wait = lastRender_ + every_ - now();
    if (force || every_ <= 0 || wait <= 0) {
        render();
        return;
    }
    if (waiting_)
        return;
    waiting_ = true;
    QPointer<LiveCanvasView> self(this);
    schedule_(wait, [self] {
        if (!self)
            return;
        self->waiting_ = false;
        self->render();
    });
}

void LiveCanvasView::render()
{
    if (!value_.has_value() || !drawer_ || width() <= 0 || height() <= 0)
        return;
    drawnSize_ = size();
    lastRender_ = now();
    kit_.begin(drawnSize_);
    drawer_(kit_, drawnSize_, value_);
    lastDirty_ = kit_.end();
    ++renders_;
    if (!lastDirty_.isEmpty())
        update(repaintArea(lastDirty_));
}

QRegion LiveCanvasView::repaintArea(const QRegion& dirty)
{
    // Painting through a clip of many small rectangles takes the slow,
    // span-by-span path for every layer below and above the canvas; when the
    // pieces fill most of their bounds, one rectangle repaints faster.
    if (dirty.rectCount() <= 1)
        return dirty;
    const QRect bounds = dirty.boundingRect();
    qint64 area = 0;
    for (const QRect& r : dirty)
        area += qint64(r.width()) * r.height();
    return area * 8 >= qint64(bounds.width()) * bounds.height() ? QRegion(bounds) : dirty;
}

void LiveCanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (QSizeF(size()) != drawnSize_)
        render();
}

void LiveCanvasView::paintEvent(QPaintEvent* event)
{
    // Text is kept as pixmaps at the screen's pixel ratio: a move to a
    // screen of another ratio draws them again.
    const qreal ratio = devicePixelRatioF();
    if (ratio != kit_.scale()) {
        kit_.setScale(ratio);
        render();
    }
    QPainter painter(this);
    kit_.paint(painter, event->rect());
}
