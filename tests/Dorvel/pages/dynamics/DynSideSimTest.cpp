// The dynamics side controls and graphs against the simulated XR18 demo over
// loopback: the key filter's lamp key and the key-source menu reach the
// console and follow its echo, the transfer graph's dot follows the
// simulator's level. With DORVEL_TEST_SHOTS set to a folder the graphs (on
// and off) and the side-chain and presets columns are written there, in
// Korean and in English.
#include "Dorvel/controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/canvas/DB2.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/dynamics/DynMeters.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/DynToggle.h"
#include "pages/dynamics/EnvelopeGraph.h"
#include "pages/dynamics/KeySourceMenu.h"
#include "pages/dynamics/OnAndPresets.h"
#include "pages/dynamics/SideChainColumn.h"
#include "pages/dynamics/SideChainGraph.h"
#include "pages/dynamics/TransferGraph.h"
#include "sim/FakeXAir.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Gives each test a freshly started simulator on its own port and a synchronised model connected
// to it. The tests build widgets on that model and then compare three views of one value: what the
// simulator holds, what the model's box holds and what the widget shows. A user action travels
// from the widget through the model to the simulator, and its echo comes back the same way, so
// checks after an action poll instead of reading once. Widgets and windows live inside the test
// bodies and are gone before the model is torn down.
class DynSideSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeXAir::Options options;
        options.model = QStringLiteral("XR18");
        options.demo = true;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
        hub.attach(*m);
        // The port is read from the running simulator, so the server has to exist before the model
        // can connect.
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    // Also runs when an assertion in SetUp failed, so either pointer may still be null, which
    // reset() accepts. The model goes first, while the simulator it is connected to still exists;
    // the hub outlives both.
    void TearDown() override
    {
        m.reset();
        sim.reset();
    }

    // Reads the simulator's own value rather than the model's copy, so a match proves that a write
    // arrived. The result is empty both when the address has no value and when the value is not an
    // integer.
    std::optional<int64_t> consoleInt(const QString& address) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(address);
        return v ? v->asInt() : std::nullopt;
    }

    std::unique_ptr<FakeXAir> sim;
    MeterHub hub;
    std::unique_ptr<MixerModel> m;
};

TEST_F(DynSideSimTest, FilterKeyAndKeySourceReachTheConsoleAndTheDotFollowsTheLevel)
{
    const QString prefix = QStringLiteral("/ch/01/gate/");
    const QString on = prefix + QStringLiteral("filter/on");
    const QString keysrc = prefix + QStringLiteral("keysrc");
    ASSERT_TRUE(m->known(on));
    ASSERT_TRUE(m->known(keysrc));
    // Owns the column and the graph through its layout, and as a local it is destroyed with them
    // before TearDown resets the model.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* column = new SideChainColumn(*m, prefix, gateTint, DynSize { 200, 160, 60 });
    auto* graph = new TransferGraph(*m, Strip::ch(1), true, nullptr, &hub);
    graph->setFixedSize(200, 200);
    row->addWidget(column);
    row->addWidget(graph);
    window.show();
    settle();

    // The lamp key writes the flipped value and lights once the console echoes it.
    const int64_t before = consoleInt(on).value_or(0);
    DynToggle* key = column->filterKey();
    ASSERT_TRUE(key->isEnabled());
    EXPECT_EQ(key->isLit(), before != 0);
    click(key, QPointF(key->width() / 2.0, key->height() / 2.0));
    // With 0 before the click the console must come to hold 1, and with any other value 0.
    ASSERT_TRUE(waitFor([&] { return consoleInt(on) == (before == 0 ? 1 : 0); }));
    // A second wait is needed because the simulator can hold the new value before its echo has
    // been handled here. Events are processed on each try so that the lamp and the model's box can
    // catch up.
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return key->isLit() == (before == 0) && m->box(on).peek() == OSC::Arg::i(before == 0 ? 1 : 0);
    }));

    // Choosing "Ch 02" leaves the console holding index 2.
    KeySourceMenu* source = column->keySource();
    QMenu* menu = source->open();
    ASSERT_NE(menu, nullptr);
    QAction* ch02 = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Ch 02"))
            ch02 = action;
    ASSERT_NE(ch02, nullptr);
    // Fires the action directly, so the test needs no mouse position inside the menu.
    ch02->trigger();
    ASSERT_TRUE(waitFor([&] { return consoleInt(keysrc) == 2; }));
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return source->selectedTitle() == QStringLiteral("Ch 02");
    }));

    // The demo's channel 1 sounds: the dot reads the level the store holds.
    LiveCanvasView* overlay = graph->overlay();
    // The pointer form of any_cast yields null while the overlay holds no DB2, so the wait goes on
    // instead of throwing.
    ASSERT_TRUE(waitFor([&] {
        const DB2* v = std::any_cast<DB2>(&overlay->value());
        return v && v->a > -80;
    })) << "no level reached the dot";
    const DB2 shown = std::any_cast<DB2>(overlay->value());
    // The level is computed afresh at the hub's present time, slightly after the dot's value was
    // taken, hence the tolerance of 1.
    EXPECT_NEAR(shown.a, DynMeters::level(m->meters(), Strip::ch(1), hub.clock().now()), 1.0);
    EXPECT_FALSE(shown.b.has_value());
    EXPECT_GT(overlay->renders(), 0);
}

