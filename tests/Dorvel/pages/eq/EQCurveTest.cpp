// The EQ response curve and the shared EQ graph: handle geometry, hit
// rules, drags, clicks, the wheel and the graph's read-only and GEQ forms,
// on a recording model; then both against the simulated consoles.
#include "../../controls/ControlEvents.h"
#include "../../controls/ControlsSupport.h"
#include "Dorvel/model/RecordingModel.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/graph/EQGraph.h"
#include "controls/meters/MeterHub.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/EQCurve.h"
#include "pages/eq/Spectrogram.h"
#include "sim/FakeXAir.h"
#include "ParamNames.h"

#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace ControlEvents;

// Channel 1 with band n at f = 0.2n, gain 0.5 (0 dB), PEQ, Q 0.5; low cut at 0.
class CurveTest : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        fill(Strip::ch(1));
    }
    void fill(const Strip& s)
    {
        for (int n = 1; n <= s.eqBands(); ++n) {
            const QString q = s.base() + QStringLiteral("/eq/%1/").arg(n);
            hear(q + "type", OSC::Arg::i(2));
            hear(q + "f", OSC::Arg::f(0.2f * n));
            hear(q + "g", OSC::Arg::f(0.5f));
            hear(q + "q", OSC::Arg::f(0.5f));
        }
        hear(s.base() + "/eq/on", OSC::Arg::i(1));
        if (s.is(Strip::Kind::ch)) {
            hear(s.base() + "/preamp/hpon", OSC::Arg::i(1));
            hear(s.base() + "/preamp/hpf", OSC::Arg::f(0.0f));
        }
        rec = RecordingLinkPort::Record {};
    }
    std::unique_ptr<EQCurve> curve(const Strip& s = Strip::ch(1))
    {
        auto c = std::make_unique<EQCurve>(*m, s, nullptr, &hub, &power);
        c->resize(1000, 400);
        c->show();
        settle();
        return c;
    }
    QPointF handle(EQCurve& c, int n)
    {
        const EQCurve::Geo g { 1000, 400 };
        for (const auto& [k, at] : c.handles(c.bands(), g))
            if (k == n)
                return at;
        return {};
    }
    std::optional<float> last(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it)
            if (it->first == address)
                return it->second.asFloat();
        return std::nullopt;
    }
    // One live RTA frame, the `k`th of a moving wave, drawn to the end.
    void waveFrame(EQCurve& c, int k)
    {
        advance(0.05);
        Meters& meters = m->meters();
        meters.rta.resize(100);
        for (int i = 0; i < 100; ++i)
            meters.rta[size_t(i)] = float(-60 + 40 * std::sin(0.2 * i + k));
        meters.rtaAt = m->now();
        hub.refresh(meters);
        c.settle();
        settle();
    }
    MeterHub hub;
    EQBandPower power { nullptr };
};

TEST(EQCurveRules, NearestTiesAndLabels)
{
    const std::vector<EQCurve::Handle> list = { { 1, { 100, 100 } }, { 2, { 140, 100 } }, { 0, { 120, 80 } } };
    const struct {
        QPointF at;
        double radius;
        int want; // -1: none
    } cases[] = {
        { { 120, 100 }, 30, 1 },  // 1 and 2 tie at 20: the earlier wins
        { { 120, 90 }, 30, 0 },   // the low cut is nearest
        { { 100, 130 }, 30, -1 }, // exactly 30 is not within 30
        { { 100, 129.9 }, 30, 1 },
        { { 180, 100 }, 60, 2 },
    };
    for (const auto& c : cases) {
        const auto hit = EQCurve::nearest(c.at, list, c.radius);
        EXPECT_EQ(hit ? hit->first : -1, c.want) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(EQCurve::gainLabels(200), (std::vector<int> { -10, 0, 10 }));
    EXPECT_EQ(EQCurve::gainLabels(201).size(), 7u);
    const EQCurve::Geo g { 1000, 400 };
    EXPECT_DOUBLE_EQ(g.x(20), 0);
    EXPECT_DOUBLE_EQ(g.x(20000), 1000);
    EXPECT_DOUBLE_EQ(g.y(20), 26);
    EXPECT_DOUBLE_EQ(g.y(-20), 384);
}

TEST_F(CurveTest, HandlesSitOnTheirBandsAndCutsOnTheZeroLine)
{
    hear("/ch/01/eq/1/type", OSC::Arg::i(0));
    hear("/ch/01/eq/1/g", OSC::Arg::f(1.0f));
    hear("/ch/01/eq/2/g", OSC::Arg::f(1.0f));
    auto c = curve();
    const EQCurve::Geo g { 1000, 400 };
    const auto list = c->handles(c->bands(), g);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].second.y(), g.y(0));  // low cut band: no gain
    EXPECT_EQ(list[1].second.y(), g.y(15));
    EXPECT_EQ(list[4].first, 0);            // the low-cut handle comes last
    EXPECT_EQ(list[4].second, QPointF(0, g.y(0)));
}

