// The X32 configuration columns against the simulated X32 over loopback: a
// drag on channel 1's gain reaches headamp 000, a new source moves the column
// to the trim. With DORVEL_TEST_SHOTS set to a folder the three columns are
// written there with values known and waiting, in Korean and in English.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/model/RecordingLinkPort.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/input/BigMenu.h"
#include "pages/input/InputVBar.h"
#include "pages/input/X32ConfigPage.h"
#include "sim/FakeXAir.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

class X32ConfigSimTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can rely on a
    // synced console.
    void SetUp() override
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QStringLiteral("X32")));
    }
    void TearDown() override
    {
        // The model goes first, while the console it is connected to still runs.
        m.reset();
        sim.reset();
    }
    std::optional<OSC::Arg> wire(const QString& address) const { return sim->value(address); }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};

TEST_F(X32ConfigSimTest, GainDragReachesTheHeadampAndANewSourceShowsTheTrim)
{
    // The demo starts with every source off: feed channel 1 from IN 1.
    m->put(QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(1));
    // The model counts headamps from 1 and the console from 0: headamp 1 here, /headamp/01 in the
    // model's addresses, HA 000 in the tooltip and /headamp/000 on the console are one preamp.
    ASSERT_TRUE(waitFor([&] { return m->headamp(Strip::ch(1)) == 1; }));
    X32ConfigPage page { *m, Strip::ch(1) };
    std::unique_ptr<QWidget> column(page.sourceColumn(240, 110));
    column->show();
    // Found anew each time, since a new source may replace the bar in the column.
    auto bar = [&] { return column->findChild<InputVBar*>(); };
    ASSERT_TRUE(waitFor([&] { return bar() && bar()->options().address == QStringLiteral("/headamp/01/gain"); }));
    EXPECT_TRUE(bar()->toolTip().startsWith(QStringLiteral("HA 000"))) << bar()->toolTip().toStdString();
    // The drag is relative, so the current gain has to be there before the press.
    ASSERT_TRUE(waitFor([&] { return m->known(QStringLiteral("/headamp/01/gain")); }));
    settle();

    const float before = wire(QStringLiteral("/headamp/000/gain"))->asFloat().value_or(-1);
    const QPointF from = bar()->area().center();
    press(bar(), from);
    // Steps at 1, 12, 23, 34 and 45 points upwards, so the last move ends where the release
    // happens.
    for (int y = 1; y <= 45; y += 11)
        moveTo(bar(), from + QPointF(0, -y));
    release(bar(), from + QPointF(0, -45));
    // The full range takes 222 points of travel, so 45 points add 45 / 222 = 0.203: a start at 0.5
    // ends near 0.703, and a start above 0.797 stops at 1.
    const float expected = float(std::clamp(before + 45.0 / 222.0, 0.0, 1.0));
    ASSERT_TRUE(waitFor([&] {
        return std::abs(wire(QStringLiteral("/headamp/000/gain"))->asFloat().value_or(-1) - expected) < 0.01;
    })) << before;

    // The double-click goes to 1/6, which reads +0.0 dB. The value is a 32-bit float on both sides
    // and can be compared exactly; the text is repainted inside the wait, as it may lag behind.
    doubleClick(bar(), from);
    ASSERT_TRUE(waitFor(
        [&] { return wire(QStringLiteral("/headamp/000/gain"))->asFloat().value_or(-1) == 0.16666667f; }));
    ASSERT_TRUE(waitFor([&] {
        bar()->repaint();
        return bar()->shownText() == QStringLiteral("+0.0 dB");
    }));

    auto* menu = column->findChild<BigMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(waitFor([&] { return menu->active(); }));
    menu->choose(41); // 41 : FX 1L
    // The console keeps the source under config/source, the model under config/insrc.
    ASSERT_TRUE(waitFor([&] { return wire(QStringLiteral("/ch/01/config/source")) == OSC::Arg::i(41); }));
    // FX 1L has no headamp, so the bar moves to the channel's trim. bar() is checked first, as the
    // lookup can be null while the column is being rebuilt.
    ASSERT_TRUE(waitFor([&] { return bar() && bar()->options().address == QStringLiteral("/ch/01/preamp/trim"); }));
    EXPECT_EQ(bar()->options().title, QStringLiteral("Trim"));
    EXPECT_EQ(wire(QStringLiteral("/ch/01/config/source")), OSC::Arg::i(41));
}

