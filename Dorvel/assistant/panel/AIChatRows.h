#pragma once

#include "assistant/AIRecords.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class MessageRow;

// The transcript's rows, built lazily: every message has a place in the
// column, but its MessageRow is made only when that place comes near the
// part of the list on screen (`realize`). Until then the place has an
// estimated height; a built row keeps its real one. A row far from the
// screen is let go again and its place keeps the height it was measured at,
// so the live rows stay few however long the transcript grows (a batch
// card's include switches live in the assistant; a row holding the pointer
// or the focus, as during a hold, is kept). A row whose message is unchanged
// (same id, role and text) is left alone; a changed text updates its built
// row in place. Built rows beyond `reach` are told they are far, so their
// batch cards put off following the assistant until they come near. A few
// proposal rows let go are kept hidden and turned to the next batches that
// come near, so a flood of proposals does not make and destroy a card each.
class AIChatRows : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<MessageRow*(const AIMessage& msg, QWidget* parent)>;
    explicit AIChatRows(Make make, QWidget* parent = nullptr);

    static constexpr int spacing = 8;
    // How far beyond the visible part rows are built ahead.
    static constexpr int reach = 240;
    // How far beyond it built rows are kept.
    static constexpr int keep = 4 * reach;
    // How many proposal rows let go are kept for reuse.
    static constexpr size_t spares = 16;

    // Matches the places to the transcript. True when places came, went or
    // were replaced (not when only texts changed).
    bool setMessages(const std::vector<AIMessage>& messages);
    // The same for a transcript that since the last call only changed the
    // lines `edited` in place and gained lines at its end (what the
    // assistant's edit record tells): only those places are touched, so a
    // long transcript costs no more than a short one.
    bool applyEdits(const std::vector<AIMessage>& messages, const std::vector<QUuid>& edited);
    int count() const { return int(entries_.size()); }

    // Builds the rows whose places meet `visible` (this widget's coordinates)
    // widened by `reach`, and lets go of those beyond `keep`. Returns how much the places wholly above
    // `visible.top()` grew (negative: shrank) as their rows were measured,
    // so the caller can keep what is on screen where it was.
    int realize(const QRect& visible);

    // Tells every built row it is far until the next `realize`: the list is
    // about to move, and what the rows would show meanwhile is never seen.
    void putOffCards();

    // Top and bottom of the place of the message at `index`, in this
    // widget's coordinates (estimated where not built).
    std::pair<int, int> span(int index) const;
    int indexOf(const QUuid& id) const;

    // The built rows, top to bottom, and the row of one message (none while
    // it is not built).
    std::vector<MessageRow*> built() const;
    MessageRow* row(const QUuid& id) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

signals:
    // The places moved or changed height (a row was built or re-measured).
    void placesChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        AIMessage msg;
        MessageRow* row = nullptr;
        int height = 0;
        int measuredWidth = -1; // the width `height` was measured at
    };
    int estimate(const AIMessage& msg, int width) const;
    // Gives the entry at `index` the message `msg` of the same id; true when
    // its role changed (its row, if built, is let go).
    bool renew(size_t index, const AIMessage& msg);
    void append(const std::vector<AIMessage>& messages);
    // Places the built rows anew and asks the column for a new measure when
    // a place without a row changed its text since the last call.
    void tellUnbuiltChanged();
    // The built row's height, else the one measured at this width, else an estimate.
    int heightOf(const Entry& e, int width) const;
    int measure(MessageRow* row, int width) const;
    // Re-measures the built rows at the current width; true when a height changed.
    bool remeasure();
    void place();
    int total() const;
    // The top of the place at `index`, from the tops kept since the last
    // change above it.
    int topOf(size_t index) const;
    void movedBelow(size_t index);
    int widthNow() const;

    Make make_;
    std::vector<Entry> entries_;
    std::set<size_t> builtAt_; // the entries with a built row
    std::vector<MessageRow*> spare_; // proposal rows let go, hidden, for reuse
    mutable std::vector<int> tops_;
    mutable size_t topsValid_ = 0; // tops_[0, topsValid_) hold
    mutable int topsWidth_ = -1;   // the width they hold at
    int measuredWidth_ = -1;
    bool unbuiltChanged_ = false; // a place without a row changed its text
};
