// The channel page's cards against the simulated consoles' demos over
// loopback: on the XR18 a threshold drag and a DCA click reach the console;
// on the X32 channel 9 has no automix and matrix 1's compressor dot follows
// the meters. With DORVEL_TEST_SHOTS set to a folder, channel 1, bus 1 and
// Main LR are written there, compact and regular, in Korean and English.
#include "Dorvel/controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/channel/ChCircle.h"
#include "controls/channel/ChVBar.h"
#include "controls/meters/MeterHub.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "pages/channel/ChDynSection.h"
#include "pages/channel/ChMainOutSection.h"
#include "pages/channel/ChTransferCurve.h"
#include "pages/channel/ChannelDetailPage.h"
#include "pages/channel/ChannelPage.h"
#include "sim/FakeXAir.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGraphicsView>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace ControlEvents;

// Gives each test its own simulated console and a real model connected to it over loopback, so a
// change made on the page has to cross the link before the test can see it.
class ChSectionsSimTest : public ::testing::Test {
protected:
    // Must run before a page is built, since it creates the model the page works on and returns
    // only after the first sync.
    void start(const QString& model, bool meters)
    {
        FakeXAir::Options options;
        options.model = model;
        options.demo = true;
        options.meters = meters;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
        // Attached before connecting, so the hub is already in place when the link comes up.
        hub.attach(*m);
        // The simulator's port is read back from it, so the test depends on no fixed number.
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    void TearDown() override
    {
        // The language setting is shared by the whole process, and the screenshots end in English;
        // without this a later test would start in the wrong language.
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
        // The client goes before the server it is connected to.
        m.reset();
        sim.reset();
    }

    // Reads the simulator's own store and not the model's copy, so a match proves that the write
    // arrived.
    std::optional<OSC::Arg> console(const QString& address) const { return sim->appValue(address); }

    // Writes the page at both sizes, both languages, for channel 1, bus 1
    // and Main LR.
    void shots(const QString& tag)
    {
        // Does nothing in a normal run; the pictures are made only when the folder is given.
        if (qEnvironmentVariable("DORVEL_TEST_SHOTS").isEmpty())
            return;
        const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
        QDir().mkpath(folder);
        ChannelPage page(*m, Strip::ch(1));
        page.show();
        const std::pair<Strip, const char*> strips[] = { { Strip::ch(1), "ch1" }, { Strip::bus(1), "bus1" },
                                                         { Strip::lr(), "lr" } };
        for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            LanguageSettings::shared().setLanguage(language);
            const QString lang = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
            for (const auto& [strip, name] : strips) {
                page.setStrip(strip);
                for (const auto& [size, fit] : { std::pair { QSize(1100, 420), "compact" }, std::pair { QSize(1500, 720), "regular" } }) {
                    page.resize(size);
                    // Lamps fade in for a fifth of a second.
                    QEventLoop wait;
                    // Waiting in a local event loop keeps the page's animations and repaints
                    // running, which a plain sleep would not.
                    QTimer::singleShot(300, &wait, &QEventLoop::quit);
                    wait.exec();
                    // One call writes 12 pictures, two languages by three strips by two sizes,
                    // with names such as channel-xr18-bus1-compact-ko.png.
                    page.grab().save(QDir(folder).filePath(
                        QStringLiteral("channel-%1-%2-%3-%4.png").arg(tag, QString::fromLatin1(name), QString::fromLatin1(fit), lang)));
                }
            }
        }
    }

    MeterHub hub;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};

