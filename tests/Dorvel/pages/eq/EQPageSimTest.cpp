// The EQ page against the simulated consoles (demo mixes with meters), and
// its renderings in both languages for a person to look at.
#include "../../controls/ControlEvents.h"
#include "../../controls/ControlsSupport.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/EntryField.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/graph/EQGraph.h"
#include "controls/meters/MeterHub.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "pages/eq/EQBandParts.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/EQControls.h"
#include "pages/eq/EQCurve.h"
#include "pages/eq/EQPage.h"
#include "pages/eq/EQValueField.h"
#include "pages/eq/Spectrogram.h"
#include "sim/FakeXAir.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;
using controls_test::key;

// Runs an EQPage against a FakeXAir server in demo mode over the loopback address and reads
// results from the server's own values, so a check passes when a change has travelled from widget
// through model to console. DemoConsole bundles the server, the connected MixerModel and the
// objects the page takes by reference or pointer; a test asserts ok before touching the rest.
// Writes arrive asynchronously, so expectations poll with waitFor. The last test compares nothing:
// it walks the page through strips, sizes and overlays and saves pictures, leaving console and
// overlay as it found them for the next language pass.
struct DemoConsole {
    explicit DemoConsole(const char* model)
    {
        FakeXAir::Options o;
        o.model = QString::fromLatin1(model);
        o.demo = true;
        FakeXAir::Created made = FakeXAir::create(o);
        sim = std::move(made.server);
        // Without a server, ok stays false and sim is null, which is why tests must stop at their
        // first assertion.
        if (!sim)
            return;
        hub.attach(m);
        ok = m.connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false) && waitSynced(m);
    }
    // NAN stands for an absent or non-float value. Each comparison with it is false, so a polling
    // check keeps waiting and then fails instead of passing by accident.
    double console(const QString& a) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(a);
        return v && v->asFloat() ? double(*v->asFloat()) : NAN;
    }
    // -1 marks an absent or non-integer value; it differs from the modes and sources expected
    // below, even from the -100 fallback and its -2 shift.
    int64_t consoleInt(const QString& a) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(a);
        return v && v->asInt() ? *v->asInt() : -1;
    }
    // Members are destroyed in reverse order, so hub goes before the model and the model before
    // the server it talks to.
    std::unique_ptr<FakeXAir> sim;
    MixerModel m;
    MeterHub hub;
    FeedbackCore fb;
    EQBandPower power { nullptr };
    EQOverlayChoice overlay { nullptr };
    bool ok = false;
};

TEST(EQPageSim, ChannelOneOnTheDemoXR18)
{
    DemoConsole d("XR18");
    ASSERT_TRUE(d.ok);
    EQPage page(d.m, d.fb, Strip::ch(1), nullptr, &d.hub, &d.power, &d.overlay);
    page.resize(1280, 560);
    page.show();
    settle();
    // Opening the page on channel 1 is enough to move the console's RTA source there.
    EXPECT_TRUE(waitFor([&] { return d.consoleInt(d.m.profile().rtaSourceAddress()) == 1; }));

    // A dragged gain.
    EQValueField* gain = page.columns()[1]->field(0);
    const double g0 = d.m.f("/ch/01/eq/2/g");
    drag(gain, QPointF(30, 12), QPointF(0, -44));
    // Dragging up is negative y and 220 pixels cover the whole range, so 44 pixels add 0.2: 0.5
    // would become 0.7. The clamp covers a demo gain already near the top.
    const double g1 = std::clamp(g0 + 44.0 / 220, 0.0, 1.0);
    EXPECT_TRUE(waitFor([&] { return std::abs(d.console("/ch/01/eq/2/g") - g1) < 0.01; })) << d.console("/ch/01/eq/2/g");

    // 2.5k typed into band 3's frequency.
    EQValueField* freq = page.columns()[2]->field(1);
    doubleClick(freq, QPointF(30, 12));
    ASSERT_TRUE(freq->editing());
    freq->entry()->setText("2.5k");
    key(freq->entry(), Qt::Key_Return);
    // The position on a logarithmic scale from 20 Hz to 20 kHz: 2500/20 is 125 and 20000/20 is
    // 1000, which gives about 0.699. The tolerance of 0.006 leaves room for a frequency step of
    // 1/200.
    const double want = std::log(125.0) / std::log(1000.0);
    EXPECT_TRUE(waitFor([&] { return std::abs(d.console("/ch/01/eq/3/f") - want) < 0.006; })) << d.console("/ch/01/eq/3/f");

    // EQ and RESET.
    const int64_t on = d.consoleInt("/ch/01/eq/on");
    page.eqKey()->click();
    EXPECT_TRUE(waitFor([&] { return d.consoleInt("/ch/01/eq/on") == (on ? 0 : 1); }));
    page.resetKey()->click();
    // 0.5 is the middle of the gain range, 0 dB, and is exact in a float, so equality holds
    // without a tolerance.
    for (int b = 1; b <= 4; ++b)
        EXPECT_TRUE(waitFor([&] { return d.console(QStringLiteral("/ch/01/eq/%1/g").arg(b)) == 0.5; })) << b;

    // Main LR's GEQ tab.
    page.setStrip(Strip::lr());
    settle();
    ASSERT_TRUE(page.tab(1));
    ASSERT_EQ(d.consoleInt("/lr/eq/mode"), 0);
    // The height of the click picks the mode, not the index given to tab(): 29 hits PEQ and 62
    // further down hits GEQ.
    click(page.tab(1), QPointF(13, 62 + 29));
    EXPECT_TRUE(waitFor([&] { return d.consoleInt("/lr/eq/mode") == 1; }));
    EXPECT_TRUE(waitFor([&] { return page.graphicCard() && page.graphicCard()->isVisible(); }));
}

