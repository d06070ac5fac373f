#include "strips/BankScrollAttachment.h"

#include "model/BankScroll.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Every attachment alive, so that a row held at its start can tell
// whether another row on screen leads the bank (GUI thread only).
std::vector<BankScrollAttachment*>& attachments()
{
    static std::vector<BankScrollAttachment*> all;
    return all;
}

} // namespace

BankScrollAttachment::BankScrollAttachment(QWidget* content, BankScroll* bank)
    : ContentAttachment(content)
    , bank_(bank ? *bank : BankScroll::shared())
{
    attachments().push_back(this);
}

BankScrollAttachment::~BankScrollAttachment()
{
    std::vector<BankScrollAttachment*>& all = attachments();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    uninstall();
}

bool BankScrollAttachment::leads() const
{
    return link_.enabled && scroller_ && showing() && current();
}

bool BankScrollAttachment::anotherLeads() const
{
    for (const BankScrollAttachment* a : attachments()) {
        if (a != this && &a->bank_ == &bank_ && a->leads())
            return true;
    }
    return false;
}

void BankScrollAttachment::update(BankScrollLink link)
{
    if (link.pitch != link_.pitch)
        column_.reset(); // the next computation reports again
    link_ = std::move(link);
    watchContent();
}

void BankScrollAttachment::install()
{
    QScrollArea* area = enclosingScrollArea(content_);
    if (!area) {
        uninstall();
        return;
    }
    if (area == scroller_) {
        if (area->window() != window_) {
            if (window_)
                window_->removeEventFilter(this);
            window_ = area->window();
            window_->installEventFilter(this);
        }
        synchronize();
        return;
    }
    uninstall();
    scroller_ = area;
    QScrollBar* bar = area->horizontalScrollBar();
    observations_.push_back(connect(bar, &QScrollBar::valueChanged, this, [this] { scrolled(); }));
    observations_.push_back(connect(bar, &QScrollBar::rangeChanged, this, [this] { rangeChanged(); }));
    observations_.push_back(connect(&bank_, &BankScroll::positionChanged, this, [this] { synchronize(); }));
    window_ = area->window();
    window_->installEventFilter(this);
    synchronize();
}

void BankScrollAttachment::uninstall()
{
    for (const QMetaObject::Connection& c : observations_)
        disconnect(c);
    observations_.clear();
    if (window_)
        window_->removeEventFilter(this);
    window_ = nullptr;
    scroller_ = nullptr;
}

bool BankScrollAttachment::eventFilter(QObject* watched, QEvent* event)
{
    // Moved somewhere else, or shown again (a page coming back to the
    // front): the base finds the scroll area and the bank is followed.
    if (contentEvent(watched, event))
        return false;
    if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !(window_->windowState() & Qt::WindowMinimized))
            synchronize();
    }
    return false;
}

BankScrollAttachment::Geometry BankScrollAttachment::geometry() const
{
    Geometry g;
    if (!scroller_)
        return g;
    const QWidget* document = scroller_->widget();
    const double d = document ? document->width() : 0;
    const double c = scroller_->viewport()->width();
    g.x0 = scroller_->horizontalScrollBar()->value();
    g.max = std::max(d - c, 0.0);
    return g;
}

bool BankScrollAttachment::showing() const
{
    return scroller_ && scroller_->isVisible() && !(scroller_->window()->windowState() & Qt::WindowMinimized);
}

bool BankScrollAttachment::current() const
{
    return link_.revision == bank_.revision();
}

bool BankScrollAttachment::gate() const
{
    return showing() && current() && !applying_;
}

void BankScrollAttachment::scrolled()
{
    if (!gate() || !link_.enabled)
        return;
    const Geometry g = geometry();
    const double x = std::clamp(g.x0, 0.0, g.max);
    bank_.setX(x);
    updateEdge(x, g.max);
    updateColumn(x);
}

void BankScrollAttachment::rangeChanged()
{
    // The document or the viewport changed size: the bar's position is not
    // the user's doing, so the area follows the bank rather than leading it.
    synchronize();
}

void BankScrollAttachment::synchronize()
{
    if (!gate())
        return;
    const Geometry g = geometry();
    const double t = link_.enabled ? std::clamp(bank_.x(), 0.0, g.max) : 0.0;
    // The bar holds whole pixels: compare with the target it can take.
    const int target = int(std::lround(t));
    applying_ = true;
    if (int(g.x0) != target)
        scroller_->horizontalScrollBar()->setValue(target);
    applying_ = false;
    updateEdge(t, g.max);
    updateColumn(t);
    // A row held at its start takes a stray position home, unless another
    // row on screen scrolls the bank: then the position is that row's.
    if (!link_.enabled && std::abs(bank_.x()) > 0.01 && !anotherLeads())
        bank_.setX(0);
}

void BankScrollAttachment::updateEdge(double x, double max)
{
    const bool more = link_.enabled && x < max - 0.5;
    if (more_ == more)
        return;
    more_ = more;
    QMetaObject::invokeMethod(
        this,
        [this, more] {
            if (showing() && current() && more_ == more && link_.onMore)
                link_.onMore(more);
        },
        Qt::QueuedConnection);
}

void BankScrollAttachment::updateColumn(double x)
{
    if (!(link_.pitch > 0))
        return;
    const int col = int(std::max(std::floor(x / link_.pitch), 0.0));
    if (column_ == col)
        return;
    column_ = col;
    QMetaObject::invokeMethod(
        this,
        [this, col] {
            if (showing() && current() && column_ == col && link_.onColumn)
                link_.onColumn(col);
        },
        Qt::QueuedConnection);
}