TEST_F(CurveTest, DragsMoveHandlesWithinTheirStops)
{
    auto c = curve();
    QWidget* face = c->face();
    const QPointF h2 = handle(*c, 2);

    // Started 30 away: nothing, even when the pointer later crosses the handle.
    press(face, h2 + QPointF(30, 0));
    moveTo(face, h2 + QPointF(10, 0));
    moveTo(face, h2 + QPointF(-40, 0));
    release(face, h2 + QPointF(-40, 0));
    EXPECT_TRUE(rec.sets.empty());

    // Near the handle: far up and right stops at +15 dB and 20 kHz.
    press(face, h2 + QPointF(5, 0));
    moveTo(face, h2 + QPointF(30, -20));
    moveTo(face, h2 + QPointF(2000, -2000));
    release(face, h2 + QPointF(2000, -2000));
    EXPECT_EQ(last("/ch/01/eq/2/f"), 1.0f);
    EXPECT_EQ(last("/ch/01/eq/2/g"), 1.0f);
    EXPECT_EQ(c->band(), 2);

    // Down and left past the edges: 20 Hz and -15 dB.
    const QPointF h3 = handle(*c, 3);
    press(face, h3);
    moveTo(face, h3 + QPointF(-3000, 3000));
    release(face, h3 + QPointF(-3000, 3000));
    EXPECT_EQ(last("/ch/01/eq/3/f"), 0.0f);
    EXPECT_EQ(last("/ch/01/eq/3/g"), 0.0f);

    // A high cut moves in frequency only.
    hear("/ch/01/eq/4/type", OSC::Arg::i(5));
    rec = RecordingLinkPort::Record {};
    const QPointF h4 = handle(*c, 4);
    drag(face, h4, QPointF(-50, -100));
    EXPECT_TRUE(last("/ch/01/eq/4/f"));
    EXPECT_FALSE(last("/ch/01/eq/4/g"));

    // The low cut follows the pointer over 20-400 Hz only, and keeps the picked band.
    const QPointF lc = handle(*c, 0);
    drag(face, lc, QPointF(500, -80));
    EXPECT_EQ(last("/ch/01/preamp/hpf"), 1.0f);
    EXPECT_EQ(c->band(), 4);
    rec = RecordingLinkPort::Record {};
    drag(face, handle(*c, 0), QPointF(-0.8 * 1000 * std::log(20.0) / std::log(1000.0), 0));
    ASSERT_TRUE(last("/ch/01/preamp/hpf"));
    EXPECT_NEAR(*last("/ch/01/preamp/hpf"), 0.2, 0.01);
}

TEST_F(CurveTest, ClicksPickDoubleClicksResetAndTheWheelTurnsQ)
{
    hear("/ch/01/eq/3/g", OSC::Arg::f(0.8f));
    auto c = curve();
    QWidget* face = c->face();
    const QPointF h3 = handle(*c, 3);
    click(face, h3 + QPointF(0, 45));
    EXPECT_EQ(c->band(), 3);
    doubleClick(face, h3 + QPointF(0, 45)); // 45 is beyond the double-click's 30
    EXPECT_FALSE(last("/ch/01/eq/3/g"));
    doubleClick(face, h3 + QPointF(0, 20));
    EXPECT_EQ(last("/ch/01/eq/3/g"), 0.5f);
    doubleClick(face, handle(*c, 0)); // the low cut has no gain
    EXPECT_FALSE(last("/ch/01/preamp/hpf"));

    const std::optional<double> next = m->wheelValue("/ch/01/eq/3/q", 2, false);
    ASSERT_TRUE(next);
    wheel(face, QPointF(900, 50), 2); // anywhere: the picked band's Q
    EXPECT_NEAR(*last("/ch/01/eq/3/q"), *next, 1e-6);
}

