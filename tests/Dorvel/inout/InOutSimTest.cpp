// The In/Out sheet against the built-in simulated console over loopback: a
// tap in the input grid, the USB return key and a main output menu reach
// the console once the sheet's addresses have been read.
#include "Dorvel/controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "console/ToolAddresses.h"
#include "controls/shared/LitKey.h"
#include "inout/InOutSheet.h"
#include "inout/InputPatchGrid.h"
#include "inout/RoutingList.h"
#include "inout/USBReturnsView.h"
#include "inout/X32InputRouting.h"
#include "inout/X32OutputList.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "tools/EnumMenu.h"
#include "tools/LitToggle.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ControlEvents;

// Follows a change along its whole route: a click on a page goes through the model and over
// loopback to the simulated console, and the result is read from the console's own values, not
// from the model. start() creates the console first and then a model that connects to it and
// syncs. A test waits for known() before it touches a control, because a tap on an unread value is
// dropped. It then polls with waitFor(), since the console takes the write only some time after
// the click.
class InOutSimTest : public ::testing::Test {
protected:
    void start(const QString& model)
    {
        FakeXAir::Options options;
        options.model = model;
        options.meters = false;
        options.demo = true;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        MixerModel::Options o;
        // Supplies the routing addresses that the model reads in addition to its normal sync. The
        // known() waits in the tests depend on them.
        o.services.toolAddresses = [](const MixerProfile& profile) { return ToolAddresses::unsynced(profile); };
        m = std::make_unique<MixerModel>(std::move(o));
        // The port is asked from the running console, so no fixed number has to be free on the
        // machine.
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    void TearDown() override
    {
        // The model goes first, so its connection ends while the console is still there.
        m.reset();
        sim.reset();
    }
    int consoleInt(const QString& address) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(address);
        // -1 stands for no value or one that is not an integer. The values expected in these tests
        // are 0 or more, so it cannot match by accident.
        return v && v->asInt() ? int(*v->asInt()) : -1;
    }
    // The model asks for the routing addresses after the sync; waits until
    // the ones a test needs have arrived.
    bool known(const QString& address)
    {
        return waitFor([&] { return m->known(address); });
    }

    // Members are destroyed in reverse order, so this order also lets the model go before the
    // console.
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};

TEST_F(InOutSimTest, XR18DemoTakesAGridTapAUSBReturnAndAMainSource)
{
    start(QStringLiteral("XR18"));
    InOutSheet sheet(*m);
    sheet.show();
    settle();

    auto* grid = qobject_cast<InputPatchGrid*>(sheet.page());
    ASSERT_NE(grid, nullptr);
    const QString insrc = QStringLiteral("/ch/07/config/insrc");
    ASSERT_TRUE(known(insrc));
    // If the demo already held 4, the wait below would succeed without the click having done
    // anything.
    ASSERT_NE(consoleInt(insrc), 4);
    click(grid->canvas(), grid->cellRect(7, 4).center());
    EXPECT_TRUE(waitFor([&] { return consoleInt(insrc) == 4; }));

    sheet.setTab(InOutSheet::Tab::usbReturns);
    ASSERT_NE(qobject_cast<USBReturnsView*>(sheet.page()), nullptr);
    const QString rtnsw = QStringLiteral("/ch/03/preamp/rtnsw");
    ASSERT_TRUE(known(rtnsw));
    // The key toggles, so the click gives 1 only if the console starts from 0. This also makes
    // sure that the wait below proves a change.
    ASSERT_EQ(consoleInt(rtnsw), 0);
    LitToggle* usb = nullptr;
    for (LitToggle* key : sheet.page()->findChildren<LitToggle*>()) {
        // The page has many keys of the same class; the address is what singles out channel 3.
        if (key->address() == rtnsw)
            usb = key;
    }
    ASSERT_NE(usb, nullptr);
    usb->click();
    EXPECT_TRUE(waitFor([&] { return consoleInt(rtnsw) == 1; }));

    sheet.setTab(InOutSheet::Tab::mainOut);
    const QString phones = QStringLiteral("/routing/main/02/src");
    ASSERT_TRUE(known(phones));
    EnumMenu* menu = nullptr;
    for (EnumMenu* e : sheet.page()->findChildren<EnumMenu*>()) {
        if (e->address() == phones)
            menu = e;
    }
    ASSERT_NE(menu, nullptr);
    QMenu* open = menu->open();
    ASSERT_NE(open, nullptr);
    // The menu's actions stand in the order of its labels, so the label's index picks the action.
    // The check that follows keeps a missing label, index -1, from being used as a position.
    const int k = int(menu->labels().indexOf(QStringLiteral("USB 1/2")));
    ASSERT_GE(k, 0);
    open->actions().at(k)->trigger();
    open->close();
    EXPECT_TRUE(waitFor([&] { return consoleInt(phones) == 2; }));
}

