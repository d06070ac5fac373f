#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <functional>
#include <optional>

// Paints a widget's still picture on a worker thread so the GUI thread
// stays free while it is made; the widget keeps showing its last picture
// until the new one is delivered. Requests made while one is being painted
// collapse into the latest. Painting on a pool thread is also cheaper in
// itself: the raster engine hands large fills to worker threads only when
// asked from outside the pool, and that hand-over costs more than the fill.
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
    void start();
    void finished(quint64 generation, const QImage& picture);

    std::function<void(QImage)> deliver_;
    std::optional<Job> pending_;
    bool running_ = false;
    quint64 generation_ = 0;
    QMutex lock_;
    QWaitCondition done_;
    int workers_ = 0; // started and not yet returned, under lock_
};
