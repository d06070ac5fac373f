#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Paints a widget's still picture on a worker thread so the GUI thread
// stays free while it is made; the widget keeps showing its last picture
// until the new one is delivered. Requests made while one is being painted
// collapse into the latest. Painting on a pool thread is also cheaper in
// itself: the raster engine hands large fills to worker threads only when
// asked from outside the pool, and that hand-over costs more than the fill.
//
// The worker stays on its pool thread for a short while after a picture,
// waiting for the next request: a live picture asked for every frame then
// costs the GUI thread one wake-up instead of handing a task to the pool
// (which starts a fresh thread when the last one has not yet gone idle).
class PicturePainter : public QObject {
public:
    using Job = std::function<QImage()>;
    // `deliver` runs on the GUI thread with each finished picture.
    explicit PicturePainter(std::function<void(QImage)> deliver, QObject* parent = nullptr);
    // Waits for a picture being painted, which takes milliseconds.
    ~PicturePainter() override;

    // `job` must not touch anything the GUI thread may change meanwhile.
    void submit(Job job);
    // Forgets the waiting request and the one being painted.
    void cancel();
    bool busy() const { return running_; }
    // Until every submitted picture is delivered (tests, benchmarks).
    void settle();

private:
    struct Worker;
    void start();
    void finished(quint64 generation, const QImage& picture);

    std::function<void(QImage)> deliver_;
    std::optional<Job> pending_;
    bool running_ = false;
    quint64 generation_ = 0;
    // Shared with the worker, which may still be leaving its lock when this
    // object is gone.
    std::shared_ptr<Worker> worker_;
};
