// The sends page against the simulated consoles over loopback: on the XR18
// a Bus 2 fader drag and "Pre Fader" under Bus 3 with all channels on reach
// the console, and a header click moves sends on fader; on the X32 bus 3's
// "Post Fader" under Mtx 2 reaches the console's tap of matrix 1. With
// DORVEL_TEST_SHOTS set to a folder the pages are written there in Korean
// and in English.
#include "Dorvel/controls/ControlEvents.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/sends/MatrixSendsView.h"
#include "pages/sends/SendColumn.h"
#include "pages/sends/SendFader.h"
#include "pages/sends/SendsPage.h"
#include "pages/sends/TapDot.h"
#include "sim/FakeXAir.h"

#include <QAbstractButton>
#include <QDir>
#include <QPalette>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Runs real pages against a simulator: start() fills sim and m, page() builds a page on the model,
// and a gesture on it becomes a write that travels to the simulator. Nothing arrives at once, so
// the tests poll with waitFor() and read the far end through wire(). Pages depend on the model and
// the model talks to the simulator, which sets the order of teardown.
class SendsPageSimTest : public ::testing::Test {
protected:
    void start(const QString& model)
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, model));
    }
    void TearDown() override
    {
        // Taken down from the user to the used: pages hold the model, and the model is connected
        // to the simulator.
        pages.clear();
        m.reset();
        sim.reset();
        // The all-channels choice is saved in the settings store and outlives the page. The XR18
        // test turns it on, so it is removed here and the next page starts with it off.
        SendsPage::store()->remove(QStringLiteral("sendsAllChannels"));
    }
    // The returned pointer is owned by pages and stays valid until that is cleared; adding further
    // pages moves only the unique_ptrs, not the widgets.
    SendsPage* page(const Strip& strip, QSize size)
    {
        auto p = std::make_unique<SendsPage>(*m, strip, 40);
        QPalette palette = p->palette();
        // The page stands alone here, without the window that would normally paint behind it, so
        // it fills its own background with the theme's colour.
        palette.setColor(QPalette::Window, Theme::bg);
        p->setPalette(palette);
        p->setAutoFillBackground(true);
        p->resize(size);
        p->show();
        pages.push_back(std::move(p));
        return pages.back().get();
    }
    // Finds the column by its destination, or null. Call it again after the body has been rebuilt,
    // because the earlier columns are gone then.
    static SendColumn* column(SendsPage* p, const SendTarget& target)
    {
        for (SendColumn* c : p->body()->findChildren<SendColumn*>()) {
            if (c->target() == target)
                return c;
        }
        return nullptr;
    }
    // Reads the simulator's copy, not the model's, so a match proves that the write crossed the
    // connection.
    std::optional<OSC::Arg> wire(const QString& address) const { return sim->value(address); }
    void shoot(SendsPage* p, const QString& name)
    {
        const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
        // Waits before looking at the folder, so the page is shown for a while even when no
        // picture is to be saved.
        watchFor(250);
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString language = LanguageSettings::shared().language() == AppLanguage::korean
            ? QStringLiteral("ko")
            : QStringLiteral("en");
        p->grab().save(QDir(folder).filePath(QStringLiteral("sends-%1-%2.png").arg(name, language)));
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::vector<std::unique_ptr<SendsPage>> pages;
};

TEST_F(SendsPageSimTest, XR18FaderDragAllChannelsTapAndSendsOnFader)
{
    start(QStringLiteral("XR18"));
    SendsPage* p = page(Strip::ch(1), QSize(1400, 440));
    SendColumn* bus2 = column(p, SendTarget::bus(2));
    ASSERT_TRUE(bus2);
    SendFader* fader = bus2->fader();
    const QString level = QStringLiteral("/ch/01/mix/02/level");
    // The fader ignores gestures until its level has been received.
    ASSERT_TRUE(waitFor([&] { return m->known(level); }));
    const float before = wire(level)->asFloat().value_or(-1);
    // The fader's track runs 10 points right of the widget's middle, as SendFader::geometry()
    // places it.
    const QPointF from(fader->width() / 2.0 + 10, fader->height() / 2.0);
    press(fader, from);
    // Moves to 1, 11, 21, 31 and 41 points above the press. The drag anchors at its first
    // movement, so 40 points count, and upward raises the level.
    for (int y = 1; y <= 41; y += 10)
        moveTo(fader, from + QPointF(0, -y));
    release(fader, from + QPointF(0, -41));
    ASSERT_TRUE(waitFor([&] { return wire(level)->asFloat().value_or(-1) > before + 0.05f; })) << before;

    // All channels on, then "Pre Fader" under Bus 3: every input whose tap
    // the console reported now holds 3.
    auto* all = p->body()->findChild<QAbstractButton*>(QStringLiteral("allChannelsKey"));
    ASSERT_TRUE(all);
    all->click();
    // Switching the choice rebuilds the body, so a different key object marks the end of the
    // rebuild. Pointers into the old body, bus2 and fader among them, are not used after this.
    ASSERT_TRUE(waitFor([&] { return p->body()->findChild<QAbstractButton*>(QStringLiteral("allChannelsKey")) != all; }));
    TapDot* preFader = nullptr;
    for (TapDot* dot : p->body()->findChildren<TapDot*>()) {
        // Index 3 is the tap value named "Pre Fader".
        if (dot->address() == QStringLiteral("/ch/01/mix/03/tap") && dot->index() == 3)
            preFader = dot;
    }
    ASSERT_TRUE(preFader);
    ASSERT_TRUE(waitFor([&] { return preFader->isEnabled(); }));
    std::vector<QString> received;
    // Collected before the click, because the write goes only to inputs whose tap is known at that
    // moment. An input without a send to Bus 3 gives no address and is skipped.
    for (const Strip& s : m->profile().inputs()) {
        if (const std::optional<QString> tap = s.sendTap(SendTarget::bus(3)); tap && m->known(*tap))
            received.push_back(*tap);
    }
    // With a single address the result would look the same as writing this strip alone.
    ASSERT_GT(received.size(), 1u);
    preFader->click();
    ASSERT_TRUE(waitFor([&] {
        for (const QString& tap : received) {
            if (wire(tap) != OSC::Arg::i(3))
                return false;
        }
        return true;
    }));

    // A header click moves sends on fader there and back.
    auto* header = qobject_cast<QAbstractButton*>(column(p, SendTarget::bus(4))->header());
    header->click();
    EXPECT_EQ(m->target(), SendTarget::bus(4));
    header->click();
    EXPECT_EQ(m->target(), SendTarget::main());
}

