// The network settings without a tab: the rules of a draft (addresses, the
// checks, the list of writes); a draft refused for each reason sends
// nothing at all; a draft that may go writes the differences, then the
// block's "/-action/updnet", and says what it wrote.
#include "Dorvel/model/RecordingModel.h"
#include "Dorvel/setup/NetDrafts.h"

#include "l10n/L10n.h"
#include "setup/NetSettings.h"

#include <functional>

namespace {

using XR18Prefs::Net;
using Refusal = NetSettings::Refusal;

// Adds one canned console state to the recording model: tests feed the console's side through
// hear() and read what went out from rec. Only the refusal test needs it; the NetRules tests below
// work on plain drafts, with no model or link.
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
        // One row per field, in the order ipFieldAllCases() yields them: address, mask, gateway. k
        // advances with the outer loop, so reordering either side would report the mask's numbers
        // as another field.
        const int ip[3][4] = { { 192, 168, 1, 20 }, { 255, 255, 255, 0 }, { 192, 168, 1, 1 } };
        int k = 0;
        for (XR18Prefs::IPField f : XR18Prefs::ipFieldAllCases()) {
            for (int o = 0; o < 4; ++o)
                hear(net.ip(f, o), OSC::Arg::i(ip[k][o]));
            ++k;
        }
    }
};

// Each case builds a fresh model, brings it into the state under test, changes a draft taken from
// the console's values and then checks refusal() and apply() against the same expectation, so the
// question asked beforehand and the actual send cannot drift apart.
TEST_F(NetSettingsTest, ARefusedDraftSendsNothingAndOneThatMayGoSaysWhatItWrote)
{
    const struct Case {
        const char* what;
        bool connected;
        // False leaves one octet of the block unreceived, which is enough to make the whole block
        // count as not received.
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
        // Clearing the last gateway octet after the full report leaves everything else in place,
        // so the refusal can only come from that single gap.
        if (!c.wholeBlock)
            m->box(Net::wlan.ip(XR18Prefs::IPField::gateway, 3)).setV(std::nullopt);
        // Runs after the block was heard, so a scene load begins with the values already known and
        // the expected refusal is loading, not notReceived.
        if (c.before)
            c.before(*m);
        const NetSettings settings(*m, Net::wlan);
        // With an octet missing current() gives nothing, and the change lands on a default draft
        // instead. The expected refusal is still notReceived, not a problem found in that draft's
        // contents.
        NetDraft d = NetSettings::current(*m, Net::wlan).value_or(NetDraft {});
        c.change(d);
        // Taken before apply(), because sending may move the model's own values, and the diff
        // compared below has to start from what the console held beforehand.
        const std::optional<NetDraft> before = settings.current();
        EXPECT_EQ(settings.refusal(d), c.refused);
        // Drops whatever the setup recorded, so calls holds only what apply() sends.
        rec = RecordingLinkPort::Record {};
        const NetSettings::Applied applied = settings.apply(d);
        EXPECT_EQ(applied.refused, c.refused);
        EXPECT_EQ(rec.calls, c.calls);
        if (c.refused) {
            // A refusal must leave both records empty: the link's calls and the list of writes
            // handed back to the caller.
            EXPECT_TRUE(applied.writes.empty());
            continue;
        }
        // The writes are the diff alone, without the closing command. In the "nothing changed"
        // case the list is empty while the link still gets one set, "/-action/updnet".
        EXPECT_EQ(applied.writes, NetSettings::diff(Net::wlan, d, before));
        ASSERT_FALSE(rec.sets.empty());
        // The command comes last, after the values it is to put into effect, and its argument
        // names the block: 2 for the WLAN block.
        EXPECT_EQ(rec.sets.back().second, OSC::Arg::i(2));
    }
}