TEST_F(CurveTest, ThePictureIsRebuiltOnlyForWhatItShows)
{
    auto c = curve();
    const int built = c->rebuilds();
    hear("/ch/05/eq/1/g", OSC::Arg::f(0.7f)); // another strip
    settle();
    EXPECT_EQ(c->rebuilds(), built);
    hear("/ch/01/eq/2/g", OSC::Arg::f(0.7f));
    settle();
    EXPECT_EQ(c->rebuilds(), built + 1);
    power.toggle(*m, EQBandPower::key(Strip::ch(1), 2));
    settle();
    EXPECT_EQ(c->rebuilds(), built + 2);
    c->setStrip(Strip::ch(2));
    settle();
    EXPECT_EQ(c->rebuilds(), built + 3);
}

TEST_F(CurveTest, ThePicturePaintedOffTheGUIThreadFollowsTheConsole)
{
    // The first picture is painted at once; later ones arrive from a worker
    // and must show the same as a picture painted from scratch.
    auto c = curve();
    hear("/ch/01/eq/on", OSC::Arg::i(0));
    settle();
    c->face()->repaint();
    c->settle();
    const QImage followed = c->face()->grab().toImage();
    auto fresh = curve();
    const QImage painted = fresh->face()->grab().toImage();
    ASSERT_EQ(followed.size(), painted.size());
    int worst = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb a = followed.pixel(x, y), b = painted.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                               std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
        }
    EXPECT_LE(worst, 4) << "a copied marker line may differ by rounding only";
    hear("/ch/01/eq/on", OSC::Arg::i(1));
    settle();
    c->face()->repaint();
    c->settle();
    EXPECT_NE(c->face()->grab().toImage(), painted);
}

// The spectrogram's later pictures are scaled on a worker: the one shown
// must follow each frame, and whatever the overlay draws must end at the
// graph's rounded frame, which shows the colour around it.
TEST_F(CurveTest, TheSpectrogramFollowsEachFrameInsideTheFrame)
{
    auto c = curve();
    const QColor around(200, 0, 200);
    c->setSurround(around);
    c->setOverlay(true, true);
    const QImage before = c->grab().toImage();
    auto frame = [&](float db) {
        advance(0.05);
        Meters& meters = m->meters();
        meters.rta.assign(100, db);
        meters.rtaAt = m->now();
        hub.refresh(meters);
        c->settle();
        settle();
        return c->grab().toImage();
    };
    // The newest row is the top one; x = 250 meets neither a band nor a grid line.
    const QPoint top(250, 26);
    const QImage bright = frame(-20);
    EXPECT_NE(bright.pixel(top), before.pixel(top)) << "the first frame shows at once";
    const QImage quiet = frame(-100);
    EXPECT_EQ(quiet.pixel(top), before.pixel(top)) << "a quiet frame clears the newest row";
    EXPECT_NE(quiet.pixel(top.x(), 29), before.pixel(top.x(), 29)) << "the loud row moved down";

    QImage full;
    for (int k = 0; k < Spectrogram::rows; ++k)
        full = frame(-20);
    for (const QPoint corner : { QPoint(0, 0), QPoint(999, 0), QPoint(0, 399), QPoint(999, 399) })
        EXPECT_EQ(QColor(full.pixel(corner)), around) << corner.x() << "," << corner.y();
    EXPECT_NE(QColor(full.pixel(8, 392)), around) << "inside the frame the spectrogram shows";
}

// Live frames repaint only what they changed; what the window then shows
// must be what painting the whole curve afresh shows: RTA bars, spectrogram
// rows, and a band moved while the spectrogram runs.
TEST_F(CurveTest, LiveFramesLeaveTheWindowAsAWholePaintShowsIt)
{
    auto c = curve();
    QScreen* screen = c->screen();
    ASSERT_NE(screen, nullptr);
    int k = 0;
    auto frame = [&] { waveFrame(*c, ++k); };
    auto same = [&](const char* what) {
        const QImage shown = screen->grabWindow(c->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size()) << what;
        int differ = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differ += shown.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differ, 0) << what;
    };
    for (int n = 0; n < 4; ++n)
        frame();
    same("RTA bars");
    c->setOverlay(true, true);
    for (int n = 0; n < 12; ++n)
        frame();
    same("spectrogram");
    hear(QStringLiteral("/ch/01/eq/2/g"), OSC::Arg::f(0.8f));
    for (int n = 0; n < 3; ++n)
        frame();
    c->settle();
    settle();
    frame();
    same("spectrogram after a band moved");
}