TEST_F(InOutSimTest, X32DemoShowsBothSetsAndTakesAPlayTapAndATalkbackOutput)
{
    start(QStringLiteral("X32"));
    InOutSheet sheet(*m);
    sheet.show();
    settle();

    auto* page = qobject_cast<X32InputRouting*>(sheet.page());
    ASSERT_NE(page, nullptr);
    const QString rec1 = QStringLiteral("/config/routing/IN/1-8");
    const QString play1 = QStringLiteral("/config/routing/PLAY/1-8");
    const QString play3 = QStringLiteral("/config/routing/PLAY/17-24");
    ASSERT_TRUE(known(rec1) && known(play1) && known(play3));
    // Gives nothing for a value that has not arrived, which rings() accepts as "no ring" for that
    // set.
    const auto asInt = [&](const QString& a) { return m->box(a).peek() ? m->box(a).peek()->asInt() : std::nullopt; };
    // Row 1-8: the accent ring on AN1-8 (column 0), the grey one on CARD1-8 (16).
    EXPECT_EQ(X32InputRouting::rings(asInt(rec1), asInt(play1), 0), (X32InputRouting::Rings { true, std::nullopt }));
    EXPECT_EQ(X32InputRouting::rings(asInt(rec1), asInt(play1), 16), (X32InputRouting::Rings { false, 22 }));

    // From here on a tap writes the PLAY address of its row instead of the IN address.
    page->setPlay(true);
    // These addresses count from 0, so 16 belongs to channel 17, the first channel of the block
    // that the tap below changes.
    const QString headamp17 = QStringLiteral("/-ha/16/index"); // which head amp feeds channel 17
    // It must be known beforehand, or the check after the click that it was forgotten would prove
    // nothing.
    ASSERT_TRUE(known(headamp17));
    // Both arguments count from 0: row 2 follows 1-8 and 9-16, and column 20 is also the value
    // that the console must receive.
    click(page->canvas(), page->cellRect(2, 20).center()); // UIN1-8 for channels 17-24
    // The accepted write forgets the head-amp assignment and reads it again.
    EXPECT_FALSE(m->known(headamp17));
    EXPECT_TRUE(waitFor([&] { return consoleInt(play3) == 20; }));
    // The value comes back only through a new request to the console, which the model sends after
    // a short delay, hence the wait.
    EXPECT_TRUE(waitFor([&] { return m->known(headamp17); }));

    sheet.setTab(InOutSheet::Tab::out16);
    ASSERT_NE(qobject_cast<X32OutputList*>(sheet.page()), nullptr);
    const QString out3 = QStringLiteral("/outputs/main/03/src");
    ASSERT_TRUE(known(out3));
    EnumMenu* menu = nullptr;
    for (EnumMenu* e : sheet.page()->findChildren<EnumMenu*>()) {
        if (e->address() == out3)
            menu = e;
    }
    ASSERT_NE(menu, nullptr);
    QMenu* open = menu->open();
    ASSERT_NE(open, nullptr);
    open->actions().at(int(menu->labels().indexOf(QStringLiteral("Talkback"))))->trigger();
    open->close();
    // 76 is the number under which the console stores Talkback in its list of output sources.
    EXPECT_TRUE(waitFor([&] { return consoleInt(out3) == 76; }));
}

} // namespace
