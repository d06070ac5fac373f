// Rack thumbnails: cache keys, the 64 MiB least-recently-used budget, failed
// renders and the pacing of renders, with a fake renderer and clock; and a
// real HALL thumbnail at two pixels a point.
#include "Dorvel/model/RecordingModel.h"
#include "WaitFor.h"

#include "fx/FXTable.h"
#include "pages/fx/FXRackThumb.h"
#include "pages/fx/FXThumbCache.h"
#include "rack/RackResources.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Checks how rack thumbnails are rendered, stored and spaced in time. FXRackThumb looks for its
// picture in FXThumbCache under a key made of the rack type, size and values; if there is none, it
// waits its turn and has the cache render one. The cache is shared by the whole process, so the
// fixture empties it before and after each test and swaps in a fake renderer and a hand-moved
// clock. With these, a render takes exactly as long as a test says, and the pauses between renders
// can be checked to the number.
FXType thumbType(const QString& id)
{
    for (const FXType& t : FXTable::all())
        if (t.id == id)
            return t;
    return {};
}

class FXThumbCacheTest : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        FXThumbCache::reset();
        FXThumbCache::setClock(&thumbClock);
        // The renderer captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        FXThumbCache::setRenderer([this](QWidget*) -> std::optional<QImage> {
            ++renders;
            // Moving the clock inside the render makes it seem to take renderTime, which the cache
            // uses to work out the next pause.
            thumbClock.advance(renderTime);
            if (failing)
                return std::nullopt;
            return QImage(side, side / 2, QImage::Format_ARGB32_Premultiplied);
        });
    }
    void TearDown() override
    {
        FXThumbCache::setRenderer({});
        FXThumbCache::setClock(nullptr);
        FXThumbCache::reset();
        FXRackThumb::setSynchronous(std::nullopt);
    }
    static void turns(int ms)
    {
        QElapsedTimer t;
        t.start();
        // Real time passes here while thumbClock stands still. Timers and posted events get their
        // chance to run, but a pause measured by the cache's clock doesn't end.
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    ManualClock thumbClock { 1000.0 };
    int renders = 0;
    double renderTime = 0.01;
    bool failing = false;
    int side = 64;
};

TEST(FXThumbKeys, NumbersAndValues)
{
    EXPECT_EQ(FXThumbCache::number(76), QStringLiteral("76.0"));
    EXPECT_EQ(FXThumbCache::number(280), QStringLiteral("280.0"));
    EXPECT_EQ(FXThumbCache::number(76.25), QStringLiteral("76.25"));
    // The size is part of the key, so the same rack at another size gets a picture of its own.
    // Values are written with four decimals.
    EXPECT_EQ(FXThumbCache::key(QStringLiteral("dorvel"), QStringLiteral("HALL"), 76, 280, { 0.5, 3 }),
              QStringLiteral("dorvel|HALL|76.0|280.0|0.5000,3.0000"));
    EXPECT_EQ(FXThumbCache::key(QStringLiteral("dorvel"), QStringLiteral("DLY"), 76, 280, {}),
              QStringLiteral("dorvel|DLY|76.0|280.0|"));
    EXPECT_EQ(FXThumbCache::key(QStringLiteral("dorvel"), QStringLiteral("DLY"), 76, 280, { 0.12341 }),
              FXThumbCache::key(QStringLiteral("dorvel"), QStringLiteral("DLY"), 76, 280, { 0.12344 }))
        << "the fifth decimal makes no new key";
}

TEST_F(FXThumbCacheTest, BudgetEvictsTheLeastRecentlyUsed)
{
    side = 2896; // 2896 x 1448 x 4 bytes: about 16 MiB each
    // One picture takes 2896 x 4 x 1448 = 16,773,632 bytes, just under 16 MiB. Four of them fit
    // into 64 MiB, and a fifth has to push one out.
    const int64_t each = int64_t(side) * 4 * (side / 2);
    for (const char* k : { "a", "b", "c", "d" })
        ASSERT_TRUE(FXThumbCache::render(QString::fromLatin1(k), nullptr));
    EXPECT_EQ(FXThumbCache::bytes(), 4 * each);
    // After this hit the order from oldest to newest is b, c, d, a, so storing e drops b and not
    // a.
    ASSERT_TRUE(FXThumbCache::get(QStringLiteral("a"))) << "a hit makes a the most recent";
    ASSERT_TRUE(FXThumbCache::render(QStringLiteral("e"), nullptr));
    EXPECT_FALSE(FXThumbCache::contains(QStringLiteral("b"))) << "b was the least recently used";
    EXPECT_TRUE(FXThumbCache::contains(QStringLiteral("a")));
    EXPECT_LE(FXThumbCache::bytes(), FXThumbCache::budget);
    // Storing under the same key replaces its cost.
    ASSERT_TRUE(FXThumbCache::render(QStringLiteral("e"), nullptr));
    EXPECT_EQ(FXThumbCache::bytes(), 4 * each);

    // One picture above the budget empties the cache but is returned.
    side = 6000;
    const std::optional<QImage> huge = FXThumbCache::render(QStringLiteral("huge"), nullptr);
    ASSERT_TRUE(huge);
    // The fake renderer leaves its image at the default ratio of 1, so the 2 is set by the cache.
    EXPECT_DOUBLE_EQ(huge->devicePixelRatio(), 2);
    EXPECT_EQ(FXThumbCache::count(), 0);
    EXPECT_EQ(FXThumbCache::bytes(), 0);
}

