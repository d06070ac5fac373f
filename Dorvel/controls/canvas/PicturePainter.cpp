#include "controls/canvas/PicturePainter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

namespace {

// How long the worker waits on its pool thread for the next request: longer
// than the gap between live frames, short enough not to hold the thread
// when nothing more comes.
constexpr int lingerMs = 250;

} // namespace

struct PicturePainter::Worker {
    QMutex lock;
    QWaitCondition wake;    // a job was handed over, or the painter is going
    QWaitCondition done;    // the worker left
    std::optional<Job> job; // handed over, not yet taken
    quint64 generation = 0;
    bool running = false;   // on its pool thread, under lock
    bool closing = false;
};

PicturePainter::PicturePainter(std::function<void(QImage)> deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)), worker_(std::make_shared<Worker>())
{
}

PicturePainter::~PicturePainter()
{
    // The worker posts its result to this object; it must not outlive it.
    QMutexLocker locker(&worker_->lock);
    worker_->closing = true;
    worker_->job.reset();
    worker_->wake.wakeAll();
    while (worker_->running)
        worker_->done.wait(&worker_->lock);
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
    Worker& w = *worker_;
    QMutexLocker locker(&w.lock);
    w.job = std::move(job);
    w.generation = generation_;
    // A worker still on its thread takes the job before it waits or leaves.
    if (w.running) {
        w.wake.wakeOne();
        return;
    }
    w.running = true;
    QThreadPool::globalInstance()->start([this, shared = worker_] {
        Worker& w = *shared;
        QMutexLocker locker(&w.lock);
        for (;;) {
            if (w.job) {
                std::optional<Job> job = std::move(w.job);
                w.job.reset();
                const quint64 generation = w.generation;
                locker.unlock();
                const QImage picture = (*job)();
                job.reset(); // what it holds goes here, off the GUI thread
                // Posted while this object still stands: its destructor
                // waits until the worker is gone.
                QMetaObject::invokeMethod(
                    this, [this, generation, picture] { finished(generation, picture); }, Qt::QueuedConnection);
                locker.relock();
                continue;
            }
            if (w.closing)
                break;
            w.wake.wait(&w.lock, QDeadlineTimer(lingerMs));
            if (!w.job)
                break;
        }
        w.running = false;
        w.done.wakeAll();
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
