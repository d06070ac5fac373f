// Pictures painted off the GUI thread: requests made meanwhile collapse into
// the latest, a cancelled picture never arrives, and destroying the painter
// while a picture is being painted waits for it and delivers nothing.
#include "controls/canvas/PicturePainter.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

QImage numbered(int n)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgba(n, 0, 0, 255));
    return image;
}

struct PainterRig {
    std::vector<int> delivered;
    QSemaphore started, gate;
    std::unique_ptr<PicturePainter> painter = std::make_unique<PicturePainter>(
        [this](QImage picture) { delivered.push_back(qRed(picture.pixel(0, 0))); });

    // A job that holds the worker until the gate opens.
    PicturePainter::Job held(int n)
    {
        return [this, n] {
            started.release();
            gate.acquire();
            return numbered(n);
        };
    }
    static PicturePainter::Job quick(int n)
    {
        return [n] { return numbered(n); };
    }
};

TEST(PicturePainter, RequestsMadeWhilePaintingCollapseIntoTheLatest)
{
    PainterRig rig;
    rig.painter->submit(rig.held(1));
    rig.started.acquire();
    rig.painter->submit(PainterRig::quick(2));
    rig.painter->submit(PainterRig::quick(3));
    EXPECT_TRUE(rig.painter->busy());
    rig.gate.release();
    rig.painter->settle();
    EXPECT_EQ(rig.delivered, (std::vector<int> { 1, 3 }));
    EXPECT_FALSE(rig.painter->busy());
}

TEST(PicturePainter, ACancelledPictureNeverArrives)
{
    PainterRig rig;
    rig.painter->submit(rig.held(1));
    rig.started.acquire();
    rig.painter->submit(PainterRig::quick(2));
    rig.painter->cancel();
    rig.gate.release();
    rig.painter->settle();
    EXPECT_TRUE(rig.delivered.empty());
    rig.painter->submit(PainterRig::quick(4));
    rig.painter->settle();
    EXPECT_EQ(rig.delivered, (std::vector<int> { 4 }));
}

TEST(PicturePainter, DestroyedWhilePaintingWaitsAndDeliversNothing)
{
    PainterRig rig;
    rig.painter->submit(rig.held(1));
    rig.started.acquire();
    std::thread opener([&] { rig.gate.release(); });
    rig.painter.reset();
    opener.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.delivered.empty());
}

// Every picture of a stream asked for one after another (as live frames
// are) arrives in order, the next often asked for before the last worker
// has left; the painter goes right after a picture, and while the next one
// is being painted.
TEST(PicturePainter, AStreamOfPicturesArrivesWholeAndThePainterGoesAnyTime)
{
    PainterRig rig;
    std::vector<int> asked;
    for (int n = 1; n <= 40; ++n) {
        rig.painter->submit(PainterRig::quick(n));
        asked.push_back(n);
        rig.painter->settle();
    }
    EXPECT_EQ(rig.delivered, asked);

    rig.painter.reset(); // the last worker may still be on its way out
    EXPECT_EQ(rig.delivered, asked);

    rig.painter = std::make_unique<PicturePainter>(
        [&rig](QImage picture) { rig.delivered.push_back(qRed(picture.pixel(0, 0))); });
    rig.painter->submit(PainterRig::quick(41));
    rig.painter->settle();
    rig.painter->submit(rig.held(42));
    rig.started.acquire();
    std::thread opener([&] { rig.gate.release(); });
    rig.painter.reset();
    opener.join();
    QCoreApplication::processEvents();
    asked.push_back(41);
    EXPECT_EQ(rig.delivered, asked);
}

} // namespace