TEST_F(FXThumbCacheTest, PacingAndFailedRenders)
{
    struct Case {
        double took;
        double pause;
    };
    // The pause is as long as the render took, but at most 0.05 s: 0.03 s gives 0.03, 0.2 s gives
    // 0.05, and a render that took no time gives none.
    for (const Case& c : { Case { 0.03, 0.03 }, Case { 0.2, 0.05 }, Case { 0, 0 } }) {
        renderTime = c.took;
        ASSERT_TRUE(FXThumbCache::render(QStringLiteral("k"), nullptr));
        EXPECT_NEAR(FXThumbCache::nextAt() - thumbClock.now(), c.pause, 1e-9) << c.took;
    }
    const double before = FXThumbCache::nextAt();
    failing = true;
    renderTime = 0.04;
    EXPECT_FALSE(FXThumbCache::render(QStringLiteral("x"), nullptr));
    EXPECT_FALSE(FXThumbCache::contains(QStringLiteral("x")));
    // nextAt() is a point in time, not a length. It stays the same although the failed render
    // moved the clock on by 0.04 s.
    EXPECT_EQ(FXThumbCache::nextAt(), before) << "a failed render leaves the pacing alone";
}

TEST_F(FXThumbCacheTest, ThumbnailsShareRendersWaitTheirTurnAndStopWhenGone)
{
    // With synchronous rendering off, thumbnails wait for the event loop and the pacing, which is
    // what this test looks at.
    FXRackThumb::setSynchronous(false);
    renderTime = 0.03;
    const FXType hall = thumbType(QStringLiteral("HALL"));
    const std::vector<double> values(hall.params.size(), 0.5);
    FXRackThumb first(*m, 1, hall, values, 76, 280);
    EXPECT_TRUE(waitFor([&] { return renders >= 1 && first.picture(); }));
    EXPECT_EQ(renders, 1);
    ASSERT_TRUE(first.picture());
    // Slot 2 shares the picture made for slot 1, since the slot is no part of the key. The picture
    // is there without any turn of the event loop.
    FXRackThumb second(*m, 2, hall, values, 76, 280);
    EXPECT_TRUE(second.picture()) << "the same key: the cached picture, no render";
    EXPECT_EQ(renders, 1);

    std::vector<double> other = values;
    other[0] = 0.25;
    auto third = std::make_unique<FXRackThumb>(*m, 1, hall, other, 76, 280);
    // 30 ms of real time go by, but the cache's clock hasn't moved since the first render, so its
    // 0.03 s pause is still running.
    turns(30);
    EXPECT_TRUE(third->waiting()) << "the pause after the last render has not passed";
    EXPECT_EQ(renders, 1);
    // Moves the cache's clock by exactly the pause that the first render called for.
    thumbClock.advance(0.03);
    EXPECT_TRUE(waitFor([&] { return renders >= 2 && third->picture(); }));
    EXPECT_EQ(renders, 2);
    EXPECT_TRUE(third->picture());

    other[0] = 0.75;
    // The second render has just started a new pause, so the changed values have to wait again.
    third->setType(hall, other);
    turns(20);
    ASSERT_TRUE(third->waiting());
    third.reset();
    // The pause is long over now, so only the thumbnail's removal can be what keeps a third render
    // from happening.
    thumbClock.advance(1);
    turns(30);
    EXPECT_EQ(renders, 2) << "a thumbnail removed while waiting renders nothing";

    // A failing renderer shows the plain picture, also over an older one.
    failing = true;
    other[0] = 0.1;
    first.setType(hall, other);
    // Waits for the render count alone, since a failed render never brings a picture to wait for.
    EXPECT_TRUE(waitFor([&] { return renders >= 3; }));
    EXPECT_EQ(renders, 3);
    EXPECT_FALSE(first.picture());
}

TEST_F(FXThumbCacheTest, ARealHallThumbnailAtTwoPixelsAPoint)
{
    // An empty renderer and a null clock put back the built-in ones, undoing what SetUp installed.
    FXThumbCache::setRenderer({});
    FXThumbCache::setClock(nullptr);
    RackResources::setRoot(QString());
    const FXType hall = thumbType(QStringLiteral("HALL"));
    FXRackThumb thumb(*m, 1, hall, std::vector<double>(hall.params.size(), 0.3), 76, 280);
    EXPECT_TRUE(waitFor([&] { return bool(thumb.picture()); }));
    ASSERT_TRUE(thumb.picture());
    // The picture counts pixels and the size hint points: 76 points at two pixels each make 152.
    // The 280 is only an upper limit for the width.
    EXPECT_EQ(thumb.picture()->height(), 152);
    EXPECT_DOUBLE_EQ(thumb.picture()->devicePixelRatio(), 2);
    EXPECT_EQ(thumb.sizeHint().height(), 76);
    EXPECT_LE(thumb.sizeHint().width(), 280);
}

} // namespace
