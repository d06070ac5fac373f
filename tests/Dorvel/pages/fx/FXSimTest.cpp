// The FX views against the built-in demo consoles over loopback: the insert
// key on the X32 demo, a return row's double click on the XR18 demo, the Tap
// key, a type choice and a graphic-EQ band drag reaching the console.
#include "Dorvel/controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/geq/GEQFaceEditor.h"
#include "controls/shared/LitKey.h"
#include "fx/FXTable.h"
#include "look/Theme.h"
#include "model/FXInsertStage.h"
#include "model/MixerModel.h"
#include "pages/fx/FXParamsPanel.h"
#include "pages/fx/FXPicker.h"
#include "pages/fx/FXSendRow.h"
#include "pages/fx/FXSlotCard.h"
#include "pages/fx/FXTapButton.h"
#include "pages/fx/GraphicEQBank.h"
#include "rack/FXInsertBar.h"
#include "sim/FakeXAir.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Each test starts a demo console inside the process, connects a MixerModel to it over loopback,
// works a widget as a user would, and then reads the value back from the console itself. Reading
// the console and not the model shows that the write really crossed the link. start() has to come
// first in a test, since it fills both sim and m. What a widget writes arrives some time later, so
// console values that a test expects to change are polled with waitFor.
class FXSimTest : public ::testing::Test {
protected:
    void start(const QString& model)
    {
        FakeXAir::Options options;
        options.model = model;
        options.demo = true;
        options.meters = false;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
        // The port is read back from the running server, so the console has to exist before the
        // model can be given an address to connect to.
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    void TearDown() override
    {
        // The model goes first, so that the client side of the connection is gone before the
        // console it talks to.
        m.reset();
        sim.reset();
    }
    std::optional<OSC::Arg> console(const QString& address) const { return sim->appValue(address); }
    int consoleInt(const QString& address) const
    {
        const std::optional<OSC::Arg> v = console(address);
        // A missing or non-integer value reads as -1, which can't be mistaken for the 0 and 1 that
        // the tests wait for.
        return v && v->asInt() ? int(*v->asInt()) : -1;
    }
    float consoleFloat(const QString& address) const
    {
        const std::optional<OSC::Arg> v = console(address);
        // A missing value becomes NaN. Any < comparison with NaN is false, so a wait for a small
        // distance goes on until a real number is there.
        return v && v->asFloat() ? *v->asFloat() : NAN;
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};

TEST_F(FXSimTest, X32InsertKeyTogglesChannelOne)
{
    start(QStringLiteral("X32"));
    // Declared before the bar that uses it, so it is destroyed after the bar.
    FXInsertStage stage;
    FXInsertBar bar(*m, 5, false, 92, stage);
    bar.show();
    settle();
    EXPECT_EQ(bar.side(0).title, "Ch 01");
    EXPECT_EQ(bar.side(0).titleColour, Theme::accent);
    EXPECT_TRUE(bar.on());
    bar.insertKey()->click();
    // The console must hold 0 before the second click, otherwise the wait for 1 below could be met
    // by the value from before the first click.
    ASSERT_TRUE(waitFor([&] { return consoleInt(QStringLiteral("/ch/01/insert/on")) == 0; }));
    settle();
    EXPECT_FALSE(bar.on());
    bar.insertKey()->click();
    ASSERT_TRUE(waitFor([&] { return consoleInt(QStringLiteral("/ch/01/insert/on")) == 1; }));
    // The selection is still 9 after the insert went off and on again, so the key switches the
    // insert without taking the channel off the slot.
    EXPECT_EQ(consoleInt(QStringLiteral("/ch/01/insert/sel")), 9);
}

TEST_F(FXSimTest, XR18ReturnRowDoubleClickIsZeroDB)
{
    start(QStringLiteral("XR18"));
    FXSlotCard card(*m, 1);
    card.resize(460, 150);
    card.show();
    settle();
    FXSendRow* rtn = nullptr;
    // The row is looked up by its address, so the test doesn't depend on how many level rows the
    // card has or on their order.
    for (FXSendRow* row : card.levelRows())
        if (row->address() == QStringLiteral("/rtn/1/mix/fader"))
            rtn = row;
    ASSERT_NE(rtn, nullptr);
    doubleClick(rtn, rtn->barRect().center());
    // Unity is step 767 of 1023, about 0.74976. Neighbouring steps lie about 0.00098 apart, so a
    // tolerance of 1e-6 accepts this step alone.
    ASSERT_TRUE(waitFor([&] { return std::abs(consoleFloat(QStringLiteral("/rtn/1/mix/fader")) - 767.0f / 1023) < 1e-6; }));
}

TEST_F(FXSimTest, XR18TapAndTypeChoice)
{
    start(QStringLiteral("XR18"));
    ASSERT_EQ(m->fxType(3)->id, "DLY");
    FXParamsPanel panel(*m, 3);
    panel.resize(1000, 360);
    panel.show();
    settle();
    EXPECT_EQ(panel.nameLabel()->text(), m->fxType(3)->name);
    // The key is ready only once the time parameter has arrived from the console, so the presses
    // wait for it.
    ASSERT_TRUE(waitFor([&] { return panel.tapButton()->ready(); }));
    // The press times are given in seconds and not taken from a clock, so the gap is exactly 0.5
    // s, or 500 ms, however slowly the test runs. On a range of 1 to 3000 ms that is (500 - 1) /
    // (3000 - 1), about 0.1664.
    panel.tapButton()->press(500.0);
    panel.tapButton()->press(500.5);
    ASSERT_TRUE(waitFor([&] { return std::abs(consoleFloat(FXTable::par(3, 2)) - float(499.0 / 2999)) < 1e-6; }));

    // The slot must start on another type than 0. If it already held 0, the wait below would pass
    // without the choice having done anything.
    ASSERT_NE(m->i(FXTable::typeAddress(4)), 0);
    FXPicker picker(*m, 4, m->i(FXTable::typeAddress(4)), [] {}, 620);
    picker.choose(0);
    ASSERT_TRUE(waitFor([&] { return consoleInt(FXTable::typeAddress(4)) == 0; }));
}

TEST_F(FXSimTest, X32GraphicEQBandDrag)
{
    start(QStringLiteral("X32"));
    ASSERT_TRUE(m->fxType(7)->isGraphicEQ());
    FXParamsPanel panel(*m, 7);
    panel.resize(1100, 420);
    panel.show();
    settle();
    // The cast gives null for any other kind of body, so the check after it also proves that the
    // panel chose the graphic-EQ view for this type.
    auto* bank = qobject_cast<GraphicEQBank*>(panel.body());
    ASSERT_NE(bank, nullptr);
    const QString band = FXTable::par(7, 10);
    // The FX page reads a slot's parameters when it shows the slot.
    m->refreshFXParams(7);
    ASSERT_TRUE(waitFor([&] { return m->known(band); }));
    GEQHitArea* hit = bank->editor()->hit(band);
    ASSERT_NE(hit, nullptr);
    const float before = consoleFloat(band);
    const QPointF c = QRectF(hit->rect()).center();
    press(hit, c);
    moveTo(hit, c + QPointF(0, 1)); // the drag begins and anchors one point down
    // Widget y grows downwards, so taking a fifth of the span away from it raises the band.
    // Measured from the anchor one point below c, the pointer travels 0.2 of the span plus one
    // point.
    moveTo(hit, c - QPointF(0, 0.2 * hit->span()));
    release(hit, c - QPointF(0, 0.2 * hit->span()));
    ASSERT_TRUE(waitFor([&] { return consoleFloat(band) != before; }));
}

} // namespace
