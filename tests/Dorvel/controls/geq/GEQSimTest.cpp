// The graphic-EQ editor against the simulated X32 demo, whose FX slot 8 holds
// a dual graphic EQ: a drag on bank B's 1 kHz fader and a double-click reach
// the console, and the cap shows what the console echoed. With
// DORVEL_TEST_SHOTS set to a folder the faces and strips are written there.
#include "../ControlEvents.h"
#include "../ControlsSupport.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/geq/GEQBandRTA.h"
#include "controls/geq/GEQFaceEditor.h"
#include "controls/geq/GEQStrip.h"
#include "controls/meters/MeterHub.h"
#include "fx/FXTable.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// The same numbering as on the console: bank 1, band 17 is parameter 50 of slot 8, and the masters
// are 32 and 64. The LEDs are to read the meters of the same slot.
GEQFaceEditor::Options slotEight(bool master)
{
    GEQFaceEditor::Options o;
    o.banks = 2;
    o.band = [](int bank, int band) { return FXTable::par(8, bank * 32 + band + 1); };
    if (master)
        o.master = [](int bank) { return FXTable::par(8, bank * 32 + 32); };
    o.title = QStringLiteral("Dual GEQ");
    o.accent = Theme::accent;
    o.meter = GEQFaceMeter::fx(8);
    return o;
}

// The model talks to the simulated console over a local port, so results arrive later and are
// awaited with waitFor. What the console holds is read from the server itself and not from the
// model, which shows that the writes really got there.
TEST(GEQSimTest, TheEditorWritesFXSlotEightOfTheX32Demo)
{
    FakeXAir::Options options;
    options.model = QStringLiteral("X32");
    options.demo = true;
    options.meters = false;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server) << created.errorText.toStdString();
    auto m = std::make_unique<MixerModel>(MixerModel::Options {});
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(created.server->port()), false));
    ASSERT_TRUE(waitSynced(*m));
    const QString address = QStringLiteral("/fx/8/par/50");
    // A missing value becomes NAN, and comparisons with NAN are false, so the waits below cannot
    // pass on a parameter that the server does not hold.
    auto console = [&] {
        const std::optional<OSC::Arg> v = created.server->appValue(address);
        return v && v->asFloat() ? double(*v->asFloat()) : NAN;
    };
    // The FX page reads a slot's parameters when it shows the slot.
    m->refreshFXParams(8);
    ASSERT_TRUE(waitFor([&] { return m->known(address); }));
    {
        // The window owns the editor, and this block ends before the model is reset, so the editor
        // is gone before the model it was built on.
        QWidget window;
        auto* editor = new GEQFaceEditor(*m, slotEight(true), &window);
        window.resize(1200, 400);
        editor->resize(1200, 400);
        window.show();
        settle();
        GEQHitArea* hit = editor->hit(address);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->label(), QStringLiteral("1k Hz"));
        const double start = console();
        const QPointF from(hit->width() / 2.0, hit->height() / 2.0);
        press(hit, from);
        moveTo(hit, from + QPointF(0, 1)); // the drag begins and anchors one point down
        // Five moves of 0.04 span lift the fader by 0.2 in all, counted from the anchor one point
        // below the press. The release repeats the last position and adds nothing.
        for (int k = 1; k <= 5; ++k)
            moveTo(hit, from + QPointF(0, 1) - QPointF(0, k * 0.04 * hit->span()));
        release(hit, from + QPointF(0, 1) - QPointF(0, 0.2 * hit->span()));
        // The demo's starting value is not assumed: from 0.9, say, the drag would end at 1.0 and
        // not at 1.1.
        const double expected = std::clamp(start + 0.2, 0.0, 1.0);
        ASSERT_TRUE(waitFor([&] { return std::abs(console() - expected) < 0.02; })) << console() << " vs " << expected;
        // The cap shows the console's echo once the write is settled.
        ASSERT_TRUE(waitFor([&] {
            settle();
            const std::optional<double> shown = editor->face()->fields().values[32 + 17];
            return m->writing().isEmpty() && shown && std::abs(*shown - console()) < 1e-6;
        }));
        doubleClick(hit, from);
        // 0.5 is exact as a float, so it can be compared without a tolerance.
        ASSERT_TRUE(waitFor([&] { return console() == 0.5; })) << console();
        ASSERT_TRUE(waitFor([&] {
            settle();
            return editor->face()->fields().values[32 + 17] == std::optional<double>(0.5);
        }));
    }
    // The model goes first, while the server it is connected to still exists.
    m.reset();
}

