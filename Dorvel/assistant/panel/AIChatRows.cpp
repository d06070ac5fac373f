#include "assistant/panel/AIChatRows.h"

#include "assistant/panel/MessageRow.h"

#include <QApplication>
#include <QEvent>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A row the user is working in: it holds the pointer (a hold in progress) or
// the keyboard focus.
bool busy(const QWidget* row)
{
    const QWidget* grabber = QWidget::mouseGrabber();
    const QWidget* focus = QApplication::focusWidget();
    return (grabber && (grabber == row || row->isAncestorOf(grabber))) || (focus && (focus == row || row->isAncestorOf(focus)));
}

} // namespace

AIChatRows::AIChatRows(Make make, QWidget* parent) : QWidget(parent), make_(std::move(make))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Places grow at the bottom; a taller column repaints only what it gained.
    setAttribute(Qt::WA_StaticContents);
}

int AIChatRows::widthNow() const
{
    return width() > 0 ? width() : 300;
}

int AIChatRows::estimate(const AIMessage& msg, int width) const
{
    // Only a first guess for a place not built yet: a line of 12–13 pt text
    // holds about one character per 8 points of width.
    const double perLine = std::max(120, width - 24) / 8.0;
    const int lines = std::max(1, int(std::ceil(double(msg.text.size()) / perLine))) + int(msg.text.count(QLatin1Char('\n')));
    if (msg.role == QLatin1String("proposal"))
        return 180;
    if (msg.role == QLatin1String("user"))
        return 16 + lines * 18;
    if (msg.role == QLatin1String("tool"))
        return lines * 16;
    return lines * 19;
}

int AIChatRows::heightOf(const Entry& e, int width) const
{
    if (e.row || e.measuredWidth == width)
        return e.height;
    return estimate(e.msg, width);
}

int AIChatRows::measure(MessageRow* row, int width) const
{
    return std::max(0, row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height());
}

int AIChatRows::topOf(size_t index) const
{
    const int w = widthNow();
    if (topsWidth_ != w) {
        topsWidth_ = w;
        topsValid_ = 0;
    }
    if (tops_.size() < entries_.size())
        tops_.resize(entries_.size());
    if (topsValid_ == 0 && !entries_.empty()) {
        tops_[0] = 0;
        topsValid_ = 1;
    }
    for (size_t k = topsValid_; k <= index; ++k)
        tops_[k] = tops_[k - 1] + heightOf(entries_[k - 1], w) + spacing;
    topsValid_ = std::max(topsValid_, index + 1);
    return tops_[index];
}

void AIChatRows::movedBelow(size_t index)
{
    // The height of the place at `index` changed: the places after it moved.
    topsValid_ = std::min(topsValid_, index + 1);
}

int AIChatRows::total() const
{
    if (entries_.empty())
        return 0;
    const size_t last = entries_.size() - 1;
    return topOf(last) + heightOf(entries_[last], widthNow());
}

int AIChatRows::heightForWidth(int width) const
{
    if (width == measuredWidth_ || measuredWidth_ < 0)
        return total();
    int sum = 0;
    for (const Entry& e : entries_)
        sum += e.row ? measure(e.row, width) : heightOf(e, width);
    return entries_.empty() ? 0 : sum + spacing * (int(entries_.size()) - 1);
}

QSize AIChatRows::sizeHint() const
{
    return QSize(widthNow(), total());
}