TEST_F(ChSectionsSimTest, XR18ThresholdDragAndDCAClickReachTheConsole)
{
    start(QStringLiteral("XR18"), false);
    ChannelDetailPage page(*m, Strip::ch(1), nullptr, &hub);
    page.resize(1200, 600);
    page.show();
    settle();
    ASSERT_EQ(page.cards().size(), 6u);

    const QString thr = QStringLiteral("/ch/01/gate/thr");
    // Cards are picked by position, so the count checked above and this cast guard against a
    // changed order.
    auto* gate = qobject_cast<ChDynSection*>(page.cards()[1]);
    ASSERT_TRUE(gate && gate->gate());
    ChVBar* bar = gate->thresholdBar();
    const float before = console(thr)->asFloat().value_or(0);
    const QPointF from = bar->barArea().center();
    const double span = ChVBar::span(bar->barArea().height());
    // Drags a quarter of the bar towards the middle. Downwards is positive in Qt and lowers the
    // value, so a start above 0.5 goes down and any other goes up, and neither runs into an end of
    // the range.
    const double dy = before > 0.5f ? 0.25 * span : -0.25 * span;
    press(bar, from);
    for (int k = 1; k <= 5; ++k)
        moveTo(bar, from + QPointF(0, dy * k / 5));
    release(bar, from + QPointF(0, dy));
    // The drag anchors at its first move.
    const double expected = std::clamp(double(before) - 0.8 * dy / span, 0.0, 1.0);
    ASSERT_TRUE(waitFor([&] { return std::abs(console(thr)->asFloat().value_or(-1) - expected) < 0.02; }))
        << console(thr)->asFloat().value_or(-1) << " vs " << expected;

    const QString dca = QStringLiteral("/ch/01/grp/dca");
    auto* main = qobject_cast<ChMainOutSection*>(page.cards()[5]);
    ASSERT_TRUE(main);
    // The -1 stands for a value that is missing or not a number, which the next check rejects.
    const int64_t mask = console(dca)->asInt().value_or(-1);
    ASSERT_GE(mask, 0);
    main->dcaCircles()[1]->click();
    // The second circle is bit 1 of the mask, worth 2. The click must flip that bit and leave the
    // others: 1 becomes 3, and 2 becomes 0.
    ASSERT_TRUE(waitFor([&] { return console(dca)->asInt() == (mask ^ 2); })) << *console(dca)->asInt();
    // The console's echo lights the circle.
    EXPECT_TRUE(waitFor([&] {
        settle();
        // The circle must be lit now if its bit was clear before the click, and dark if it was
        // set.
        return main->dcaCircles()[1]->lit() == ((mask & 2) == 0);
    }));
    shots(QStringLiteral("xr18"));
}

TEST_F(ChSectionsSimTest, X32Channel9HasNoAutomixAndMatrix1sDotMoves)
{
    start(QStringLiteral("X32"), true);
    ChannelDetailPage page(*m, Strip::ch(9), nullptr, &hub);
    page.resize(1400, 700);
    page.show();
    settle();
    auto* main = qobject_cast<ChMainOutSection*>(page.cards().back());
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->automixCircles().empty());
    EXPECT_EQ(main->dcaCircles().size(), 8u);
    // Channel 8 is the counterpart to channel 9 and shows that the circles are missing for the
    // channel, not for the console.
    page.setStrip(Strip::ch(8));
    settle();
    // The card is fetched anew after the strip changes, so that the check does not rest on the one
    // for channel 9.
    main = qobject_cast<ChMainOutSection*>(page.cards().back());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->automixCircles().size(), 2u);

    page.setStrip(Strip::mtx(1));
    settle();
    // A matrix has just these two sections, which is why the compressor is found at index 1 below.
    ASSERT_EQ(page.sections(), (std::vector<ChannelDetailPage::Sec> { ChannelDetailPage::Sec::eq, ChannelDetailPage::Sec::comp }));
    auto* comp = qobject_cast<ChDynSection*>(page.cards()[1]);
    ASSERT_TRUE(comp && !comp->gate());
    LiveCanvasView* dot = comp->curve()->live();
    // A set keeps distinct readings only, so a dot that stands still never gets past one entry.
    std::set<double> seen;
    ASSERT_TRUE(waitFor([&] {
        // Asked first because any_cast throws on an empty value, and no reading may have come in
        // yet.
        if (dot->hasValue()) {
            const double v = std::any_cast<double>(dot->value());
            // Readings at -80 or below are treated as silence and do not count as movement.
            if (v > -80)
                seen.insert(v);
        }
        // Three different levels are taken as proof that the dot follows the meters.
        return seen.size() >= 3;
    })) << seen.size();
    EXPECT_GT(dot->kit().used(), 0) << "the dot is drawn";
    shots(QStringLiteral("x32"));
}

} // namespace