// The curve may go at any moment, also while its spectrogram picture is
// being painted or its worker waits for the next one.
TEST_F(CurveTest, TheCurveGoesWhileItsSpectrogramIsBeingPainted)
{
    for (int frames = 1; frames <= 4; ++frames) {
        auto c = curve();
        c->setOverlay(true, true);
        settle();
        for (int k = 0; k < frames; ++k) {
            advance(0.05);
            Meters& meters = m->meters();
            meters.rta.assign(100, float(-60 + 10 * k));
            meters.rtaAt = m->now();
            hub.refresh(meters);
            if (k + 2 < frames)
                c->settle();
        }
        c.reset();
        settle();
    }
}

// A spectrogram frame shows one picture with the face laid in, made off the
// GUI thread; it must look exactly like the face laid over the spectrogram
// at paint time, also right after the face changed and before the picture
// carrying the new face is delivered.
TEST_F(CurveTest, TheSpectrogramWithTheFaceLaidInLooksLikeTheFaceOverIt)
{
    auto c = curve();
    c->setOverlay(true, true);
    settle();
    int k = 0;
    auto frame = [&] { waveFrame(*c, ++k); };
    // The first picture is made at once, without the face.
    frame();
    ASSERT_FALSE(c->spectrogramCarriesFace());
    const QImage over = c->grab().toImage();

    // A face picture made again (same look, new picture) is laid in by the worker.
    QEvent paletteChange(QEvent::PaletteChange);
    QCoreApplication::sendEvent(c.get(), &paletteChange);
    c->face()->repaint();
    EXPECT_FALSE(c->spectrogramCarriesFace()) << "the old face is not taken for the new one";
    EXPECT_EQ(c->grab().toImage(), over) << "between the new face and its spectrogram";
    for (int tries = 0; tries < 50 && !c->spectrogramCarriesFace(); ++tries) {
        c->settle();
        settle();
    }
    ASSERT_TRUE(c->spectrogramCarriesFace());
    EXPECT_EQ(c->grab().toImage(), over);

    // Later frames carry the face, and a moved band shows at once.
    for (int n = 0; n < 5; ++n)
        frame();
    EXPECT_TRUE(c->spectrogramCarriesFace());
    const QImage laidIn = c->grab().toImage();
    hear(QStringLiteral("/ch/01/eq/2/g"), OSC::Arg::f(0.9f));
    settle();
    c->settle();
    settle();
    EXPECT_TRUE(c->spectrogramCarriesFace());
    const QImage moved = c->grab().toImage();
    EXPECT_NE(moved, laidIn) << "the new curve shows";
}

TEST_F(CurveTest, GraphHandlesWriteTheirRangeAndGEQHasNone)
{
    fill(Strip::bus(1));
    EQGraph graph(*m, Strip::bus(1), true, 20, nullptr, &hub);
    graph.resize(600, 200);
    graph.show();
    settle();
    EXPECT_TRUE(graph.editable());
    // Band 1 of the bus at f 0.2, 0 dB.
    const QPointF b1(600 * 0.2f, 100);
    drag(graph.face(), b1, QPointF(60, -500));
    EXPECT_EQ(last("/bus/1/eq/1/g"), 1.0f); // the top at range 20 is the +15 dB end
    ASSERT_TRUE(last("/bus/1/eq/1/f"));
    EXPECT_NEAR(*last("/bus/1/eq/1/f"), 0.3, 0.002);
    rec = RecordingLinkPort::Record {};
    hear("/bus/1/eq/2/type", OSC::Arg::i(5));
    rec = RecordingLinkPort::Record {};
    drag(graph.face(), QPointF(600 * 0.4f, 100), QPointF(0, 40));
    EXPECT_TRUE(last("/bus/1/eq/2/g")); // the graph writes the gain of cut bands too
    hear("/bus/1/eq/3/g", OSC::Arg::f(0.8f));
    settle();
    doubleClick(graph.face(), QPointF(600 * 0.6f, graph.y(9, 200)));
    EXPECT_EQ(last("/bus/1/eq/3/g"), 0.5f);

    hear("/bus/1/eq/mode", OSC::Arg::i(1));
    settle();
    EXPECT_FALSE(graph.editable());
    EXPECT_FALSE(graph.overlay()->isVisible());
    EXPECT_EQ(m->summaryEQ(Strip::bus(1)).bands.size(), 31u);
    rec = RecordingLinkPort::Record {};
    drag(graph.face(), QPointF(600 * 0.6f, 100), QPointF(0, 40));
    EXPECT_TRUE(rec.sets.empty());

    EQGraph still(*m, Strip::ch(1), false, 20, nullptr, &hub);
    still.resize(300, 120);
    still.show();
    settle();
    EXPECT_FALSE(still.editable());
    EXPECT_EQ(still.overlay(), nullptr);
}