bool AIChatRows::setMessages(const std::vector<AIMessage>& messages)
{
    // The common case, a streamed reply: the same lines in the same order,
    // at most the text of a few changed. Only those rows are touched.
    bool sameLines = entries_.size() == messages.size();
    for (size_t k = 0; sameLines && k < messages.size(); ++k)
        sameLines = entries_[k].msg.id == messages[k].id && entries_[k].msg.role == messages[k].role;
    if (sameLines) {
        for (size_t k = 0; k < messages.size(); ++k) {
            Entry& e = entries_[k];
            if (e.msg == messages[k])
                continue;
            e.msg = messages[k];
            // A built row asks for a new measure itself (a layout request).
            if (e.row) {
                e.row->setMessage(messages[k]);
            } else {
                e.measuredWidth = -1;
                movedBelow(k);
                unbuiltChanged_ = true;
            }
        }
        tellUnbuiltChanged();
        return false;
    }

    // A flood of new messages: the lines so far unchanged, new ones after
    // them. Only the new places are added.
    bool appended = entries_.size() < messages.size();
    for (size_t k = 0; appended && k < entries_.size(); ++k) {
        const AIMessage& msg = messages[k];
        appended = entries_[k].msg == msg;
    }
    if (appended) {
        append(messages);
        return true;
    }

    QHash<QUuid, Entry> kept;
    for (Entry& e : entries_)
        kept.insert(e.msg.id, std::move(e));
    std::vector<Entry> next;
    next.reserve(messages.size());
    for (const AIMessage& msg : messages) {
        Entry e = kept.take(msg.id);
        if (e.row && e.msg.role != msg.role) {
            e.row->hide();
            e.row->deleteLater();
            e.row = nullptr;
        }
        if (e.row && e.msg != msg)
            e.row->setMessage(msg);
        if (!e.row && e.msg != msg)
            e.measuredWidth = -1;
        if (e.row)
            e.height = measure(e.row, widthNow());
        e.msg = msg;
        next.push_back(std::move(e));
    }
    for (const Entry& gone : std::as_const(kept)) {
        if (gone.row) {
            gone.row->hide();
            gone.row->deleteLater();
        }
    }
    entries_ = std::move(next);
    topsValid_ = 0;
    builtAt_.clear();
    for (size_t k = 0; k < entries_.size(); ++k) {
        if (entries_[k].row)
            builtAt_.insert(k);
    }
    place();
    updateGeometry();
    return true;
}

bool AIChatRows::applyEdits(const std::vector<AIMessage>& messages, const std::vector<QUuid>& edited)
{
    if (messages.size() < entries_.size())
        return setMessages(messages);
    bool replaced = false;
    for (const QUuid& id : edited) {
        const int k = indexOf(id);
        // A line added since the last call comes with the new ones below.
        if (k < 0)
            continue;
        if (messages[size_t(k)].id != id)
            return setMessages(messages);
        replaced = renew(size_t(k), messages[size_t(k)]) || replaced;
    }
    tellUnbuiltChanged();
    if (messages.size() == entries_.size())
        return replaced;
    append(messages);
    return true;
}

bool AIChatRows::renew(size_t index, const AIMessage& msg)
{
    Entry& e = entries_[index];
    if (e.msg == msg)
        return false;
    const bool roleChanged = e.msg.role != msg.role;
    if (e.row && roleChanged) {
        e.row->hide();
        e.row->deleteLater();
        e.row = nullptr;
        builtAt_.erase(index);
    }
    e.msg = msg;
    // A built row asks for a new measure itself (a layout request).
    if (e.row) {
        e.row->setMessage(msg);
    } else {
        e.measuredWidth = -1;
        movedBelow(index);
        unbuiltChanged_ = true;
    }
    if (roleChanged) {
        place();
        updateGeometry();
    }
    return roleChanged;
}

void AIChatRows::tellUnbuiltChanged()
{
    if (!std::exchange(unbuiltChanged_, false))
        return;
    // A place not built changed its text, so its estimated height and the
    // places below it moved. A built row tells the column itself (a layout
    // request); this one has no row to do so. Untold, the column keeps its
    // old height and cuts off the newest rows at its bottom, under the
    // status lines that follow it, wherever the list is scrolled.
    place();
    updateGeometry();
    emit placesChanged();
}

void AIChatRows::append(const std::vector<AIMessage>& messages)
{
    // No reserve to the exact size: that would move every entry again for
    // each new message.
    for (size_t k = entries_.size(); k < messages.size(); ++k)
        entries_.push_back(Entry { messages[k] });
    place();
    updateGeometry();
}

