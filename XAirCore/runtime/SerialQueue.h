#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// A serial queue: one thread with its own event loop. Work posted with
// `async` runs there in posting order; `after` runs a block later on the same
// thread; `sync` waits for a block and returns its result, running it inline
// when already on the queue's thread instead of deadlocking. Objects that live
// on the queue (timers, socket notifiers) use `context()` as their parent or
// thread affinity.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return label_; }
    QObject* context() const { return context_; }
    QThread* thread() const { return thread_.get(); }
    bool isCurrent() const { return QThread::currentThread() == thread_.get(); }

    void async(std::function<void()> fn);
    void after(double seconds, std::function<void()> fn);

    template <class F>
    auto sync(F&& fn) -> std::invoke_result_t<F&>
    {
        using R = std::invoke_result_t<F&>;
        if (isCurrent() || stopped_)
            return fn();
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(context_, [&] { fn(); }, Qt::BlockingQueuedConnection);
        } else {
            std::optional<R> out;
            QMetaObject::invokeMethod(context_, [&] { out.emplace(fn()); }, Qt::BlockingQueuedConnection);
            return std::move(*out);
        }
    }

    // Ends the event loop and joins the thread; later work is dropped.
    void stop();

private:
    QString label_;
    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;
    bool stopped_ = false;
};

// Posts a block to the GUI thread; blocks run in posting order. With a
// receiver, the block is dropped if the receiver is gone by then.
void postToMain(std::function<void()> fn);
void postToMain(QObject* receiver, std::function<void()> fn);