TEST(EQPageSim, UntickingPreOnTheDemoX32MovesTheTapBehindTheEQ)
{
    DemoConsole d("X32");
    ASSERT_TRUE(d.ok);
    const QString source = d.m.profile().rtaSourceAddress();
    // On the X32 one number holds both source and tap: own is the channel before its EQ, own + 98
    // the same channel after it.
    const int own = d.m.profile().rtaSource(Strip::ch(1)).value_or(-100);
    EQPage page(d.m, d.fb, Strip::ch(1), nullptr, &d.hub, &d.power, &d.overlay);
    page.resize(1280, 560);
    page.show();
    ASSERT_TRUE(waitFor([&] { return d.m.rtaPre().has_value(); }));
    // The demo may start on either tap, so the test first brings it to "before"; otherwise the
    // click under test could go the wrong way.
    if (!*d.m.rtaPre()) {
        page.preCheck()->click(); // to before the EQ first
        ASSERT_TRUE(waitFor([&] { return d.consoleInt(source) == own; }));
    }
    // The server holding the number does not mean the model and the check have caught up, and the
    // click acts on what they show.
    ASSERT_TRUE(waitFor([&] { return d.m.rtaPre() == true && page.preCheck()->state().checked; }));
    page.preCheck()->click();
    EXPECT_TRUE(waitFor([&] { return d.consoleInt(source) == own + 98; })) << d.consoleInt(source);
}

// ---- renderings -------------------------------------------------------------------

void shot(QWidget& w, const QString& name, AppLanguage language)
{
    controls_test::keepShot(controls_test::sharp(w, QColor(19, 20, 22)),
                            name + QLatin1Char('-') + controls_test::languageTag(language) + QStringLiteral(".png"));
}

TEST(EQPageShots, PagesCurvesAndGraph)
{
    if (qEnvironmentVariableIsEmpty("DORVEL_TEST_SHOTS"))
        GTEST_SKIP() << "renderings are written only when DORVEL_TEST_SHOTS names a folder";
    for (const char* model : { "XR18", "X32" }) {
        DemoConsole d(model);
        ASSERT_TRUE(d.ok);
        d.m.setRTASource(Strip::ch(1), false);
        const QString tag = QString::fromLatin1(model).toLower();
        // Toggled once per console, outside the language loop; inside it, the second pass would
        // flip band 3 back and the two languages would differ.
        d.power.toggle(d.m, EQBandPower::key(Strip::ch(1), 3));
        for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            L10n::setLanguage(language);
            EQPage page(d.m, d.fb, Strip::ch(1), nullptr, &d.hub, &d.power, &d.overlay);
            page.resize(1280, 560);
            page.show();
            page.setBand(2);
            // Several overlay renders must have happened first, or the picture could show an
            // analyser without data.
            ASSERT_TRUE(waitFor([&] { return page.curve()->overlay()->renders() > 3; }));
            controls_test::settle(300);
            shot(page, "eq-page-" + tag + "-ch1", language);
            if (QString::fromLatin1(model) == "X32")
                continue;

            page.setStrip(Strip::bus(1));
            page.setBand(5);
            controls_test::settle(300);
            shot(page, "eq-page-" + tag + "-bus1", language);

            page.setStrip(Strip::lr());
            click(page.tab(1), QPointF(13, 62 + 29));
            ASSERT_TRUE(waitFor([&] { return page.showGEQ(); }));
            controls_test::settle(200);
            shot(page, "eq-page-" + tag + "-lr-geq", language);
            // Back to PEQ, because the mode lives in the console and the next language pass starts
            // from it.
            click(page.tab(0), QPointF(13, 29));
            ASSERT_TRUE(waitFor([&] { return !page.showGEQ(); }));

            page.setStrip(Strip::ch(2));
            // Four bands need a row of 818 to be laid out wide, so 760 shows the narrow layout.
            page.resize(760, 480);
            controls_test::settle(300);
            shot(page, "eq-page-" + tag + "-narrow", language);
            page.resize(1280, 560);

            d.overlay.setShowSpec(true);
            QElapsedTimer t;
            t.start();
            // The spectrogram builds up over time, so events run for three seconds before the
            // picture is taken.
            while (t.elapsed() < 3000)
                controls_test::settle(50);
            shot(page, "eq-page-" + tag + "-spec", language);
            d.overlay.setShowSpec(false);

            page.setStrip(Strip::fxsend(1));
            controls_test::settle(100);
            shot(page, "eq-page-" + tag + "-fxsend", language);

            // The curve alone: EQ off and 500 wide; and a read-only graph.
            d.m.setInt("/ch/03/eq/on", 0);
            EQCurve off(d.m, Strip::ch(3), nullptr, &d.hub, &d.power);
            off.resize(500, 260);
            off.show();
            controls_test::settle(400);
            shot(off, "eq-curve-" + tag + "-off-500", language);
            EQGraph still(d.m, Strip::ch(1), false, 20);
            still.resize(320, 120);
            still.show();
            EQGraph live(d.m, Strip::bus(1), true, 15);
            live.resize(480, 180);
            live.show();
            controls_test::settle(400);
            shot(still, "eq-graph-" + tag + "-readonly", language);
            shot(live, "eq-graph-" + tag + "-interactive", language);
            d.m.setInt("/ch/03/eq/on", 1);
        }
        // The language is global to the process, so it is put back for whatever test runs next.
        L10n::setLanguage(AppLanguage::korean);
    }
}

} // namespace
