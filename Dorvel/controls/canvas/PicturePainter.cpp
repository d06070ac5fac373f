#include "controls/canvas/PicturePainter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>

PicturePainter::PicturePainter(std::function<void(QImage)> deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver))
{
}

PicturePainter::~PicturePainter()
{
    // The worker posts its result to this object; it must not outlive it.
    QMutexLocker locker(&lock_);
    while (workers_ > 0)
        done_.wait(&lock_);
}

void PicturePainter::submit(Job job)
{
    pending_ = std::move(job);
    if (!running_)
        start();
}

void PicturePainter::cancel()
{
    pending_.reset();
    ++generation_;
}

void PicturePainter::settle()
{
    while (running_ || pending_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void PicturePainter::start()
{
    if (!pending_)
        return;
    Job job = std::move(*pending_);
    pending_.reset();
    running_ = true;
    const quint64 generation = generation_;
    {
        // Counted, not flagged: the previous worker may still be on its way
        // out after its result was delivered and this one started.
        QMutexLocker locker(&lock_);
        ++workers_;
    }
    QThreadPool::globalInstance()->start([this, job = std::move(job), generation] {
        const QImage picture = job();
        QMetaObject::invokeMethod(
            this, [this, generation, picture] { finished(generation, picture); }, Qt::QueuedConnection);
        QMutexLocker locker(&lock_);
        --workers_;
        done_.wakeAll();
    });
}

void PicturePainter::finished(quint64 generation, const QImage& picture)
{
    running_ = false;
    // A newer picture than the one shown even when another is waiting: a
    // drag shows its way, not only where it stopped.
    if (generation == generation_)
        deliver_(picture);
    start();
}