// An address is four dot-separated whole numbers from 0 to 255. Outer spaces and tabs are dropped,
// but a newline at either end or a space inside refuses the text.
TEST(NetRules, OctetsOfDottedAddresses)
{
    // Parts are read as decimal numbers, so "001" is 1 and signs are tolerated while the value
    // stays in range: "-0" gives 0, but "-1" is refused. A sign without digits, an empty part and
    // a number too large for an int are refused too.
    const std::pair<QString, std::optional<QList<int>>> cases[] = {
        { "192.168.0.50", QList<int> { 192, 168, 0, 50 } },
        { "  10.0.0.1\t", QList<int> { 10, 0, 0, 1 } },
        { "001.002.003.004", QList<int> { 1, 2, 3, 4 } },
        { "+1.-0.3.4", QList<int> { 1, 0, 3, 4 } },
        { "256.1.1.1", std::nullopt },
        { "1.2.3", std::nullopt },
        { "1.2.3.4.5", std::nullopt },
        { "1..2.3", std::nullopt },
        { "a.b.c.d", std::nullopt },
        { "", std::nullopt },
        { "-1.2.3.4", std::nullopt },
        { "1.2.3.4\n", std::nullopt },
        { "\n1.2.3.4", std::nullopt },
        { "1 .2.3.4", std::nullopt },
        { "1.2.3.99999999999999999999", std::nullopt },
        { "+.1.2.3", std::nullopt },
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(NetSettings::octets(text), want) << text.toStdString();
}

TEST(NetRules, AWiFiNameIsCutByCharacters)
{
    // 33 flags of four units each: the cut keeps 32 whole flags, never half
    // of one; the wired block has no Wi-Fi name to cut.
    QString flags;
    // A flag is two code points, each a surrogate pair in UTF-16, hence four units. The text is
    // 132 units long and the kept part 32 * 4 = 128; counting units or code points would cut it
    // far shorter.
    for (int k = 0; k < 33; ++k)
        flags += QStringLiteral("\U0001F1F0\U0001F1F7");
    // A Hangul syllable is a single UTF-16 unit, so here characters and units agree and 33 become
    // 32, although each takes three bytes in UTF-8.
    const QString hangul = QString(33, QChar(0xD55C));
    const struct Case {
        Net net;
        QString ssid;
        QString kept;
    } cases[] = {
        { Net::wlan, flags, flags.left(32 * 4) },
        { Net::ap, hangul, hangul.left(32) },
        { Net::ap, QStringLiteral("Desk"), QStringLiteral("Desk") },
        { Net::wlan, QString(), QString() },
        { Net::lan, hangul, hangul },
    };
    for (const Case& c : cases) {
        NetDraft d = netDraft(3, "", "12345678", 6, 1);
        d.ssid = c.ssid;
        const NetDraft fitted = NetSettings::fitted(c.net, d);
        EXPECT_EQ(fitted.ssid, c.kept) << c.ssid.size();
        // Putting the expected name into the input draft lets one comparison of the whole struct
        // prove that key, channel, mode and addresses came through untouched.
        d.ssid = c.kept;
        EXPECT_EQ(fitted, d) << "only the name changes";
    }
}

// Two rules the form leans on: when the address fields count, and what the text beside the key
// says while it is being typed.
TEST(NetRules, NeedsIPAndKeyHint)
{
    struct IPCase {
        Net net;
        int mode;
        bool needs;
    };
    // Mode 0 is STATIC and needs addresses on both blocks, mode 1 is DHCP and needs none. Mode 2
    // differs by block: the wired one needs addresses, the WLAN one does not.
    const IPCase ipCases[] = {
        { Net::wlan, 0, true }, { Net::wlan, 1, false }, { Net::wlan, 2, false },
        { Net::lan, 0, true },  { Net::lan, 1, false },  { Net::lan, 2, true },
    };
    for (const IPCase& c : ipCases)
        EXPECT_EQ(NetSettings::needsIP(c.net, netDraft(0, "", "", 1, c.mode)), c.needs) << c.mode;

    // Set before the expected texts are built, so that they and the hints under test are looked up
    // in the same language.
    L10n::setLanguage(AppLanguage::korean);
    struct HintCase {
        int security;
        const char* key;
        std::optional<QString> hint;
    };
    // The number in the hint counts characters, not bytes: the three Hangul syllables give 3,
    // though they are nine bytes in UTF-8. An empty key still gets a hint, with 0, and security 0
    // gets none because it has no key.
    const HintCase hints[] = {
        { 0, "abc", std::nullopt },
        { 1, "abcde", L10n::text(QStringLiteral("(exactly 13 char.) 지금 {0}글자"), 5) },
        { 3, "한글키", L10n::text(QStringLiteral("(minimum 8 char.) 지금 {0}글자"), 3) },
        { 4, "", L10n::text(QStringLiteral("(minimum 8 char.) 지금 {0}글자"), 0) },
    };
    for (const HintCase& c : hints)
        EXPECT_EQ(NetSettings::keyHint(netDraft(c.security, "", c.key, 1, 1)), c.hint) << c.key;
}

// Problems block a send, warnings only inform. The two lists are independent: an open access point
// without a name yields one of each.
TEST(NetRules, ProblemsAndWarnings)
{
    L10n::setLanguage(AppLanguage::korean);
    const QString emptySSID = L10n::text(QStringLiteral("SSID 는 한 글자 이상"));
    const QString wep = L10n::text(QStringLiteral("WEP 키는 정확히 13글자"));
    const QString wpa = L10n::text(QStringLiteral("키는 8~63글자"));
    auto ipBad = [](const char* label) { return L10n::text(QStringLiteral("{0} 형식: 192.168.0.50"), label); };
    const QString nonASCII = L10n::text(QStringLiteral("★ 한글 · 특수 문자는 믹서가 못 받을 수 있음 (영문 · 숫자 권장)"));
    const QString wpa3 = L10n::text(QStringLiteral("★ WPA3 는 펌웨어에 따라 안 될 수 있음 — 안 붙으면 공유기를 WPA2 혼용으로"));
    const QString open = L10n::text(QStringLiteral("OPEN: 누구나 믹서 WiFi 에 붙을 수 있음"));
    struct Case {
        Net net;
        NetDraft draft;
        QStringList problems;
        QStringList warnings;
    };
    // One character over the WPA limit of 63, as the 12-character key in the first case is one
    // short of WEP's 13.
    const QString key64(64, QLatin1Char('k'));
    // Addresses are judged only in a mode that needs them, and the problems follow the order of
    // the fields. The wired block ignores the wireless part of a draft, so neither its Hangul name
    // nor its security 0 raises anything in the last case.
    const Case cases[] = {
        { Net::ap, netDraft(1, "Desk", "abcdefghijkl", 6, 1), { wep }, {} },
        { Net::ap, netDraft(3, "Desk", key64.toUtf8().constData(), 6, 1), { wpa }, {} },
        { Net::ap, netDraft(0, "", "", 6, 1), { emptySSID }, { open } },
        { Net::ap, netDraft(3, "Desk", "비밀번호12345678", 6, 1), {}, { nonASCII } },
        { Net::wlan, netDraft(4, "Home", "12345678", 1, 1), {}, { wpa3 } },
        // DHCP: the IP texts are not in use.
        { Net::wlan, netDraft(3, "Home", "12345678", 1, 1, { "1.2.3.4", "255.0.0.0", "x" }), {}, {} },
        { Net::wlan, netDraft(3, "Home", "12345678", 1, 0, { "192.168.0", "255.0.0.0", "1.1.1.1" }),
          { ipBad("IP Address") }, {} },
        { Net::lan, netDraft(0, "", "", 1, 2, { "", "255.255.255.0", "1.1.1.256" }),
          { ipBad("IP Address"), ipBad("Gateway") }, {} },
        { Net::lan, netDraft(0, "한", "", 1, 1), {}, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetSettings::problems(c.net, c.draft), c.problems) << c.draft.ssid.toStdString();
        EXPECT_EQ(NetSettings::warnings(c.net, c.draft), c.warnings) << c.draft.ssid.toStdString();
    }
}

// diff() turns a draft and the console's values into writes with a readable line each; changes()
// reduces those writes to the lines shown to the user.
TEST(NetRules, DiffAndChanges)
{
    L10n::setLanguage(AppLanguage::korean);
    using C = NetSettings::Change;
    const NetDraft wlanNow = netDraft(3, "Home", "12345678", 1, 1, { "192.168.0.9", "255.255.255.0", "192.168.0.1" });
    NetDraft wlanName = wlanNow;
    wlanName.ssid = QStringLiteral("Studio");
    NetDraft wlanBack = wlanNow; // an address typed while STATIC, then back to DHCP
    wlanBack.ip[0] = QStringLiteral("10.0.0.5");
    // Not an address at all, yet the diff stays empty: under DHCP the address texts are never
    // compared.
    NetDraft wlanBadGate = wlanNow;
    wlanBadGate.ip[2] = QStringLiteral("nope");
    const NetDraft lanNow = netDraft(0, "", "", 1, 2, { "192.168.1.1", "255.255.255.0", "0.0.0.0" });
    NetDraft lanMask = lanNow;
    lanMask.ip[1] = QStringLiteral("255.255.0.0");
    const NetDraft apNow = netDraft(3, "Desk", "12345678", 6, 1);
    NetDraft apOpen = apNow;
    apOpen.security = 0;
    // The new key has nine characters. Its line gives only that length, so the key itself never
    // appears in the list of changes.
    NetDraft apAll = apNow;
    apAll.key = QStringLiteral("newkey123");
    apAll.channel = 11;
    NetDraft odd = wlanNow; // values the console sent from outside the lists
    NetDraft oddNow = wlanNow;
    oddNow.security = 9;
    oddNow.mode = 7;
    odd.security = 8;
    odd.mode = 0;
    odd.ip = { "1.2.3.4", oddNow.ip[1], oddNow.ip[2] };
    odd.mode = 5;

    // The path of the mask's first octet without its final digit; the cases below append 0 to 3 to
    // get the four octet paths.
    const QString mask = Net::lan.ip(XR18Prefs::IPField::mask, 0).chopped(1);
    struct Case {
        Net net;
        NetDraft draft;
        std::optional<NetDraft> now;
        std::vector<C> diff;
        QStringList changes;
    };
    // Without known console values there is nothing to compare against, so the first case yields
    // no writes. The LAN case changes only the third octet, yet the diff lists the field's four
    // octets, each with the same line, and changes() folds the repeats into one.
    const Case cases[] = {
        { Net::wlan, wlanName, std::nullopt, {}, {} },
        { Net::wlan, wlanName, wlanNow, { { "/-prefs/is/ssid", OSC::Arg::s("Studio"), "SSID → Studio" } }, { "SSID → Studio" } },
        { Net::wlan, wlanBack, wlanNow, {}, {} },
        { Net::wlan, wlanBadGate, wlanNow, {}, {} },
        { Net::ap, apOpen, apNow, { { "/-prefs/ap/security", OSC::Arg::i(0), "Security → OPEN" } }, { "Security → OPEN" } },
        { Net::ap, apAll, apNow,
          { { "/-prefs/ap/key", OSC::Arg::s("newkey123"), L10n::text(QStringLiteral("KEY → ({0}글자)"), 9) },
            { "/-prefs/ap/channel", OSC::Arg::i(11), "Channel → 11" } },
          { L10n::text(QStringLiteral("KEY → ({0}글자)"), 9), "Channel → 11" } },
        { Net::lan, lanMask, lanNow,
          { { mask + "0", OSC::Arg::i(255), "Subnet Mask → 255.255.0.0" },
            { mask + "1", OSC::Arg::i(255), "Subnet Mask → 255.255.0.0" },
            { mask + "2", OSC::Arg::i(0), "Subnet Mask → 255.255.0.0" },
            { mask + "3", OSC::Arg::i(0), "Subnet Mask → 255.255.0.0" } },
          { "Subnet Mask → 255.255.0.0" } },
        // Outside the lists: numbers, and no IP since mode 5 needs none.
        { Net::wlan, odd, oddNow,
          { { "/-prefs/is/security", OSC::Arg::i(8), "Security → 8" }, { "/-prefs/is/mode", OSC::Arg::i(5), "Mode → 5" } },
          { "Security → 8", "Mode → 5" } },
    };
    // Several cases share a block and similar drafts, so the index is what tells them apart in a
    // failure.
    int n = 0;
    for (const Case& c : cases) {
        const std::vector<C> d = NetSettings::diff(c.net, c.draft, c.now);
        EXPECT_EQ(d, c.diff) << n;
        EXPECT_EQ(NetSettings::changes(d), c.changes) << n;
        ++n;
    }
}

} // namespace