TEST_F(SendsPageSimTest, X32Bus3PostFaderUnderMtx2WritesTheTapOfMatrix1)
{
    start(QStringLiteral("X32"));
    SendsPage* p = page(Strip::bus(3), QSize(1000, 420));
    auto* view = qobject_cast<MatrixSendsView*>(p->body());
    ASSERT_TRUE(view);
    const auto taps = view->findChildren<QWidget*>(QStringLiteral("mtxTaps"));
    ASSERT_EQ(taps.size(), 6);
    // Counting from zero, taps[1] is Mtx 2 and dot 4 is "Post Fader".
    TapDot* postFader = taps[1]->findChildren<TapDot*>().at(4);
    ASSERT_TRUE(waitFor([&] { return postFader->isEnabled(); }));
    // If the tap already stood at 4, the click would prove nothing, so it is moved to 3 first and
    // seen to arrive.
    if (postFader->selected()) {
        taps[1]->findChildren<TapDot*>().at(3)->click();
        ASSERT_TRUE(waitFor([&] { return wire(QStringLiteral("/bus/03/mix/01/type")) == OSC::Arg::i(3); }));
    }
    postFader->click();
    // The simulator keeps this tap as /bus/03/mix/01/type, while the dot's own address is
    // /bus/3/mix/01/tap, so this also covers the translation on the way out.
    ASSERT_TRUE(waitFor([&] { return wire(QStringLiteral("/bus/03/mix/01/type")) == OSC::Arg::i(4); }));
    // The dot under Mtx 1 lights too, because both columns follow one tap.
    ASSERT_TRUE(waitFor([&] { return taps[0]->findChildren<TapDot*>().at(4)->selected(); }));
}

TEST_F(SendsPageSimTest, Pictures)
{
    for (const char* name : { "XR18", "X32" }) {
        // The previous console is taken down in the same order as in TearDown() before start()
        // makes the next.
        pages.clear();
        m.reset();
        sim.reset();
        start(QString::fromLatin1(name));
        const bool x32 = QLatin1String(name) == QLatin1String("X32");
        // Values chosen to bring out the optional parts. On the XR18 a tap of 5 puts the sub-group
        // key in Bus 2's column, and linking buses 3 and 4 gives Bus 3 a pan row; on the X32
        // linking matrices 1 and 2 does the same for Mtx 1.
        const std::vector<std::pair<QString, OSC::Arg>> values = x32
            ? std::vector<std::pair<QString, OSC::Arg>> { { QStringLiteral("/ch/01/mix/01/level"), OSC::Arg::f(0.75f) },
                                                          { QStringLiteral("/ch/01/mix/01/on"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/ch/01/mix/01/tap"), OSC::Arg::i(3) },
                                                          { QStringLiteral("/bus/3/mix/01/level"), OSC::Arg::f(0.6f) },
                                                          { QStringLiteral("/bus/3/mix/01/on"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/config/mtxlink/1-2"), OSC::Arg::i(1) } }
            : std::vector<std::pair<QString, OSC::Arg>> { { QStringLiteral("/ch/01/mix/02/level"), OSC::Arg::f(0.75f) },
                                                          { QStringLiteral("/ch/01/mix/02/tap"), OSC::Arg::i(5) },
                                                          { QStringLiteral("/ch/01/mix/02/grpon"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/ch/01/mix/03/tap"), OSC::Arg::i(3) },
                                                          { QStringLiteral("/config/buslink/3-4"), OSC::Arg::i(1) } };
        for (const auto& [address, value] : values)
            m->put(address, value);
        // Waits until no write is pending, so the pictures show settled values.
        ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty(); }));
        for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            LanguageSettings::shared().setLanguage(language);
            // Pages are made anew after the switch, so each is built in the language it is drawn
            // in.
            pages.clear();
            if (x32) {
                shoot(page(Strip::ch(1), QSize(2100, 440)), QStringLiteral("x32-channel"));
                shoot(page(Strip::bus(3), QSize(900, 380)), QStringLiteral("x32-matrix"));
            } else {
                shoot(page(Strip::ch(1), QSize(1400, 440)), QStringLiteral("xr18-channel-subgroup"));
                // 980 is below 1180, where the wide layout begins, so this one is drawn in the
                // narrow form.
                shoot(page(Strip::ch(1), QSize(980, 350)), QStringLiteral("xr18-narrow"));
                shoot(page(Strip::bus(1), QSize(700, 260)), QStringLiteral("xr18-bus"));
            }
        }
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