// The label has no parent yet; adding it to the card's grid hands over ownership.
QLabel* sideCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    // HexArgb keeps the colour's alpha, which the default name() would drop.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::dim.name(QColor::HexArgb)));
    return label;
}

TEST_F(DynSideSimTest, GraphAndColumnPictures)
{
    // An unset variable and an empty one both read as an empty string, so either skips the test.
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "DORVEL_TEST_SHOTS not set";
    // Channel 1 with its gate, key filter and compressor on; channel 2 with all off.
    for (const char* address : { "/ch/01/gate/on", "/ch/01/dyn/on", "/ch/01/gate/filter/on" })
        m->programmaticWrite(QLatin1String(address), OSC::Arg::i(1));
    m->programmaticWrite(QStringLiteral("/ch/01/gate/mode"), OSC::Arg::i(3));
    for (const char* address : { "/ch/02/gate/on", "/ch/02/dyn/on", "/ch/02/gate/filter/on" })
        m->programmaticWrite(QLatin1String(address), OSC::Arg::i(0));
    watchFor(600);
    // Never connected, so the last column shows the controls without any console values. Declared
    // outside the loop, it outlives each card built on it.
    MixerModel unheard(MixerModel::Options {});
    // The language is set before the card is built, and each pass builds a new card, so no widget
    // has to change language while it exists.
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        QWidget card;
        card.setAutoFillBackground(true);
        QPalette pal = card.palette();
        pal.setColor(QPalette::Window, Theme::panel);
        card.setPalette(pal);
        auto* grid = new QGridLayout(&card);
        grid->setSpacing(14);
        for (int n : { 1, 2 }) {
            const QString base = QStringLiteral("/ch/0") + QString::number(n);
            // Each channel takes two grid rows, the caption and the graphs below it: channel 1
            // uses rows 0 and 1, channel 2 rows 2 and 3.
            grid->addWidget(sideCaption(n == 1 ? QStringLiteral("on") : QStringLiteral("off")), (n - 1) * 2, 0);
            auto* gate = new TransferGraph(*m, Strip::ch(n), true, nullptr, &hub);
            gate->setFixedSize(200, 200);
            auto* comp = new TransferGraph(*m, Strip::ch(n), false, nullptr, &hub);
            comp->setFixedSize(200, 200);
            auto* envelope = new EnvelopeGraph(*m, base + QStringLiteral("/gate/"), gateTint);
            envelope->setFixedSize(260, 200);
            auto* side = new SideChainGraph(*m, base + QStringLiteral("/gate/"), gateTint);
            side->setFixedSize(260, 140);
            grid->addWidget(gate, (n - 1) * 2 + 1, 0);
            grid->addWidget(comp, (n - 1) * 2 + 1, 1);
            grid->addWidget(envelope, (n - 1) * 2 + 1, 2);
            grid->addWidget(side, (n - 1) * 2 + 1, 3, Qt::AlignTop);
        }
        std::vector<OnAndPresets::Preset> presets;
        for (const char* name : { "MC", "Tom", "Kick", "Snare", "Acoustic", "Vocal" })
            presets.push_back({ QLatin1String(name), QStringLiteral("help"), {} });
        auto* left = new OnAndPresets(*m, Strip::ch(1), QStringLiteral("Noise Gate"), QStringLiteral("/ch/01/gate/on"),
                                      gateTint, presets);
        left->setFixedHeight(400);
        // Spans all four rows beside the graphs, as do the two columns after it.
        grid->addWidget(left, 0, 4, 4, 1, Qt::AlignTop);
        grid->addWidget(new SideChainColumn(*m, QStringLiteral("/ch/01/gate/"), gateTint, DynSize { 200, 160, 60 }), 0, 5,
                        4, 1, Qt::AlignTop);
        grid->addWidget(new SideChainColumn(unheard, QStringLiteral("/ch/01/gate/"), gateTint, DynSize { 200, 160, 60 }),
                        0, 6, 4, 1, Qt::AlignTop);
        card.resize(card.sizeHint());
        card.show();
        watchFor(1200);
        QDir().mkpath(folder);
        const QString name = QStringLiteral("dynamics-graphs-%1.png")
                                 .arg(language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en"));
        card.grab().save(QDir(folder).filePath(name));
    }
    // The setting is shared and the loop ends on English, so without this line later tests in the
    // same process would run in English.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
