// The input page against the simulated consoles over loopback: the XR18's
// USB key switches channel 1 to its USB return, the X32's stereo link of
// channel 2 lights channel 1 as well, and AUX1 in bus 4's insert menu
// reaches the console without switching the insert. With DORVEL_TEST_SHOTS
// set to a folder the pages are written there in Korean and in English.
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "controls/NotHere.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/input/BigMenu.h"
#include "pages/input/IconKey.h"
#include "pages/input/InKey.h"
#include "pages/input/InputPage.h"
#include "pages/input/SourceKey.h"
#include "sim/FakeXAir.h"

#include <QDir>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Each test picks its own console model and so calls start() itself; there is no SetUp(). The
// pages refer to the model and the model talks to the simulator, so teardown runs from the pages
// inwards.
class InputPageSimTest : public ::testing::Test {
protected:
    // ASSERT_TRUE in a helper leaves the helper and not the test, so after a failed sync the test
    // body still goes on.
    void start(const QString& model)
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, model));
    }
    void TearDown() override
    {
        // InputPage is built on *m, so the pages go before the model, and the model before the
        // console it is connected to.
        pages.clear();
        m.reset();
        sim.reset();
    }
    // The fixture owns the page. The returned pointer stays valid while the vector grows, since
    // only the unique_ptr moves, and it dies at pages.clear().
    InputPage* page(const Strip& strip, QSize size)
    {
        auto p = std::make_unique<InputPage>(*m, strip, InputPage::Heights {});
        QPalette palette = p->palette();
        palette.setColor(QPalette::Window, Theme::bg);
        p->setPalette(palette);
        p->setAutoFillBackground(true);
        p->resize(size);
        p->show();
        pages.push_back(std::move(p));
        return pages.back().get();
    }
    static QWidget* root(InputPage* p) { return p->stage() ? p->stage()->content() : p->body(); }
    // Reads the simulated console's own value, not the model's copy, so a match proves that the
    // write crossed the loopback link.
    std::optional<OSC::Arg> wire(const QString& address) const { return sim->value(address); }
    // The wait comes before the folder check, so a run without a folder keeps the same pace: 14
    // pictures at 250 ms come to 3.5 s.
    void shoot(InputPage* p, const QString& name)
    {
        const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
        watchFor(250); // lamp fades end
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString language = LanguageSettings::shared().language() == AppLanguage::korean
            ? QStringLiteral("ko")
            : QStringLiteral("en");
        p->grab().save(QDir(folder).filePath(QStringLiteral("input-%1-%2.png").arg(name, language)));
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::vector<std::unique_ptr<InputPage>> pages;
};

TEST_F(InputPageSimTest, XR18USBKeyLeavesTheChannelOnItsUSBReturn)
{
    start(QStringLiteral("XR18"));
    InputPage* p = page(Strip::ch(1), QSize(1200, 440));
    auto* usb = root(p)->findChild<SourceKey*>(QStringLiteral("usbKey"));
    auto* ad = root(p)->findChild<SourceKey*>(QStringLiteral("adKey"));
    ASSERT_TRUE(usb && ad);
    // The key is disabled until the console's value has arrived, and a click on a disabled key
    // would do nothing.
    ASSERT_TRUE(waitFor([&] { return usb->isEnabled(); }));
    usb->click();
    ASSERT_TRUE(waitFor([&] { return wire(QStringLiteral("/ch/01/preamp/rtnsw")) == OSC::Arg::i(1); }));
    // Wait until the model has no write under way, so that the lamps and the address are judged in
    // their settled state and a switch that falls back to A/D is caught.
    ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty(); }));
    EXPECT_TRUE(usb->lit());
    EXPECT_FALSE(ad->lit());
    EXPECT_EQ(wire(QStringLiteral("/ch/01/preamp/rtnsw")), OSC::Arg::i(1));
}

