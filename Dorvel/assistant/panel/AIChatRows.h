#pragma once

#include "assistant/AIRecords.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MessageRow;

// The transcript's rows, built lazily: every message has a place in the
// column, but its MessageRow is made only when that place comes near the
// part of the list on screen (`realize`). Until then the place has an
// estimated height; a built row keeps its real one. Rows once built stay
// built, so a batch card keeps its hold and include switches while it is
// scrolled away. A row whose message is unchanged (same id, role and text)
// is left alone; a changed text updates its built row in place.
class AIChatRows : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<MessageRow*(const AIMessage& msg, QWidget* parent)>;
    explicit AIChatRows(Make make, QWidget* parent = nullptr);

    static constexpr int spacing = 8;
    // How far beyond the visible part rows are built ahead.
    static constexpr int reach = 240;

    // Matches the places to the transcript. True when places came, went or
    // were replaced (not when only texts changed).
    bool setMessages(const std::vector<AIMessage>& messages);
    int count() const { return int(entries_.size()); }

    // Builds the rows whose places meet `visible` (this widget's coordinates)
    // widened by `reach`. Returns how much the places wholly above
    // `visible.top()` grew (negative: shrank) as their rows were measured,
    // so the caller can keep what is on screen where it was.
    int realize(const QRect& visible);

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
    };
    int estimate(const AIMessage& msg, int width) const;
    int measure(MessageRow* row, int width) const;
    // Re-measures the built rows at the current width; true when a height changed.
    bool remeasure();
    void place();
    int total() const;
    int widthNow() const;

    Make make_;
    std::vector<Entry> entries_;
    int measuredWidth_ = -1;
};