TEST_F(X32ConfigSimTest, ColumnPictures)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    // Channel 1 gets a headamp source and channel 2 gets source 39 with a trim value, so the
    // pictures show both a gain and a trim bar.
    for (const auto& [address, value] :
         std::vector<std::pair<QString, OSC::Arg>> { { QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(1) },
                                                     { QStringLiteral("/ch/01/delay/on"), OSC::Arg::i(1) },
                                                     { QStringLiteral("/ch/01/delay/time"), OSC::Arg::f(0.5f) },
                                                     { QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(1) },
                                                     { QStringLiteral("/ch/01/preamp/hpf"), OSC::Arg::f(0.5f) },
                                                     { QStringLiteral("/ch/01/preamp/hpslope"), OSC::Arg::i(2) },
                                                     { QStringLiteral("/ch/02/config/insrc"), OSC::Arg::i(39) },
                                                     { QStringLiteral("/ch/02/preamp/trim"), OSC::Arg::f(0.75f) } })
        m->put(address, value);
    ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty() && m->headamp(Strip::ch(1)) == 1; }));
    // A console that answers nothing: every value waits.
    RecordingLinkPort::Record record;
    MixerModel::Options quiet;
    quiet.link = std::make_unique<RecordingLinkPort>(&record);
    quiet.timers = false;
    MixerModel unheard(std::move(quiet));
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"),
                           QStringLiteral("4.0") };
    // The model is walked through the states of a normal connection by hand. It ends connected,
    // but no value was ever heard, so its columns show their waiting look.
    unheard.handleStatus(MixerModel::Status::connecting, std::nullopt);
    unheard.handleStatus(MixerModel::Status::syncing, info);
    unheard.handleStatus(MixerModel::Status::connected, info);
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        QWidget sheet;
        QPalette palette = sheet.palette();
        palette.setColor(QPalette::Window, Theme::bg);
        sheet.setPalette(palette);
        sheet.setAutoFillBackground(true);
        auto* grid = new QHBoxLayout(&sheet);
        grid->setSpacing(16);
        X32ConfigPage known { *m, Strip::ch(1) };
        X32ConfigPage trim { *m, Strip::ch(2) };
        X32ConfigPage waiting { unheard, Strip::ch(3) };
        grid->addWidget(known.sourceColumn(260, 130), 0, Qt::AlignTop);
        grid->addWidget(known.lowCutColumn(260, 130), 0, Qt::AlignTop);
        grid->addWidget(known.delayColumn(260, 130), 0, Qt::AlignTop);
        grid->addWidget(trim.sourceColumn(260, 130), 0, Qt::AlignTop);
        grid->addWidget(waiting.sourceColumn(260, 130), 0, Qt::AlignTop);
        grid->addWidget(waiting.lowCutColumn(260, 130), 0, Qt::AlignTop);
        grid->addWidget(waiting.delayColumn(260, 130), 0, Qt::AlignTop);
        sheet.resize(1100, 480);
        sheet.show();
        // Three columns for channel 1, one for channel 2 and three waiting ones hold a bar each,
        // which makes seven. The first in child order is channel 1's gain bar, and its address
        // shows that the column has caught up with the source. This check runs without a folder
        // too.
        ASSERT_TRUE(waitFor([&] {
            settle();
            const auto bars = sheet.findChildren<InputVBar*>();
            return bars.size() == 7 && bars.front()->options().address == QStringLiteral("/headamp/01/gain");
        }));
        watchFor(250); // lamp fades end
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString name = QStringLiteral("x32-input-columns-%1.png")
                                     .arg(language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en"));
            sheet.grab().save(QDir(folder).filePath(name));
        }
    }
    // The setting outlives this test, and other tests in the process may compare Korean texts.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