TEST_F(InputPageSimTest, X32StereoLinkLightsBothChannelsAndAuxInsertLeavesTheSwitch)
{
    start(QStringLiteral("X32"));
    InputPage* one = page(Strip::ch(1), QSize(1200, 420));
    InputPage* two = page(Strip::ch(2), QSize(1200, 420));
    auto* keyOne = root(one)->findChild<IconKey*>(QStringLiteral("stereoLink"));
    auto* keyTwo = root(two)->findChild<IconKey*>(QStringLiteral("stereoLink"));
    ASSERT_TRUE(keyOne && keyTwo);
    ASSERT_TRUE(waitFor([&] { return keyTwo->known(); }));
    // The start state comes from the console, so the test takes what it finds and expects the
    // opposite: dark before means 1 on the wire and both keys lit after.
    const bool before = keyOne->lit();
    keyTwo->key()->click();
    ASSERT_TRUE(waitFor([&] { return wire(QStringLiteral("/config/chlink/1-2")) == OSC::Arg::i(before ? 0 : 1); }));
    ASSERT_TRUE(waitFor([&] { return keyOne->lit() == !before && keyTwo->lit() == !before; }));

    InputPage* bus = page(Strip::bus(4), QSize(900, 300));
    auto* menu = root(bus)->findChild<BigMenu*>(QStringLiteral("insertSel"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(waitFor([&] { return menu->active(); }));
    // The console is asked under /bus/04 here, while the model's own address for the same strip is
    // /bus/4, as in Pictures below.
    const std::optional<OSC::Arg> on = wire(QStringLiteral("/bus/04/insert/on"));
    // Keeps the later comparison from passing with two missing values.
    ASSERT_TRUE(on);
    menu->choose(17); // AUX1
    ASSERT_TRUE(waitFor([&] { return wire(QStringLiteral("/bus/04/insert/sel")) == OSC::Arg::i(17); }));
    ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty(); }));
    EXPECT_EQ(wire(QStringLiteral("/bus/04/insert/on")), on);

    InputPage* fx = page(Strip::fxrtn(1), QSize(900, 300));
    // The cast gives null for any other body, so it also proves that the FX return got the note.
    // The text is compared in Korean, so this needs Korean as the language in use.
    auto* note = qobject_cast<NotHere*>(fx->body());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QStringLiteral("FX 1L 엔 입력 설정이 없습니다 (FX 리턴 = FX 탭)"));
}

TEST_F(InputPageSimTest, Pictures)
{
    for (const char* name : { "XR18", "X32" }) {
        const QString model = QString::fromLatin1(name);
        pages.clear();
        m.reset();
        sim.reset();
        start(model);
        const bool x32 = model == QStringLiteral("X32");
        // The vector type is spelled out in both arms, since a bare braced list cannot be an
        // operand of the conditional operator.
        const std::vector<std::pair<QString, OSC::Arg>> values = x32
            ? std::vector<std::pair<QString, OSC::Arg>> { { QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/ch/01/insert/on"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/ch/01/insert/sel"), OSC::Arg::i(9) },
                                                          { QStringLiteral("/ch/01/insert/pos"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/bus/4/insert/sel"), OSC::Arg::i(17) } }
            : std::vector<std::pair<QString, OSC::Arg>> { { QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(0) },
                                                          { QStringLiteral("/headamp/01/phantom"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(1) },
                                                          { QStringLiteral("/ch/01/insert/sel"), OSC::Arg::i(3) } };
        for (const auto& [address, value] : values)
            m->put(address, value);
        ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty(); }));
        for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            LanguageSettings::shared().setLanguage(language);
            // New pages are made after the language is set, so a text chosen while a page is built
            // is in that language too.
            pages.clear();
            if (x32) {
                shoot(page(Strip::ch(1), QSize(1228, 388)), QStringLiteral("x32-channel"));
                shoot(page(Strip::auxin(1), QSize(900, 360)), QStringLiteral("x32-auxin"));
                shoot(page(Strip::bus(4), QSize(900, 300)), QStringLiteral("x32-bus"));
                shoot(page(Strip::fxrtn(1), QSize(700, 260)), QStringLiteral("x32-fxreturn"));
            } else {
                shoot(page(Strip::ch(1), QSize(1534, 460)), QStringLiteral("xair-wide"));
                shoot(page(Strip::ch(2), QSize(828, 328)), QStringLiteral("xair-800x300"));
                shoot(page(Strip::bus(1), QSize(700, 260)), QStringLiteral("xair-bus"));
            }
        }
    }
    // The setting is shared by the whole process, and other tests compare Korean texts.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
