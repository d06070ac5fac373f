/*
 * Runs blocks one at a time on a thread by queueing calls to a context object that lives there.
 * The constructor moves that object over before starting the thread; async and after then post to
 * it, so its event loop sets the order. stop() deletes the context on that thread, then quits the
 * loop and joins.
 */
#include "runtime/SerialQueue.h"

#include <QTimer>

#include <cmath>
#include <optional>

SerialQueue::SerialQueue(const QString& label)
    : label_(label), thread_(std::make_unique<QThread>())
{
    thread_->setObjectName(label);
    context_ = new QObject;
    context_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
    thread_->start();
}

SerialQueue::~SerialQueue()
{
    stop();
}

void SerialQueue::stop()
{
    if (stopped_)
        return;
    // Deleting the context on its own thread tears down its timers and
    // notifiers there; then the loop ends.
    if (thread_->isRunning() && !isCurrent()) {
        QMetaObject::invokeMethod(context_, [ctx = context_] { delete ctx; }, Qt::BlockingQueuedConnection);
        context_ = nullptr;
        thread_->quit();
        thread_->wait();
    }
    stopped_ = true;
}

void SerialQueue::async(std::function<void()> fn)
{
    if (stopped_ || !context_)
        return;
    QMetaObject::invokeMethod(context_, std::move(fn), Qt::QueuedConnection);
}

void SerialQueue::after(double seconds, std::function<void()> fn)
{
    if (stopped_ || !context_)
        return;
    // NaN, infinite, zero and negative delays become 0 ms, and 0.25 s becomes 250. The 2.0e9 cap
    // stays below the 32-bit int limit of about 2.147e9.
    const int ms = std::isfinite(seconds) && seconds > 0 ? int(std::min(seconds * 1000.0, 2.0e9)) : 0;
    QMetaObject::invokeMethod(context_, [ctx = context_, ms, fn = std::move(fn)]() mutable {
        QTimer::singleShot(ms, ctx, std::move(fn));
    }, Qt::QueuedConnection);
}

void postToMain(std::function<void()> fn)
{
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void postToMain(QObject* receiver, std::function<void()> fn)
{
    if (!receiver)
        return;
    // The guard is tested when the block's turn comes, not when it is posted.
    QPointer<QObject> guard(receiver);
    postToMain([guard, fn = std::move(fn)] {
        if (guard)
            fn();
    });
}
