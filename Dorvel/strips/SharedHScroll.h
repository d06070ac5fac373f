#pragma once

#include <QScrollArea>

class BankScroll;
class BankScrollAttachment;
class ChannelPanAttachment;

// The horizontal scroller around a strip row that takes part in the shared
// bank position: the row follows the bank and the user's scrolling moves
// it (through a BankScrollAttachment, no column or edge reports), and with
// drag scrolling on, click-dragging across the strips scrolls it (through a
// ChannelPanAttachment). No scroll bars are shown.
//
// Scroll-disabled, the row neither scrolls nor drag-scrolls and is held at
// its start, and a stray bank position is set back to 0. A bank reset
// configures both attachments anew with the bank's new revision on the next
// turn of the event loop.
class SharedHScroll : public QScrollArea {
    Q_OBJECT
public:
    // Takes ownership of `content`, the row.
    explicit SharedHScroll(QWidget* content, QWidget* parent = nullptr, BankScroll* bank = nullptr);

    bool scrollDisabled() const { return disabled_; }
    void setScrollDisabled(bool disabled);
    bool dragChannels() const { return dragChannels_; }
    void setDragChannels(bool on);

    BankScrollAttachment* link() const { return link_; }
    ChannelPanAttachment* drag() const { return drag_; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void configure();

    BankScroll& bank_;
    BankScrollAttachment* link_;
    ChannelPanAttachment* drag_;
    bool disabled_ = false;
    bool dragChannels_ = false;
};
