// The main output page against the simulated consoles: on the XR18 demo
// channel 1's DCA 2 key, automix Y and a bow-tie drag reach the console and
// the gain-reduction bar follows the automix meters; on the X32 demo LR's
// LCR key writes the panning mode; the EQ page's graphic EQ card resets 31
// bands with two clicks. With DORVEL_TEST_SHOTS set the pages are written
// there in Korean and English.
#include "../../controls/ControlEvents.h"
#include "../../controls/ControlsSupport.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "feedback/FeedbackCore.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/eq/EQControls.h"
#include "pages/eq/MasterGEQ.h"
#include "pages/main/AutoMixSection.h"
#include "pages/main/GRScale.h"
#include "pages/main/GroupAssignCard.h"
#include "pages/main/MainOutputCard.h"
#include "pages/main/MainPage.h"
#include "pages/main/PanBowTie.h"
#include "pages/main/X32MainBusCard.h"
#include "sim/FakeXAir.h"
#include "xair/XR18Choices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// A simulated console and a model connected to it over the loopback address. Pages are built on
// the model, and results are read from the simulator. A page must be declared after its Demo, so
// that it is destroyed before the model it uses.
struct Demo {
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    explicit Demo(const QString& model, bool meters)
    {
        FakeXAir::Options o;
        o.model = model;
        o.demo = true;
        o.meters = meters;
        FakeXAir::Created created = FakeXAir::create(o);
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not permit.
        EXPECT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
        EXPECT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        // Waits for the first sync, so that tests start from the console's values instead of an
        // empty model.
        EXPECT_TRUE(waitSynced(*m));
        // The live views on this page take their meters from the shared hub.
        MeterHub::shared().attach(*m);
    }
    ~Demo()
    {
        // The model goes first, while the simulator it is connected to still exists. The meter hub
        // is shared and outlives this object, so its clock is cleared in between.
        m.reset();
        MeterHub::shared().setClock(nullptr);
        sim.reset();
    }
    // Asks the simulator and not the model, so a match shows that the write went over the
    // connection.
    std::optional<OSC::Arg> console(const QString& address) const { return sim->appValue(address); }
};

// Returns the first descendant of the type, or null when the page has none; callers assert on it
// before use.
template<class T>
T* findIn(QWidget& root)
{
    return root.findChild<T*>();
}

TEST(MainPageSimTest, ChannelOneOfTheXR18DemoReachesTheConsole)
{
    // The meter stream is turned on here because the gain-reduction check further down waits for
    // its values.
    Demo demo(QStringLiteral("XR18"), true);
    MixerModel& m = *demo.m;
    m.setSelected(Strip::ch(1));
    MainPage page(m);
    page.resize(1100, 520);
    page.show();
    settle();
    auto* groups = findIn<GroupAssignCard>(page);
    ASSERT_TRUE(groups);
    const QString dca = QStringLiteral("/ch/01/grp/dca");
    // Without a synced mask the line below would fall back to 0, and the expected value would be
    // worked out from the wrong start.
    ASSERT_TRUE(m.known(dca));
    const int64_t before = m.box(dca).peek()->asInt().value_or(0);
    groups->dcaKeys()[1]->click();
    // DCA 2 is bit 1 of the mask, so XOR with 2 gives the right result whether or not the demo has
    // the bit set: 5 becomes 7, and 7 becomes 5.
    EXPECT_TRUE(waitFor([&] { return demo.console(dca) && demo.console(dca)->asInt() == (before ^ 2); }));

    auto* automix = findIn<AutoMixSection>(page);
    ASSERT_TRUE(automix);
    // This must come before the wait on the scale, which shows no value for a channel outside a
    // group.
    automix->keyY()->click();
    const QString group = QStringLiteral("/ch/01/automix/group");
    EXPECT_TRUE(waitFor([&] { return demo.console(group) && demo.console(group)->asInt() == 2; }));
    // In a group, the gain-reduction bar draws from the automix meters.
    EXPECT_TRUE(waitFor([&] {
        const std::any& v = automix->scale()->canvas()->value();
        // The pointer form of any_cast gives null for another type instead of throwing, so the
        // wait simply goes on until a reduction value is there.
        const auto* g = std::any_cast<std::optional<float>>(&v);
        return g && g->has_value();
    })) << "the automix meter stream reaches the scale";

    auto* tie = findIn<PanBowTie>(page);
    ASSERT_TRUE(tie);
    const QString pan = QStringLiteral("/ch/01/mix/pan");
    const double start = m.box(pan).peek()->asFloat().value_or(0.5);
    const QPointF from(tie->width() / 2.0, tie->height() / 2.0);
    press(tie, from);
    // The first move of one point begins the drag and sets its anchor, so the target below carries
    // that point as well. The tie's full width covers the whole range, and a fifth of it to the
    // left lowers the pan by 0.2, for example from 0.5 to 0.3.
    moveTo(tie, from + QPointF(1, 0));
    moveTo(tie, from + QPointF(1 - 0.2 * tie->width(), 0));
    release(tie, from + QPointF(1 - 0.2 * tie->width(), 0));
    // A start below 0.2 would end at the left stop, so the expected value is limited in the same
    // way.
    const double expected = std::clamp(start - 0.2, 0.0, 1.0);
    EXPECT_TRUE(waitFor([&] {
        const std::optional<OSC::Arg> v = demo.console(pan);
        return v && v->asFloat() && std::abs(*v->asFloat() - expected) < 0.02;
    }));
}