int AIChatRows::realize(const QRect& visible)
{
    const int w = widthNow();
    const int from = visible.top() - reach;
    const int to = visible.bottom() + reach;
    int grownAbove = 0;
    bool madeAny = false;
    // Rows are built only where places meet the widened visible part: the
    // first such place is found by halving, so a long transcript costs no
    // more than a short one.
    size_t lo = 0;
    size_t hi = entries_.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (topOf(mid) + heightOf(entries_[mid], w) < from)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (size_t k = lo; k < entries_.size(); ++k) {
        Entry& e = entries_[k];
        const int y = topOf(k);
        if (y > to)
            break;
        const int h = heightOf(e, w);
        if (!e.row && y + h >= from) {
            if (e.msg.role == QLatin1String("proposal") && !spare_.empty()) {
                e.row = spare_.back();
                spare_.pop_back();
                e.row->setMessage(e.msg);
            } else {
                e.row = make_(e.msg, this);
            }
            builtAt_.insert(k);
            // Measured with the fonts and style it is drawn with.
            e.row->ensurePolished();
            e.height = measure(e.row, w);
            if (y + h <= visible.top())
                grownAbove += e.height - h;
            if (e.height != h)
                movedBelow(k);
            e.row->setGeometry(0, y, w, e.height);
            e.row->show();
            madeAny = true;
        }
    }
    // Built rows far beyond the visible part are let go; the rest are told
    // whether they are near it.
    for (auto it = builtAt_.begin(); it != builtAt_.end();) {
        const size_t k = *it;
        Entry& e = entries_[k];
        const int y = topOf(k);
        const int h = heightOf(e, w);
        if ((y + h < visible.top() - keep || y > visible.bottom() + keep) && !busy(e.row)) {
            e.measuredWidth = w;
            e.row->hide();
            // A flood of proposals lets go of a card for every one it
            // makes: a few are kept for the next ones.
            if (e.msg.role == QLatin1String("proposal") && spare_.size() < spares) {
                e.row->setNear(false);
                spare_.push_back(e.row);
            } else {
                e.row->deleteLater();
            }
            e.row = nullptr;
            it = builtAt_.erase(it);
            continue;
        }
        e.row->setNear(y + h >= from && y <= to);
        ++it;
    }
    if (madeAny) {
        measuredWidth_ = w;
        place();
        updateGeometry();
    }
    return grownAbove;
}

void AIChatRows::putOffCards()
{
    for (const size_t k : builtAt_)
        entries_[k].row->setNear(false);
}

bool AIChatRows::remeasure()
{
    const int w = widthNow();
    bool changed = w != measuredWidth_;
    measuredWidth_ = w;
    for (const size_t k : builtAt_) {
        Entry& e = entries_[k];
        const int h = measure(e.row, w);
        if (h != e.height) {
            e.height = h;
            movedBelow(k);
            changed = true;
        }
    }
    return changed;
}

void AIChatRows::place()
{
    const int w = widthNow();
    for (const size_t k : builtAt_) {
        const Entry& e = entries_[k];
        const QRect r(0, topOf(k), w, heightOf(e, w));
        if (e.row->geometry() != r)
            e.row->setGeometry(r);
    }
}

bool AIChatRows::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A built row's content changed its size (a streamed reply grew).
        if (remeasure()) {
            place();
            updateGeometry();
            emit placesChanged();
        }
        return true;
    }
    return QWidget::event(event);
}

void AIChatRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    remeasure();
    place();
    emit placesChanged();
}

std::pair<int, int> AIChatRows::span(int index) const
{
    if (index < 0 || index >= int(entries_.size())) {
        const int end = entries_.empty() ? 0 : total() + spacing;
        return { end, end };
    }
    const int y = topOf(size_t(index));
    return { y, y + heightOf(entries_[size_t(index)], widthNow()) };
}

int AIChatRows::indexOf(const QUuid& id) const
{
    // Asked mostly for the newest message: searched from the end.
    for (int k = int(entries_.size()) - 1; k >= 0; --k) {
        if (entries_[size_t(k)].msg.id == id)
            return k;
    }
    return -1;
}

std::vector<MessageRow*> AIChatRows::built() const
{
    std::vector<MessageRow*> rows;
    for (const size_t k : builtAt_)
        rows.push_back(entries_[k].row);
    return rows;
}

MessageRow* AIChatRows::row(const QUuid& id) const
{
    const int k = indexOf(id);
    return k < 0 ? nullptr : entries_[size_t(k)].row;
}
