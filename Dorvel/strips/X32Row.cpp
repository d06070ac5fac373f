/*
 * Builds the row's cells lazily and places them. A resize, the first show, new strips or new
 * masters lead to relayout(), which recomputes the geometry, reconfigures the scroll link if
 * needed, and sends the window of strips through mount(), applyMounting() and realize() to
 * place(). The timer's mountNext() joins that path at realize(); the link's reports join it at
 * showColumn() and setHasMore(). strips_ and cells_ run in parallel by bank position, so
 * setStrips() replaces both before it starts a layout pass.
 */
#include "strips/X32Row.h"

#include "look/LayoutMarks.h"
#include "model/BankScroll.h"
#include "strips/BankScrollAttachment.h"
#include "strips/ChannelPanAttachment.h"
#include "strips/MidReporter.h"
#include "controls/ColumnClip.h"

#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int fadeWidth = 12;
constexpr int sideColumns = 2;

// The bank area: a scroll view that scrolls, under a shown bar, only while
// the bank does not fit.
class BankArea : public QScrollArea {
public:
    explicit BankArea(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        // place() sizes the content itself, so the scroll area must not stretch it to the
        // viewport.
        setWidgetResizable(false);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
    }

    bool scrolls = false;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        if (!scrolls) {
            // An ignored wheel event goes on to the parent widget, so a bank that fits does not
            // swallow it.
            event->ignore();
            return;
        }
        QScrollArea::wheelEvent(event);
    }
};

// Clear to black at 45 %, left to right: more strips lie beyond the edge.
class Fade : public QWidget {
public:
    explicit Fade(QWidget* parent) : QWidget(parent)
    {
        // The fade lies over the last visible strips; presses there have to reach the strips
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.45f));
        p.fillRect(rect(), g);
    }
};

int px(double v)
{
    // Rounding a non-finite double to an integer has no defined result, so such a value becomes 0.
    return std::isfinite(v) ? int(std::lround(v)) : 0;
}

} // namespace

// With 32 strips, column 5, a viewport of 400 and a pitch of 51, 400 / 51 rounds up to 8 visible
// columns, so low is 3 and high is 15: positions 3 to 14. The side columns also cover the extra
// strip that shows when the offset stands in the middle of a column.
QSet<Strip> X32Row::window(const std::vector<Strip>& strips, int column, double viewport, double pitch)
{
    const double per = std::max(pitch, 1.0);
    const double cols = std::isfinite(viewport) ? std::ceil(std::max(viewport, 0.0) / per) : 0;
    // The cap comes before the cast, and the sums below use 64 bits, so a huge viewport or column
    // cannot overflow. A column past the end gives low >= high and an empty set.
    const int64_t visible = int64_t(std::min(cols, 1e6));
    const int64_t low = std::max<int64_t>(int64_t(column) - sideColumns, 0);
    const int64_t high = std::min<int64_t>(int64_t(column) + visible + sideColumns, int64_t(strips.size()));
    QSet<Strip> out;
    for (int64_t k = low; k < high; ++k)
        out.insert(strips[size_t(k)]);
    return out;
}

X32Row::Mounting X32Row::mount(const Mounting& state, const std::vector<Strip>& strips, int column, double viewport,
                               double pitch)
{
    const QSet<Strip> shown = window(strips, column, viewport, pitch);
    Mounting next;
    // Within a bank nothing mounted is lost. A new bank starts from its
    // window: what an earlier bank had mounted elsewhere would otherwise stay
    // behind, and the same bank would hold other views by where it came from.
    if (state.mountedBank == strips)
        next.mounted = state.mounted;
    next.mounted.unite(shown);
    next.mountedBank = strips;
    return next;
}