TEST(MainPageSimTest, X32LRChoosesLCRAndTheGraphicEQCardResets)
{
    {
        // The inner block destroys this demo and its page before the second demo attaches its own
        // model to the shared hub.
        Demo demo(QStringLiteral("X32"), false);
        demo.m->setSelected(Strip::lr());
        MainPage page(*demo.m);
        page.resize(1100, 520);
        page.show();
        settle();
        auto* card = findIn<X32MainBusCard>(page);
        ASSERT_TRUE(card);
        // The mode keys are disabled until the mode is known, so this also shows that the mode has
        // arrived before the key is clicked.
        ASSERT_TRUE(card->modeKeys()->keys()[1]->isEnabled());
        card->modeKeys()->keys()[1]->click();
        const QString mode = QStringLiteral("/config/mono/mode");
        EXPECT_TRUE(waitFor([&] { return demo.console(mode) && demo.console(mode)->asInt() == 1; }));
    }
    Demo demo(QStringLiteral("XR18"), false);
    FeedbackCore fb;
    // Moves the 31 bands away from the 0.5 that the reset writes, so that the reset has something
    // to change.
    for (int band = 0; band < 31; ++band)
        demo.m->manualWrite(XR18::geq(Strip::lr(), band), OSC::Arg::f(0.3f));
    // Waits until no write is pending; a late 0.3 could otherwise land after the reset.
    ASSERT_TRUE(waitFor([&] { return demo.m->writing().isEmpty(); }));
    MasterGEQ card(*demo.m, fb, Strip::lr());
    card.resize(900, 300);
    card.show();
    settle();
    card.resetKey()->click();
    card.resetKey()->click();
    // Succeeds only when all 31 bands hold the reset value at the same poll; a missing or
    // different band makes the wait try again. 0.5 is exact as a float, so a plain comparison is
    // enough.
    EXPECT_TRUE(waitFor([&] {
        for (int band = 0; band < 31; ++band) {
            const std::optional<OSC::Arg> v = demo.console(XR18::geq(Strip::lr(), band));
            if (!v || v->asFloat() != 0.5f)
                return false;
        }
        return true;
    }));
}

TEST(MainPageSimTest, Pictures)
{
    // True for an unset variable as well as an empty one, so an ordinary run makes no pictures.
    if (qEnvironmentVariableIsEmpty("DORVEL_TEST_SHOTS"))
        GTEST_SKIP() << "DORVEL_TEST_SHOTS names no folder";
    // Two models, two languages and three strips give twelve pictures, and all three choices go
    // into the file name.
    for (const QString& model : { QStringLiteral("XR18"), QStringLiteral("X32") }) {
        Demo demo(model, false);
        for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            LanguageSettings::shared().setLanguage(language);
            for (const Strip& strip : { Strip::ch(1), Strip::lr(), Strip::dca(1) }) {
                demo.m->setSelected(strip);
                // A new page is made after the language and the selection are set, so its texts
                // are built in that language.
                MainPage page(*demo.m);
                // Lets Qt fill the page with the palette's Window colour, which is set to the
                // theme's background below.
                page.setAutoFillBackground(true);
                QPalette palette = page.palette();
                palette.setColor(QPalette::Window, Theme::bg);
                page.setPalette(palette);
                page.resize(1100, 520);
                page.show();
                settle();
                controls_test::keepShot(controls_test::sharp(page, Theme::bg),
                                        QStringLiteral("main-%1-%2-%3.png")
                                            .arg(model.toLower(), strip.kindKey(), controls_test::languageTag(language)));
            }
        }
    }
    // The language setting is shared by the whole process, so it is put back to Korean for the
    // tests that run afterwards.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
