// The preference tabs against the simulated demo consoles over loopback:
// a confirmed sample rate and a bus link reach the console.
#include "SimSync.h"
#include "SimWriteAudit.h"
#include "WaitFor.h"

#include "model/MixerModel.h"
#include "setup/AudioMidiTab.h"
#include "setup/PrefChoice.h"
#include "setup/PrefToggle.h"
#include "setup/X32MixerTab.h"
#include "sim/FakeXAir.h"
#include "x32/X32Tools.h"
#include "xair/XR18Prefs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct DemoDesk {
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<SimWriteAudit> audit;
    std::unique_ptr<MixerModel> m;

    explicit DemoDesk(const QString& model)
    {
        FakeXAir::Options o;
        o.model = model;
        o.meters = false;
        o.demo = true;
        FakeXAir::Created made = FakeXAir::create(o);
        sim = std::move(made.server);
        if (!sim)
            return;
        audit = std::make_unique<SimWriteAudit>(*sim);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
    }
    ~DemoDesk()
    {
        m.reset();
        if (audit) {
            EXPECT_TRUE(audit->strays().isEmpty()) << audit->strays().join(QLatin1Char('\n')).toStdString();
        }
    }
    // Connected, synced and holding `addresses` (the sheet reads its
    // preference addresses on demand).
    bool ready(const QStringList& addresses)
    {
        if (!sim || !m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false)
            || !waitSynced(*m))
            return false;
        m->link()->ask(addresses);
        return waitFor([&] {
            for (const QString& a : addresses) {
                if (!m->known(a))
                    return false;
            }
            return true;
        });
    }
};

TEST(SetupTabsDemo, ConfirmedSampleRateReachesTheXR18)
{
    DemoDesk desk(QStringLiteral("XR18"));
    ASSERT_TRUE(desk.ready({ XR18Prefs::clockRate() }));
    QStringList asked;
    AudioMidiTab tab(*desk.m, [&](const QString& q) {
        asked << q;
        return true;
    });
    PrefChoice* rate = nullptr;
    for (PrefChoice* c : tab.findChildren<PrefChoice*>()) {
        if (c->address() == XR18Prefs::clockRate())
            rate = c;
    }
    ASSERT_NE(rate, nullptr);
    rate->click(1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("44.1 kHz")));
    EXPECT_TRUE(waitFor([&] { return desk.sim->appValue(XR18Prefs::clockRate()) == OSC::Arg::i(1); }, 10000));
}

TEST(SetupTabsDemo, BusLinkReachesTheX32)
{
    DemoDesk desk(QStringLiteral("X32"));
    const QString bus34 = QStringLiteral("/config/buslink/3-4");
    ASSERT_TRUE(desk.ready({ bus34, X32::Prefs::clockRate() }));
    ASSERT_EQ(desk.m->i(bus34), 0);
    X32MixerTab tab(*desk.m);
    PrefToggle* link = nullptr;
    for (PrefToggle* t : tab.findChildren<PrefToggle*>()) {
        if (t->address() == bus34)
            link = t;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("BUS 3-4"));
    link->click();
    EXPECT_TRUE(waitFor([&] { return desk.sim->appValue(bus34) == OSC::Arg::i(1); }, 10000));
}

} // namespace
