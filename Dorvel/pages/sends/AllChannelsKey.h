#pragma once

#include <QAbstractButton>

#include <functional>

// The "all channels" key at the right end of the send columns: a globe key
// glowing in the accent colour while on, over the caption "Changes affect /
// all channels". A click flips the choice through `set`.
class AllChannelsKey : public QAbstractButton {
    Q_OBJECT
public:
    AllChannelsKey(bool on, std::function<void(bool)> set, QWidget* parent = nullptr);

    bool on() const { return on_; }
    void setOn(bool on);

    QSize sizeHint() const override { return { 104, 120 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retip();

    bool on_;
    std::function<void(bool)> set_;
};
