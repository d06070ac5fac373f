/*
 * Checks when a view that has read model cells is told to repaint. A paint reads cells through the
 * model while an ObservationScope is open, which ties those reads to the view's tracker; a later
 * change to one of them marks a repaint as pending. The tracker's callback runs from the event
 * loop, so a test has to paint, change cells and then call turn() before the repaint count means
 * anything.
 */
#include "ModelFixture.h"

#include <QCoreApplication>
#include <QObject>

#include <cmath>
#include <limits>

namespace {
// A stand-in view: reads some cells inside a scope and counts repaints.
struct View {
    // Must stay above the tracker: members are built in declaration order and the tracker is given
    // this object's address. Destruction runs in reverse, so the tracker goes first.
    QObject context;
    int repaints = 0;
    ObservationTracker tracker { &context, [this] { ++repaints; } };

    void paint(MixerModel& m, const QStringList& addresses)
    {
        // Reads count only while this scope is alive, so it has to be opened before the loop.
        ObservationScope scope(tracker);
        for (const QString& a : addresses)
            (void)m.f(a);
    }
};

void turn()
{
    // Repaints are deferred, so without this pass the counter would stay at 0 even after a watched
    // change.
    QCoreApplication::processEvents();
}
} // namespace

using ModelObservation = ModelFixture;

TEST_F(ModelObservation, OnlyRealChangesOfWatchedCellsWakeTheView)
{
    const QString a = QStringLiteral("/ch/01/mix/fader");
    const QString b = QStringLiteral("/ch/02/mix/fader");
    const QString other = QStringLiteral("/ch/03/mix/fader");
    hear(a, OSC::Arg::f(0.1f));
    hear(b, OSC::Arg::f(0.2f));
    View view;
    view.paint(*m, { a, b });
    EXPECT_EQ(view.tracker.watchedCount(), 2);

    struct Step {
        const char* name;
        QString address;
        OSC::Arg value;
        int repaints;
    };
    // The steps build on each other: the first repeats the 0.1 already in a, the third moves a to
    // 0.3. The last step still expects a repaint for b although the view has not painted again
    // since, so a notification must not end the watch.
    const Step steps[] = {
        { "same value", a, OSC::Arg::f(0.1f), 0 },
        { "unwatched cell", other, OSC::Arg::f(0.5f), 0 },
        { "watched change", a, OSC::Arg::f(0.3f), 1 },
        { "other kind, same number", b, OSC::Arg::i(0), 1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        view.repaints = 0;
        hear(s.address, s.value);
        turn();
        EXPECT_EQ(view.repaints, s.repaints);
    }
}

TEST_F(ModelObservation, SeveralChangesInOneTurnGiveOneRepaint)
{
    QStringList cells;
    for (int n = 1; n <= 10; ++n) {
        // Pads the channel to two digits: 1 gives 01, 10 stays 10.
        cells << QStringLiteral("/ch/%1/mix/fader").arg(n, 2, 10, QLatin1Char('0'));
        hear(cells.back(), OSC::Arg::f(0.0f));
    }
    View view;
    view.paint(*m, cells);
    MixerModel::Values batch;
    for (const QString& c : cells)
        batch.emplace_back(c, OSC::Arg::f(0.5f));
    m->apply(batch);
    // The first cell changes twice, 0.0 to 0.5 and then 0.7, so eleven changes over two apply
    // calls must fold into one repaint.
    m->apply({ { cells[0], OSC::Arg::f(0.7f) } });
    EXPECT_TRUE(view.tracker.pending());
    EXPECT_EQ(view.repaints, 0); // deferred to the event loop
    turn();
    EXPECT_EQ(view.repaints, 1);
    turn();
    EXPECT_EQ(view.repaints, 1);
}

TEST_F(ModelObservation, NaNDoesNotNotifyForever)
{
    const QString a = QStringLiteral("/ch/01/mix/fader");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    hear(a, OSC::Arg::f(nan));
    View view;
    view.paint(*m, { a });
    for (int k = 0; k < 3; ++k) {
        // NaN compares unequal to itself, so a plain inequality test would take each repeat for a
        // change.
        hear(a, OSC::Arg::f(nan));
        turn();
    }
    EXPECT_EQ(view.repaints, 0);
    EXPECT_EQ(m->existingBox(a)->heardChanges, 1); // only the first NaN changed the cell
}

TEST_F(ModelObservation, NoneOverNoneIsSilentAndRepaintForgetsOldReads)
{
    const QString a = QStringLiteral("/ch/01/mix/fader");
    const QString b = QStringLiteral("/ch/02/mix/fader");
    View view;
    view.paint(*m, { a });
    m->invalidate(a); // none over none
    turn();
    EXPECT_EQ(view.repaints, 0);

    view.paint(*m, { b }); // the new paint reads only b
    hear(a, OSC::Arg::f(0.4f));
    turn();
    EXPECT_EQ(view.repaints, 0);
    hear(b, OSC::Arg::f(0.4f));
    turn();
    EXPECT_EQ(view.repaints, 1);
}

TEST_F(ModelObservation, ObservedPropertiesNotifyOnChangeOnly)
{
    View view;
    {
        ObservationScope scope(view.tracker);
        (void)m->status();
        (void)m->canWrite();
    }
    m->handleStatus(MixerModel::Status::connected, std::nullopt); // unchanged status
    turn();
    EXPECT_EQ(view.repaints, 0);
    m->beginBulkLoad(QStringLiteral("씬 불러오기")); // sceneLoading, read through canWrite
    turn();
    EXPECT_EQ(view.repaints, 1);
}

TEST_F(ModelObservation, ViewDestroyedBeforeItsCellsAndWithAPendingRepaint)
{
    const QString a = QStringLiteral("/ch/01/mix/fader");
    hear(a, OSC::Arg::f(0.1f));
    {
        View view;
        view.paint(*m, { a });
        hear(a, OSC::Arg::f(0.2f));
        EXPECT_TRUE(view.tracker.pending());
    }
    // The queued callback captured a View that is now gone, so this turn must not run it.
    turn();
    hear(a, OSC::Arg::f(0.3f)); // nobody watches any more
    EXPECT_FALSE(m->existingBox(a)->observable().watched());
}