// Pictures for a person to look at: faces of one and two banks with master,
// highlights and lit LEDs at two widths, and strips at 354 and 600 points
// with bright and dim band RTA, in Korean and English.
TEST(GEQSimTest, Pictures)
{
    if (qEnvironmentVariableIsEmpty("DORVEL_TEST_SHOTS"))
        GTEST_SKIP() << "DORVEL_TEST_SHOTS names no folder";
    FakeXAir::Options options;
    options.model = QStringLiteral("X32");
    options.demo = true;
    options.meters = false;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server);
    auto m = std::make_unique<MixerModel>(MixerModel::Options {});
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(created.server->port()), false));
    ASSERT_TRUE(waitSynced(*m));
    m->refreshFXParams(8);
    // Parameter 64 is the last one of the two banks.
    ASSERT_TRUE(waitFor([&] { return m->known(FXTable::par(8, 64)); }));
    // The curves stay inside the fader range: bank A between 0.15 and 0.85, bank B between 0.2 and
    // 0.8.
    for (int band = 0; band < 31; ++band) {
        m->manualWrite(FXTable::par(8, band + 1), OSC::Arg::f(float(0.5 + 0.35 * std::sin(band / 4.0))));
        m->manualWrite(FXTable::par(8, 32 + band + 1), OSC::Arg::f(float(0.5 - 0.3 * std::cos(band / 5.0))));
    }
    m->manualWrite(FXTable::par(8, 32), OSC::Arg::f(0.8f));
    ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty(); }));

    // The hub, the views and the stamps in the store share one hand-driven clock, so the readings
    // do not go stale however long the drawing takes.
    ManualClock clock { 100 };
    MeterHub hub;
    hub.setClock(&clock);
    Meters store;
    store.adoptProfile(m->profile());
    // Each slot has 14 entries, so slot 8 starts at 98 and the two set below, 110 and 111, are the
    // last of the array.
    store.fx.assign(size_t(8 * 14), -128);
    store.fx[7 * 14 + 12] = -12; // slot 8 out, left: bank A lights 2 to 5
    store.fx[7 * 14 + 13] = -1;  // right: bank B lights all
    store.fxAt = clock.now();
    store.at = clock.now();
    store.db.assign(store.db.size(), -128);
    store.db[size_t(*store.profile.meter(Strip::lr()))] = -6;
    store.rta.assign(100, -90);
    // A bell around bin 50 that rises from -70 to about -10, with k % 7 adding up to 6 dB of
    // unevenness.
    for (int k = 0; k < 100; ++k)
        store.rta[size_t(k)] = float(-70 + 60 * std::exp(-std::pow((k - 50) / 18.0, 2)) + (k % 7));
    // The loudest bin of the frame, and one of those that feed the highlighted band 17.
    store.rta[56] = -2;
    store.rtaAt = clock.now();

    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        const QString tag = controls_test::languageTag(language);
        for (int banks : { 1, 2 }) {
            for (int width : { 640, 1200 }) {
                GEQFaceEditor::Options o = slotEight(true);
                o.banks = banks;
                o.title = banks == 1 ? QStringLiteral("GEQ · FX 8") : QStringLiteral("Dual GEQ · FX 8");
                // Highlights use slot numbers, so 32 + 4 is band 4 of bank B.
                o.highlight = { 17, 18, 32 + 4 };
                QWidget window;
                window.setStyleSheet(QStringLiteral("background: %1;").arg(Theme::bg.name()));
                auto* editor = new GEQFaceEditor(*m, o, &window, &hub, &clock);
                // The height follows the width at 2168 to 364 for one bank and 2168 to 720 for
                // two: 1200 wide gives 201 and 398.
                const int height = int(width / (2168.0 / (banks == 1 ? 364.0 : 720.0)));
                window.resize(width, height);
                editor->resize(width, height);
                window.show();
                settle();
                // The window is already on screen here, since the hub passes over views that are
                // not.
                hub.refresh(store);
                settle();
                controls_test::keepShot(controls_test::sharp(window, Theme::bg),
                                        QStringLiteral("geq-face-%1bank-%2-%3.png").arg(banks).arg(width).arg(tag));
            }
        }
        for (int width : { 354, 600 }) {
            for (bool bright : { true, false }) {
                GEQStrip strip(nullptr, &hub, &clock);
                GEQStrip::Value v;
                // A dip around band 17, from 0.5 at the sides down to 0.25.
                for (int band = 0; band < 31; ++band)
                    v.values.push_back(0.5 - 0.25 * std::exp(-std::pow((band - 17) / 2.0, 2)));
                v.values.resize(29); // the last two bands without a value
                v.highlight = { 17, 4 };
                v.meter = GEQFaceMeter::strip(Strip::lr());
                v.bandRTA = bright;
                strip.set(v);
                strip.resize(width, 150);
                strip.show();
                settle();
                // The clock moves on and the stamps move with it, so the bars get a new frame that
                // is still fresh.
                clock.advance(0.1);
                store.rtaAt = store.at = clock.now();
                hub.refresh(store);
                settle();
                controls_test::keepShot(controls_test::sharp(strip, Theme::panel),
                                        QStringLiteral("geq-strip-%1-%2-%3.png")
                                            .arg(width)
                                            .arg(bright ? QStringLiteral("bright") : QStringLiteral("dim"))
                                            .arg(tag));
            }
        }
    }
    // The language outlives the test, so Korean is put back for those that follow.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
    m.reset();
}

} // namespace
