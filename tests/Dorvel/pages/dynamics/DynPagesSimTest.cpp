// The gate and compressor pages against the simulated consoles over
// loopback: a starting preset reaches the XR18 demo, an X32 matrix's
// compressor page shows the matrix's level, a bus's gate page is the
// placeholder. With DORVEL_TEST_SHOTS set to a folder both pages (at their
// design size and large) and a placeholder are written there, in Korean and
// in English.
#include "Dorvel/controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/NotHere.h"
#include "controls/meters/MeterHub.h"
#include "l10n/LanguageSettings.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "pages/comp/CompPage.h"
#include "pages/dynamics/OnAndPresets.h"
#include "pages/dynamics/ThresholdFader.h"
#include "pages/gate/GatePage.h"
#include "sim/FakeXAir.h"

#include <QAbstractButton>
#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

class DynPagesSimTest : public ::testing::Test {
protected:
    // Brings up a simulated console of the given model and a mixer model in sync with it. The
    // server has to exist first, since its port is part of the address, and the meter hub is
    // attached before connecting. It returns void because the ASSERT macros need that.
    void start(const QString& model)
    {
        FakeXAir::Options options;
        options.model = model;
        options.demo = true;
        FakeXAir::Created created = FakeXAir::create(options);
        // Checked before the move below takes the server out of the result, while the error text
        // is at hand.
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
        hub.attach(*m);
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    void TearDown() override
    {
        // The model goes first, so it is taken down while the console it is connected to still
        // exists.
        m.reset();
        sim.reset();
    }
    // Reads the simulated console's own state and not the model's copy, so a value seen here has
    // really crossed the connection. Empty when the console has no such value.
    std::optional<OSC::Arg> console(const char* address) const { return sim->appValue(QLatin1String(address)); }

    std::unique_ptr<FakeXAir> sim;
    MeterHub hub;
    std::unique_ptr<MixerModel> m;
};

// One click on the page, then the outcome is read at the far end of the connection.
TEST_F(DynPagesSimTest, KickPresetReachesTheConsole)
{
    start(QStringLiteral("XR18"));
    GatePage page(*m, Strip::ch(1), nullptr, &hub);
    page.resize(848, 289);
    page.show();
    settle();
    ASSERT_NE(page.presets(), nullptr);
    // Checks the text right after picking the button by position, so a reordered preset list fails
    // here and not with puzzling values below.
    QAbstractButton* kick = page.presets()->buttons()[2];
    ASSERT_EQ(kick->text(), QStringLiteral("Kick"));
    kick->click();
    // The writes arrive one by one and with a delay, so the condition is polled until the four
    // values hold together. Each optional is tested before it is read. Threshold 0.625 is -80 +
    // 0.625 * 80 = -30 dB.
    const auto holds = [&] {
        const auto mode = console("/ch/01/gate/mode");
        const auto thr = console("/ch/01/gate/thr");
        const auto on = console("/ch/01/gate/filter/on");
        const auto type = console("/ch/01/gate/filter/type");
        return mode && mode->asInt() == 3 && thr && thr->asFloat() && std::abs(*thr->asFloat() - 0.625f) < 1e-6
            && on && on->asInt() == 1 && type && type->asInt() == 3;
    };
    EXPECT_TRUE(waitFor(holds)) << "mode 3, threshold 0.625, key filter on with type 3";
}

// Two pages share one model and one hub: a matrix has a compressor, while a bus has no gate and
// shows a text instead.
TEST_F(DynPagesSimTest, X32MatrixShowsItsLevelAndABusHasNoGate)
{
    start(QStringLiteral("X32"));
    CompPage comp(*m, Strip::mtx(1), nullptr, &hub);
    comp.resize(1200, 500);
    comp.show();
    GatePage gate(*m, Strip::bus(1), nullptr, &hub);
    gate.resize(848, 289);
    gate.show();
    settle();
    ASSERT_NE(comp.threshold(), nullptr);
    EXPECT_EQ(comp.threshold()->options().address, QStringLiteral("/mtx/01/dyn/thr"));
    // Meter data comes in over time, so the test waits for a level strictly above the floor; the
    // floor itself would look the same as no level.
    EXPECT_TRUE(waitFor([&] { return comp.threshold()->shownLevel() > Meters::floor; }))
        << "no level reached matrix 1's threshold fader";
    ASSERT_NE(gate.placeholder(), nullptr);
    EXPECT_EQ(gate.placeholder()->text(), QStringLiteral("게이트는 채널 1~32 에만 있습니다"));
}

// Produces pictures for a person to look at and compares nothing itself. It is skipped unless the
// folder is given.
TEST_F(DynPagesSimTest, PagePictures)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "DORVEL_TEST_SHOTS not set";
    start(QStringLiteral("XR18"));
    // Switches both stages and their key filters on, so the pictures show the active look with
    // shading and full colours.
    for (const char* address : { "/ch/01/gate/on", "/ch/01/dyn/on", "/ch/01/gate/filter/on", "/ch/01/dyn/filter/on" })
        m->programmaticWrite(QLatin1String(address), OSC::Arg::i(1));
    watchFor(500);
    // Saving an image doesn't create missing folders.
    QDir().mkpath(folder);
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        const QString lang = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        for (QSize size : { QSize(848, 289), QSize(1600, 700) }) {
            const QString tag = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
            {
                // Each page lives in its own block and is gone before the next one is built. The
                // wait before grabbing gives values and meters time to arrive.
                GatePage page(*m, Strip::ch(1), nullptr, &hub);
                page.resize(size);
                page.show();
                watchFor(800);
                // The names carry size and language, for example gate-848x289-ko.png, so the eight
                // page pictures don't overwrite each other.
                page.grab().save(QDir(folder).filePath(QStringLiteral("gate-%1-%2.png").arg(tag, lang)));
            }
            {
                CompPage page(*m, Strip::ch(1), nullptr, &hub);
                page.resize(size);
                page.show();
                watchFor(800);
                page.grab().save(QDir(folder).filePath(QStringLiteral("comp-%1-%2.png").arg(tag, lang)));
            }
        }
        // An effects return has no compressor, which makes this the placeholder picture. One size
        // is enough, so it stands outside the size loop.
        CompPage none(*m, Strip::fxrtn(1), nullptr, &hub);
        none.resize(848, 289);
        none.show();
        settle();
        none.grab().save(QDir(folder).filePath(QStringLiteral("comp-placeholder-%1.png").arg(lang)));
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