// In a window on the simulated consoles: a drag, a double-click and the wheel
// on band 2 of channel 1 reach the console; the RTA bars follow the stream.
class CurveSim : public ::testing::TestWithParam<const char*> {};

TEST_P(CurveSim, GesturesReachTheConsoleAndTheRTAFollows)
{
    FakeXAir::Options o;
    o.model = QString::fromLatin1(GetParam());
    o.demo = true;
    FakeXAir::Created made = FakeXAir::create(o);
    ASSERT_TRUE(made.server) << made.errorText.toStdString();
    std::unique_ptr<FakeXAir> sim = std::move(made.server);
    MixerModel m;
    MeterHub hub;
    hub.attach(m);
    ASSERT_TRUE(m.connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitSynced(m));
    m.setRTASource(Strip::ch(1), false);
    const auto console = [&](const QString& a) {
        const std::optional<OSC::Arg> v = sim->appValue(a);
        return v && v->asFloat() ? double(*v->asFloat()) : NAN;
    };
    m.manualWrite("/ch/01/eq/2/type", OSC::Arg::i(2));
    ASSERT_TRUE(waitFor([&] { return m.box("/ch/01/eq/2/type").peek() == OSC::Arg::i(2); }));

    EQBandPower power(nullptr);
    EQCurve curve(m, Strip::ch(1), nullptr, &hub, &power);
    curve.resize(1000, 400);
    curve.show();
    settle();
    const EQCurve::Geo g { 1000, 400 };
    QPointF h2;
    for (const auto& [n, at] : curve.handles(curve.bands(), g))
        if (n == 2)
            h2 = at;
    const QPointF target(std::clamp(h2.x() + 80, 0.0, 900.0), g.y(6));
    drag(curve.face(), h2, target - h2);
    const double f = std::clamp(target.x() / 1000, 0.0, 1.0);
    EXPECT_TRUE(waitFor([&] { return std::abs(console("/ch/01/eq/2/f") - f) < 0.01; })) << console("/ch/01/eq/2/f");
    EXPECT_TRUE(waitFor([&] { return std::abs(console("/ch/01/eq/2/g") - 0.7) < 0.01; })) << console("/ch/01/eq/2/g");

    ASSERT_TRUE(waitFor([&] { return std::abs(m.f("/ch/01/eq/2/g") - 0.7) < 0.01; }));
    settle();
    for (const auto& [n, at] : curve.handles(curve.bands(), g))
        if (n == 2)
            h2 = at;
    doubleClick(curve.face(), h2);
    EXPECT_TRUE(waitFor([&] { return std::abs(console("/ch/01/eq/2/g") - 0.5) < 1e-4; })) << console("/ch/01/eq/2/g");

    const double q0 = console("/ch/01/eq/2/q");
    curve.setBand(2);
    wheel(curve.face(), QPointF(500, 200), 3);
    EXPECT_TRUE(waitFor([&] { return std::abs(console("/ch/01/eq/2/q") - q0) > 0.005; }));

    const int before = curve.overlay()->renders();
    EXPECT_TRUE(waitFor([&] { return curve.overlay()->renders() > before + 5; }));
    EXPECT_GT(curve.overlay()->kit().used(), 20); // bars, not an empty frame
}

INSTANTIATE_TEST_SUITE_P(Families, CurveSim, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
