// The network settings without a tab: a draft refused for each reason sends
// nothing at all; a draft that may go writes the differences, then the
// block's "/-action/updnet", and says what it wrote.
#include "Dorvel/model/RecordingModel.h"

#include "setup/NetSettings.h"

#include <functional>

namespace {

using XR18Prefs::Net;
using Refusal = NetSettings::Refusal;

class NetSettingsTest : public RecordingModel {
protected:
    // The console reports the whole WLAN block: WPA2 "Home", DHCP.
    void hearWlan()
    {
        const Net net = Net::wlan;
        hear(net.security(), OSC::Arg::i(3));
        hear(net.ssid(), OSC::Arg::s(QStringLiteral("Home")));
        hear(net.key(), OSC::Arg::s(QStringLiteral("12345678")));
        hear(net.mode(), OSC::Arg::i(1));
        const int ip[3][4] = { { 192, 168, 1, 20 }, { 255, 255, 255, 0 }, { 192, 168, 1, 1 } };
        int k = 0;
        for (XR18Prefs::IPField f : XR18Prefs::ipFieldAllCases()) {
            for (int o = 0; o < 4; ++o)
                hear(net.ip(f, o), OSC::Arg::i(ip[k][o]));
            ++k;
        }
    }
};

TEST_F(NetSettingsTest, ARefusedDraftSendsNothingAndOneThatMayGoSaysWhatItWrote)
{
    const struct Case {
        const char* what;
        bool connected;
        bool wholeBlock;
        std::function<void(MixerModel&)> before;
        std::function<void(NetDraft&)> change;
        std::optional<Refusal> refused;
        QStringList calls; // the link's, in order
    } cases[] = {
        { "not connected", false, true, nullptr, [](NetDraft& d) { d.ssid = "Studio"; }, Refusal::notConnected, {} },
        { "a scene loading", true, true, [](MixerModel& m) { m.beginBulkLoad(QStringLiteral("scene")); },
          [](NetDraft& d) { d.ssid = "Studio"; }, Refusal::loading, {} },
        { "a value missing", true, false, nullptr, [](NetDraft& d) { d.ssid = "Studio"; }, Refusal::notReceived, {} },
        { "a key too short", true, true, nullptr, [](NetDraft& d) { d.key = "1234567"; }, Refusal::problems, {} },
        { "static with a bad address", true, true, nullptr,
          [](NetDraft& d) { d.mode = 0; d.ip[0] = "192.168.1"; }, Refusal::problems, {} },
        { "a new name", true, true, nullptr, [](NetDraft& d) { d.ssid = "Studio"; }, std::nullopt,
          { "set /-prefs/is/ssid", "set /-action/updnet" } },
        { "nothing changed", true, true, nullptr, [](NetDraft&) {}, std::nullopt, { "set /-action/updnet" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(QStringLiteral("XR18"), c.connected);
        hearWlan();
        if (!c.wholeBlock)
            m->box(Net::wlan.ip(XR18Prefs::IPField::gateway, 3)).setV(std::nullopt);
        if (c.before)
            c.before(*m);
        const NetSettings settings(*m, Net::wlan);
        NetDraft d = NetSettings::current(*m, Net::wlan).value_or(NetDraft {});
        c.change(d);
        const std::optional<NetDraft> before = settings.current();
        EXPECT_EQ(settings.refusal(d), c.refused);
        rec = RecordingLinkPort::Record {};
        const NetSettings::Applied applied = settings.apply(d);
        EXPECT_EQ(applied.refused, c.refused);
        EXPECT_EQ(rec.calls, c.calls);
        if (c.refused) {
            EXPECT_TRUE(applied.writes.empty());
            continue;
        }
        EXPECT_EQ(applied.writes, NetSettings::diff(Net::wlan, d, before));
        ASSERT_FALSE(rec.sets.empty());
        EXPECT_EQ(rec.sets.back().second, OSC::Arg::i(2));
    }
}

} // namespace
