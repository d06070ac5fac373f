#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

// Runs `work` once at the next turn of the event loop, however often it is
// asked for before then: the changes of one turn are looked at together,
// once they are all made. Kept as a member of `owner`; a turn asked for when
// the owner is gone is dropped with it.
class OncePerTurn {
public:
    OncePerTurn(QObject* owner, std::function<void()> work) : owner_(owner), work_(std::move(work)) {}
    OncePerTurn(const OncePerTurn&) = delete;
    OncePerTurn& operator=(const OncePerTurn&) = delete;

    void request()
    {
        if (queued_)
            return;
        queued_ = true;
        QMetaObject::invokeMethod(
            owner_,
            [this] {
                queued_ = false;
                work_();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* owner_;
    std::function<void()> work_;
    bool queued_ = false;
};
