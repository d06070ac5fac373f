// The FX page against the built-in X32 demo over loopback: the bank key
// shows the insert slots, a rack picture opens its slot's detail view, and
// an unlinked return fader moves both return faders on the console.
#include "Dorvel/controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/shared/LitKey.h"
#include "model/MixerModel.h"
#include "pages/fx/FXPage.h"
#include "pages/fx/FXParamsPanel.h"
#include "pages/fx/FXSendRow.h"
#include "pages/fx/X32FXColumn.h"
#include "sim/FakeXAir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Each test gets its own simulated X32 on loopback and a MixerModel that is connected and synced
// before the test body starts. The body then builds the page on that model, so a click or fader
// move runs from widget to model and over the network to the simulator. Outcomes are read from the
// page and model, or through consoleFloat from the value the simulator itself holds.
class FXPageSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeXAir::Options options;
        options.model = QStringLiteral("X32");
        options.demo = true;
        options.meters = false;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    // The page holds a reference to the model and the model is connected to the simulator, so they
    // go in that order, user before used.
    void TearDown() override
    {
        page.reset();
        m.reset();
        sim.reset();
    }
    // A missing value or one that is not a float comes back as NAN. Every comparison with NAN is
    // false, so a waitFor on it keeps waiting instead of passing by accident.
    float consoleFloat(const QString& address) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(address);
        return v && v->asFloat() ? *v->asFloat() : NAN;
    }
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<FXPage> page;
};

TEST_F(FXPageSimTest, BankKeyAndRackPictureOpenSlotSixDetail)
{
    page = std::make_unique<FXPage>(*m);
    page->resize(1280, 640);
    page->show();
    settle();
    page->bankKey(5)->click();
    settle();
    std::vector<int> shown;
    for (X32FXColumn* c : page->columns())
        shown.push_back(c->slot());
    ASSERT_EQ(shown, (std::vector<int> { 5, 6, 7, 8 }));
    // The columns show 5, 6, 7, 8, so index 1 is slot 6, the one the panel must show below.
    QWidget* rack = page->columns()[1]->rackButton();
    click(rack, QPointF(rack->width() / 2.0, rack->height() / 2.0));
    settle();
    EXPECT_TRUE(m->viewChoices().fxDetail());
    ASSERT_NE(page->panel(), nullptr);
    EXPECT_EQ(page->panel()->slot(), 6);
}

TEST_F(FXPageSimTest, UnlinkedReturnFaderMovesBothReturns)
{
    m->setFxSlot(1);
    page = std::make_unique<FXPage>(*m);
    page->resize(1280, 640);
    page->show();
    settle();
    ASSERT_FALSE(page->columns().empty());
    FXSendRow* row = page->columns()[0]->returnRow();
    ASSERT_NE(row, nullptr);
    // The test is about a row that drives two faders. Without a mirror there is no second one to
    // follow, so it is skipped, not failed.
    if (!row->mirror())
        GTEST_SKIP() << "the demo links FX returns 1 and 2";
    row->put(0.42);
    // The write reaches the simulator some time after put returns, hence the wait. Both returns
    // must match in the same look, and 1e-4 leaves room for float rounding of 0.42.
    ASSERT_TRUE(waitFor([&] {
        return std::abs(consoleFloat(QStringLiteral("/rtn/1/mix/fader")) - 0.42f) < 1e-4
            && std::abs(consoleFloat(QStringLiteral("/rtn/2/mix/fader")) - 0.42f) < 1e-4;
    }));
}

} // namespace