// Members are initialised in the order the class declares them, so bank_, area_ and content_ exist
// before the attachments and the reporter receive them.
X32Row::X32Row(bool tracksNavigation, Cell cell, Delays delays, QWidget* parent, BankScroll* bank)
    : QWidget(parent)
    , bank_(bank ? *bank : BankScroll::shared())
    , tracksNavigation_(tracksNavigation)
    , cell_(std::move(cell))
    , delays_(delays)
    , area_(new BankArea(this))
    , content_(new QWidget)
    , fade_(new Fade(this))
    , link_(new BankScrollAttachment(content_, &bank_))
    , drag_(new ChannelPanAttachment(content_, &bank_))
    , mid_(new MidReporter(area_, true))
{
    setObjectName(QStringLiteral("X32Row"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    content_->setObjectName(QStringLiteral("X32RowBank"));
    area_->setWidget(content_);
    // After setWidget, which turns filling on: the gaps between strips show
    // what lies behind the row, as in the X Air rows.
    content_->setAutoFillBackground(false);
    ColumnClip::watch(content_);
    fade_->hide();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { mountNext(); });
    // A reset gives the link the bank's new revision on the next turn, as a
    // redraw would: until then the old configuration neither writes nor follows.
    connect(&bank_, &BankScroll::revisionChanged, this, &X32Row::configure, Qt::QueuedConnection);
    configure();
}

X32Row::~X32Row()
{
    // The child widgets are deleted only later, by the QWidget base destructor, when this class's
    // members are already gone. The timer and the attachments are therefore shut down here, while
    // the row is still whole.
    timer_.stop();
    link_->dismantle();
    drag_->dismantle();
}

void X32Row::configure()
{
    drag_->update(tracksNavigation_);
    BankScrollLink link;
    link.revision = bank_.revision();
    link.enabled = layout_.scroll;
    link.pitch = pitch();
    // The callbacks may outlive the row; the guarded pointer turns them into no-ops then.
    QPointer<X32Row> self = this;
    link.onColumn = [self](int column) {
        if (self)
            self->showColumn(column);
    };
    link.onMore = [self](bool more) {
        if (self)
            self->setHasMore(more);
    };
    link_->update(std::move(link));
}

void X32Row::setStrips(std::vector<Strip> strips)
{
    // stripsSet_ lets the first call through even with an empty list, which would otherwise equal
    // the initial strips_ and skip the layout.
    if (stripsSet_ && strips == strips_)
        return;
    stripsSet_ = true;
    const std::vector<Strip> old = std::exchange(strips_, std::move(strips));

    // Keep the cells of strips that stay, in their new columns.
    QMultiHash<Strip, QPointer<QWidget>> pool;
    // cells_ still follows the old order here, hence old[k]. The pool is a multi-hash and each
    // match is erased once taken, so a strip listed twice never gets the same widget in two
    // columns.
    for (size_t k = 0; k < cells_.size(); ++k) {
        if (cells_[k])
            pool.insert(old[k], cells_[k]);
    }
    std::vector<QPointer<QWidget>> next(strips_.size());
    for (size_t k = 0; k < strips_.size(); ++k) {
        const auto it = pool.find(strips_[k]);
        if (it != pool.end()) {
            next[k] = it.value();
            pool.erase(it);
        }
    }
    // What is left in the pool belongs to strips the new bank does not have.
    for (const QPointer<QWidget>& gone : std::as_const(pool))
        delete gone.data();
    cells_ = std::move(next);

    // relayout() has to run first: it records the new bank in mounting_.mountedBank, and a timer
    // step gives up while that differs from strips_.
    relayout();
    startMounting();
}

void X32Row::setMasters(std::vector<Strip> masters)
{
    // The cell count is compared too, so equal lists return early only when their widgets have
    // been built.
    if (masters == masters_ && masterCells_.size() == masters.size())
        return;
    masters_ = std::move(masters);
    for (QWidget* w : masterCells_)
        delete w;
    masterCells_.clear();
    for (const Strip& s : masters_) {
        QWidget* w = cell_ ? cell_(s, true) : new QWidget;
        // Changing the parent hides a widget, and place() only shows bank cells, so masters are
        // shown here.
        w->setParent(this);
        w->show();
        masterCells_.push_back(w);
    }
    relayout();
}

void X32Row::setHasMore(bool more)
{
    if (more == hasMore_)
        return;
    hasMore_ = more;
    // The strip geometry does not depend on this flag; placing again is enough to update the fade.
    place();
}

QWidget* X32Row::cellAt(int position) const
{
    if (position < 0 || size_t(position) >= cells_.size())
        return nullptr;
    return cells_[size_t(position)];
}

int X32Row::builtCount() const
{
    return int(std::count_if(cells_.begin(), cells_.end(), [](const QPointer<QWidget>& c) { return !c.isNull(); }));
}

int X32Row::currentColumn() const
{
    // An offset of 130 at pitch 51 gives 2.55, so column 2. The pitch cannot be zero, since a
    // strip is at least 48 wide.
    const double column = std::floor(bank_.x() / pitch());
    return std::isfinite(column) ? int(std::clamp(column, 0.0, 1e6)) : 0;
}

void X32Row::relayout()
{
    const X32Layout before = layout_;
    layout_ = X32Layout(width(), int(strips_.size()), int(masters_.size()));
    mid_->setSlot(layout_.w);
    // Of the geometry, the link takes only the scroll flag and the pitch, so other changes need no
    // new configuration.
    if (before.scroll != layout_.scroll || before.w != layout_.w)
        configure();
    // The strips around the offset are on screen at once, before the
    // mounting records them.
    applyMounting(mount(mounting_, strips_, currentColumn(), layout_.viewport, pitch()));
    // Only the navigating row publishes; another row on the same bank position would otherwise
    // replace its geometry.
    if (tracksNavigation_)
        publish();
}

void X32Row::showColumn(int column)
{
    applyMounting(mount(mounting_, strips_, std::max(column, 0), layout_.viewport, pitch()));
}

void X32Row::applyMounting(const Mounting& next)
{
    if (!(next == mounting_))
        mounting_ = next;
    // This runs even when the mounting is unchanged, because the geometry may have changed and
    // realize() ends in place().
    realize();
}

void X32Row::realize()
{
    // Relies on cells_ having as many entries as strips_, which setStrips() ensures.
    for (size_t k = 0; k < strips_.size(); ++k) {
        // A cell the mounting dropped (kept from an earlier bank, outside
        // the window) goes; the background mounting builds it again.
        if (cells_[k] && !mounting_.mounted.contains(strips_[k])) {
            delete cells_[k].data();
            cells_[k] = nullptr;
        }
        if (cells_[k] || !mounting_.mounted.contains(strips_[k]))
            continue;
        QWidget* w = cell_ ? cell_(strips_[k], false) : new QWidget;
        w->setParent(content_);
        cells_[k] = w;
    }
    place();
}

void X32Row::place()
{
    const double w = layout_.w;
    const double step = pitch();
    const int viewport = px(layout_.viewport);

    auto* area = static_cast<BankArea*>(area_);
    area->scrolls = layout_.scroll;
    // A bank wider than its room scrolls under a shown bar; the strips and
    // the masters end above it.
    area_->setHorizontalScrollBarPolicy(layout_.scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The strips give up the bar's height: in a row 400 high, a bar of 14 leaves them 386.
    const int bar = layout_.scroll ? area_->horizontalScrollBar()->sizeHint().height() : 0;
    const int h = std::max(0, height() - bar);
    area_->setGeometry(0, 0, viewport, height());
    content_->setFixedSize(std::max(px(std::ceil(layout_.content)), 1), std::max(h, 1));
    for (size_t k = 0; k < cells_.size(); ++k) {
        QWidget* c = cells_[k];
        if (!c)
            continue;
        const int left = px(double(k) * step);
        // Left and right edges are rounded separately, so errors do not add up along the bank.
        // With w 50.5 and a step of 53.5, the first cell spans 0 to 51 and the second 54 to 104.
        c->setGeometry(left, 0, px(double(k) * step + w) - left, h);
        // Asks whether the cell itself is hidden, regardless of whether the row is on screen yet.
        // A freshly parented cell is hidden and gets shown once.
        if (!c->isVisibleTo(content_))
            c->show();
    }

    const double mastersLeft = layout_.viewport + layout_.spare + X32Layout::separator;
    for (size_t k = 0; k < masterCells_.size(); ++k) {
        const int left = px(mastersLeft + double(k) * step);
        masterCells_[k]->setGeometry(left, 0, px(mastersLeft + double(k) * step + w) - left, h);
    }

    fade_->setGeometry(viewport - fadeWidth, 0, fadeWidth, h);
    LayoutMarks::markOverlay(fade_);
    fade_->setVisible(layout_.scroll && hasMore_);
    // Master cells parented after the fade stack above it, so it is raised on each pass.
    fade_->raise();
    update();
    // Emitted last, so that listeners find the cells, masters and fade in their new places.
    emit relaidOut();
}

void X32Row::publish()
{
    bank_.layout(int(strips_.size()), layout_.viewport, pitch(), layout_.content);
}

void X32Row::startMounting()
{
    timer_.stop();
    // Starts at the left again; columns that are already mounted are skipped by mountNext().
    cursor_ = 0;
    if (strips_.empty())
        return;
    timer_.start(delays_.first);
}

bool X32Row::mountNext()
{
    // A direct call may come while a timeout is pending; stopping the timer keeps the steps from
    // doubling up.
    timer_.stop();
    // A step left over from another bank does nothing.
    if (mounting_.mountedBank != strips_)
        return false;
    // If the window has built positions 0 to 9, the first step builds position 10.
    while (cursor_ < strips_.size() && mounting_.mounted.contains(strips_[cursor_]))
        ++cursor_;
    if (cursor_ >= strips_.size())
        return false;
    mounting_.mounted.insert(strips_[cursor_++]);
    realize();
    // Looks ahead so the timer is not started for a step with nothing to build. The step that
    // completes the bank still returns true; the next call returns false.
    while (cursor_ < strips_.size() && mounting_.mounted.contains(strips_[cursor_]))
        ++cursor_;
    if (cursor_ < strips_.size())
        timer_.start(delays_.step);
    return true;
}

void X32Row::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A repeated event with the same size would only redo the same layout.
    if (measured_ == event->size())
        return;
    measured_ = event->size();
    relayout();
}

void X32Row::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    relayout();
}

void X32Row::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double left = layout_.viewport + layout_.spare;
    p.fillRect(QRectF(left, 0, X32Layout::separator, height()), Qt::black);
}
