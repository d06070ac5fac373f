// The X Air network tabs over a recording link: reading the console's
// block, the draft following it, the form, the bar and the send, and the
// Wi-Fi scan list on a driven clock.
#include "Dorvel/controls/ControlFixture.h"
#include "Dorvel/setup/NetDrafts.h"

#include "controls/shared/DorSegment.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "setup/NetFollow.h"
#include "setup/NetScanList.h"
#include "setup/NetTab.h"
#include "setup/SetupField.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

using XR18Prefs::Net;

// Plays the console through hear() and report() while real tab widgets run on the same model. Tabs
// are locals of each test; the model, the record and the timer belong to the fixture and outlive
// them.
class NetTabTest : public ControlFixture {
protected:
    // The console reports a whole block.
    void hearBlock(Net net, const NetDraft& d, const QString& skip = QString())
    {
        // Passes everything on except the address in skip, which lets a test leave exactly one
        // value of a block unreceived.
        auto put = [&](const QString& a, const OSC::Arg& v) {
            if (a != skip)
                hear(a, v);
        };
        // Reports only what the block really has: the wired one has no security, name or key, the
        // channel belongs to the access point alone, and the access point has neither mode nor
        // addresses.
        if (net.hasWireless()) {
            put(net.security(), OSC::Arg::i(d.security));
            put(net.ssid(), OSC::Arg::s(d.ssid));
            put(net.key(), OSC::Arg::s(d.key));
        }
        if (net == Net::ap)
            put(net.channel(), OSC::Arg::i(d.channel));
        if (net.hasIP()) {
            put(net.mode(), OSC::Arg::i(d.mode));
            int k = 0;
            for (XR18Prefs::IPField f : XR18Prefs::ipFieldAllCases()) {
                // The result is dereferenced unchecked, so a draft for a block with addresses must
                // carry three valid ones; the empty texts netDraft() uses by default would not do.
                // k moves along with the field order: address, mask, gateway.
                const QList<int> parts = *NetSettings::octets(d.ip[k++]);
                for (int o = 0; o < 4; ++o)
                    put(net.ip(f, o), OSC::Arg::i(parts[o]));
            }
        }
    }
    // The tab has to be shown, since isVisible() is false for any child of a hidden window and the
    // scan list does its first read on coming on screen. Processing events then lets pending
    // updates settle before the test looks.
    std::unique_ptr<NetTab> tab(Net net)
    {
        auto t = std::make_unique<NetTab>(*m, net, &timer);
        t->show();
        QApplication::processEvents();
        return t;
    }
    // The language is shared between tests, so each one leaves Korean behind for the next.
    void TearDown() override { L10n::setLanguage(AppLanguage::korean); }

    // Moves the fixture's clock by hand and runs what falls due. As a member it survives a tab
    // destroyed in mid-test, which the scan test relies on.
    ManualTaskTimer timer { clock };
    const QStringList lanIP { "192.168.1.20", "255.255.255.0", "192.168.1.1" };
};

// A draft is filled from a whole block or not at all, while the rows of the form open one by one
// as their own values arrive.
TEST_F(NetTabTest, CurrentWaitsForEveryAddressOfTheBlock)
{
    const NetDraft wlan = netDraft(3, "Home", "secret12", 1, 1, lanIP);
    // Three of the gateway's four octets arrive; the missing fourth is enough to hold back
    // current() and the draft.
    hearBlock(Net::wlan, wlan, Net::wlan.ip(XR18Prefs::IPField::gateway, 3));
    EXPECT_FALSE(NetSettings::current(*m, Net::wlan));
    auto t = tab(Net::wlan);
    EXPECT_EQ(t->draft(), NetDraft {});
    // A row is enabled once its own values are in, whatever the mode: the IP Address row is on
    // here although the block is on DHCP. Whether the address can be typed is a separate matter of
    // the field inside.
    EXPECT_TRUE(t->row(QStringLiteral("SSID"))->isEnabled());
    EXPECT_FALSE(t->row(QStringLiteral("Gateway"))->isEnabled());
    EXPECT_TRUE(t->row(QStringLiteral("IP Address"))->isEnabled());
    hear(Net::wlan.ip(XR18Prefs::IPField::gateway, 3), OSC::Arg::i(1));
    QApplication::processEvents();
    EXPECT_EQ(NetSettings::current(*m, Net::wlan), wlan);
    EXPECT_EQ(t->draft(), wlan);
    EXPECT_TRUE(t->row(QStringLiteral("Gateway"))->isEnabled());

    // Wrong kinds count as received: a string octet reads 0.
    const NetDraft ap = netDraft(0, "Desk", "", 6, 1);
    hearBlock(Net::ap, ap);
    EXPECT_EQ(NetSettings::current(*m, Net::ap), ap);
    // Here it is the channel that gets the wrong kind: the block stays complete and the channel
    // reads 0 instead of 6.
    hear(Net::ap.channel(), OSC::Arg::s(QStringLiteral("x")));
    EXPECT_EQ(NetSettings::current(*m, Net::ap)->channel, 0);
}

// The rule behind the tabs, without widgets: the draft copies the console until the user changes
// it, then stands still until it is reverted, sent or edited back to the console's values.
TEST(NetFollowTest, WaitingFollowingEdited)
{
    using S = NetFollow::State;
    const NetDraft a = netDraft(3, "A", "12345678", 1, 1);
    NetDraft b = a;
    b.ssid = QStringLiteral("B");
    NetDraft console2 = a;
    console2.key = QStringLiteral("87654321");

    NetFollow f;
    f.shown(std::nullopt);
    EXPECT_EQ(f.state(std::nullopt), S::waiting);
    // An edit while waiting keeps `edited` as it was.
    f.edit(b, std::nullopt);
    EXPECT_FALSE(f.edited());
    // Because the edit made while waiting did not count, the first full block replaces draft b
    // with the console's values.
    f.currentChanged(a);
    EXPECT_EQ(f.draft(), a);
    EXPECT_EQ(f.state(a), S::following);
    f.currentChanged(console2);
    EXPECT_EQ(f.draft(), console2);
    f.edit(b, console2);
    EXPECT_EQ(f.state(console2), S::edited);
    // The console moves on: the draft stays.
    f.currentChanged(a);
    EXPECT_EQ(f.draft(), b);
    // Editing back to the console's values clears the flag by itself.
    f.edit(a, a);
    // The flag comes from comparing the draft with the console's values at each edit, not from the
    // mere fact that an edit happened.
    EXPECT_EQ(f.state(a), S::following);
    f.edit(b, a);
    f.revert(a);
    EXPECT_EQ(f.draft(), a);
    EXPECT_FALSE(f.edited());
    f.edit(b, a);
    // Sending clears the flag even though the draft still differs from the last known values (b
    // against a). Following resumes, and the next report from the console replaces the draft.
    f.sent();
    EXPECT_EQ(f.state(a), S::following);
    f.currentChanged(console2);
    EXPECT_EQ(f.draft(), console2);
}

// The badge names the network mode the console reports and says whether it is the mode of this
// tab's block.
TEST_F(NetTabTest, ModeBadge)
{
    struct Case {
        std::optional<OSC::Arg> value;
        Net net;
        const char* name; // none: waiting
        bool matching;
    };
    // 0, 1 and 2 name LAN, WLAN and AP. A number outside them is treated like a value never
    // received: the waiting text, matching no tab.
    const Case cases[] = {
        { OSC::Arg::i(1), Net::wlan, "WLAN", true },  { OSC::Arg::i(1), Net::ap, "WLAN", false },
        { OSC::Arg::i(0), Net::lan, "LAN", true },    { OSC::Arg::i(2), Net::ap, "AP", true },
        { OSC::Arg::i(3), Net::lan, nullptr, false }, { OSC::Arg::i(-1), Net::lan, nullptr, false },
        { std::nullopt, Net::lan, nullptr, false },
    };
    for (const Case& c : cases) {
        // Set on the box directly, since one of the cases needs it empty.
        m->box(XR18Prefs::netModeStat()).setV(c.value);
        const NetTab::Badge b = NetTab::netModeBadge(*m, c.net);
        const QString name = c.name ? QString::fromLatin1(c.name) : L10n::text(QStringLiteral("대기"));
        EXPECT_EQ(b.text, L10n::text(QStringLiteral("믹서 네트워크 모드: {0}"), name));
        EXPECT_EQ(b.matching, c.matching) << (c.name ? c.name : "wait");
    }
}

// One tab taken through a user's session; each step starts from the state the one before left, so
// the order matters.
TEST_F(NetTabTest, DraftFollowsUntilEditedAndFormReflectsIt)
{
    const NetDraft wlan = netDraft(3, "Home", "secret12", 1, 1, lanIP);
    hearBlock(Net::wlan, wlan);
    auto t = tab(Net::wlan);
    EXPECT_EQ(t->ssidField()->text(), QStringLiteral("Home"));
    report(Net::wlan.ssid(), OSC::Arg::s(QStringLiteral("Home2")));
    QApplication::processEvents();
    EXPECT_EQ(t->ssidField()->text(), QStringLiteral("Home2"));
    // DHCP: IP fields off, the note shows; STATIC turns them on.
    EXPECT_FALSE(t->ipField(0)->isEnabled());
    EXPECT_TRUE(t->findChild<QLabel*>(QStringLiteral("net-dhcp-note"))->isVisible());
    // Choice 0 is STATIC. The click enables the address fields and also marks the draft as edited,
    // which the next step depends on.
    t->modeChoice()->click(0);
    EXPECT_TRUE(t->ipField(0)->isEnabled());
    EXPECT_TRUE(t->edited());
    // Edited: the console's changes no longer reach the draft.
    report(Net::wlan.ssid(), OSC::Arg::s(QStringLiteral("Other")));
    QApplication::processEvents();
    EXPECT_EQ(t->ssidField()->text(), QStringLiteral("Home2"));
    // A 40-character name keeps 32.
    t->ssidField()->clear();
    // Typed key by key, so the limit is tested on the way a name really enters the draft.
    QTest::keyClicks(t->ssidField(), QString(40, QLatin1Char('n')));
    EXPECT_EQ(t->draft().ssid, QString(32, QLatin1Char('n')));
    // Revert: back to the console.
    t->revertButton()->click();
    EXPECT_FALSE(t->edited());
    // Not "Home2", where the draft had stopped, but "Other", which the console reported in the
    // meantime: revert takes the present values, not those from before the edit.
    EXPECT_EQ(t->ssidField()->text(), QStringLiteral("Other"));
    // WEP with five characters: the hint counts; OPEN has none and no key field.
    t->securityChoice()->click(1);
    // Empties the console's key first, so the hint counts exactly the five characters typed next.
    t->keyField()->setText(QString());
    QTest::keyClicks(t->keyField(), QStringLiteral("abcde"));
    EXPECT_EQ(t->hint()->text(), L10n::text(QStringLiteral("(exactly 13 char.) 지금 {0}글자"), 5));
    t->securityChoice()->click(0);
    EXPECT_FALSE(t->hint()->isVisible());
    EXPECT_FALSE(t->keyField()->isEnabled());
    EXPECT_EQ(t->securityChoice()->labels(), XR18Prefs::securities());
    // The key shows only with "Show password".
    EXPECT_EQ(t->keyField()->echoMode(), QLineEdit::Password);
    t->showKey()->setChecked(true);
    EXPECT_EQ(t->keyField()->echoMode(), QLineEdit::Normal);
}

// Rows and choices a block lacks are not created, and their accessors return null, so callers must
// check before use.
TEST_F(NetTabTest, BlocksHaveTheirOwnRows)
{
    auto ap = tab(Net::ap);
    // The access point offers only the first four securities; WPA3, at index 4, is left out.
    EXPECT_EQ(ap->securityChoice()->labels(), XR18Prefs::securities().mid(0, 4));
    EXPECT_FALSE(ap->modeChoice());
    EXPECT_FALSE(ap->row(QStringLiteral("IP Address")));
    EXPECT_TRUE(ap->row(QStringLiteral("WLAN Channel")));
    auto lan = tab(Net::lan);
    EXPECT_FALSE(lan->securityChoice());
    EXPECT_FALSE(lan->row(QStringLiteral("SSID")));
    EXPECT_EQ(lan->modeChoice()->labels(), XR18Prefs::netModes());
    EXPECT_TRUE(lan->row(QStringLiteral("LAN Mode")));
    EXPECT_FALSE(lan->scanList());
}

// Apply needs a connection, a fully received block and a draft without problems; the test takes
// these away one at a time.
TEST_F(NetTabTest, BarAndApplyButtonFollowTheState)
{
    L10n::setLanguage(AppLanguage::korean);
    // Not all values in while connected.
    auto waiting = tab(Net::ap);
    EXPECT_TRUE(waiting->barLines().contains(L10n::text(QStringLiteral("이 설정 미수신 — 수신해야 적용 가능"))));
    EXPECT_EQ(waiting->barState(), L10n::text(QStringLiteral("믹서 값 그대로")));
    EXPECT_FALSE(waiting->applyButton()->isEnabled());

    // The console holds WEP with 5 characters; changing only the channel is
    // still blocked, and the problem shows once edited.
    hearBlock(Net::ap, netDraft(1, "Desk", "abcde", 6, 1));
    // The console's own values already break the WEP rule. An untouched tab does not complain
    // about them, but the rule covers the whole draft, so editing any other field brings the
    // problem up.
    auto t = tab(Net::ap);
    const QString wep = L10n::text(QStringLiteral("WEP 키는 정확히 13글자"));
    EXPECT_FALSE(t->barLines().contains(wep));
    NetDraft d = t->draft();
    // Only the channel moves, 6 to 3, so the bar counts one changed value.
    d.channel = 3;
    t->edit(d);
    EXPECT_TRUE(t->barLines().contains(wep));
    EXPECT_FALSE(t->applyButton()->isEnabled());
    EXPECT_EQ(t->barState(), L10n::text(QStringLiteral("고친 값 {0}개 — 아직 믹서로 안 보냄"), 1));
    // Thirteen characters satisfy WEP and open the button.
    d.key = QStringLiteral("abcdefghijklm");
    t->edit(d);
    EXPECT_TRUE(t->applyButton()->isEnabled());
    // The draft is still valid; losing the connection alone shuts the button again.
    m->handleStatus(MixerModel::Status::lost, m->info());
    QApplication::processEvents();
    EXPECT_FALSE(t->applyButton()->isEnabled());
}

// Follows a send from the button through the confirmation to the link. Nothing may go out before
// the box is accepted, and the tab then returns to following.
TEST_F(NetTabTest, ConfirmedApplySendsOnlyChangesThenUpdnet)
{
    L10n::setLanguage(AppLanguage::korean);
    struct Case {
        Net net;
        NetDraft console;
        std::function<void(NetDraft&)> change;
        QStringList sent; // the link's calls, in order
        int updnet;
    };
    const QString maskOctet2 = Net::lan.ip(XR18Prefs::IPField::mask, 2);
    const Case cases[] = {
        { Net::wlan, netDraft(3, "Home", "12345678", 1, 1, lanIP), [](NetDraft& d) { d.ssid = "Studio"; },
          { "set /-prefs/is/ssid", "set /-action/updnet" }, 2 },
        { Net::ap, netDraft(3, "Desk", "12345678", 6, 1), [](NetDraft& d) { d.security = 0; },
          { "set /-prefs/ap/security", "set /-action/updnet" }, 3 },
        // Four octets in the list; only the one that differs goes out.
        { Net::lan, netDraft(0, "", "", 1, 2, lanIP), [](NetDraft& d) { d.ip[1] = "255.255.0.0"; },
          { "set " + maskOctet2, "set /-action/updnet" }, 1 },
        // Typed while STATIC, then back to DHCP: nothing but the command.
        { Net::wlan, netDraft(3, "Home", "12345678", 1, 1, lanIP),
          [](NetDraft& d) { d.mode = 0; d.ip[0] = "192.168.1.77"; d.mode = 1; }, { "set /-action/updnet" }, 2 },
    };
    for (const Case& c : cases) {
        // A new model for every case. The previous tab was local to the loop body and is already
        // gone by then.
        build();
        hearBlock(c.net, c.console);
        auto t = tab(c.net);
        NetDraft d = t->draft();
        c.change(d);
        t->edit(d);
        rec = RecordingLinkPort::Record {};
        t->applyButton()->click();
        // The click returns with the box still open: it is window-modal and does not block, so the
        // test can read it and press its buttons.
        QMessageBox* box = t->confirmation();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), L10n::text(QStringLiteral("믹서 {0}을(를) 바꿀까요?"), NetTab::blockTitle(c.net)));
        // Worked out before the confirming click, while the model still holds the old values. With
        // nothing to change the loop is empty, yet the command is still sent.
        for (const QString& line : NetSettings::changes(NetSettings::diff(c.net, d, NetSettings::current(*m, c.net))))
            EXPECT_TRUE(box->informativeText().contains(line));
        box->findChild<QPushButton*>(QStringLiteral("net-confirm-apply"))->click();
        QApplication::processEvents();
        EXPECT_EQ(rec.calls, c.sent);
        ASSERT_FALSE(rec.sets.empty());
        // The argument tells the console which block to take up: 1 for LAN, 2 for WLAN, 3 for AP.
        EXPECT_EQ(rec.sets.back().second, OSC::Arg::i(c.updnet));
        EXPECT_FALSE(t->edited());
        EXPECT_TRUE(t->sent());
        EXPECT_EQ(t->barState(), L10n::text(QStringLiteral("믹서 값 그대로")));
        // The account of what was sent stays in the bar while the state goes back to plain
        // following.
        EXPECT_TRUE(t->barLines().contains(*t->sent()));
    }
    // "취소" sends nothing.
    build();
    hearBlock(Net::lan, netDraft(0, "", "", 1, 2, lanIP));
    auto t = tab(Net::lan);
    NetDraft d = t->draft();
    d.mode = 1;
    t->edit(d);
    rec = RecordingLinkPort::Record {};
    t->applyButton()->click();
    ASSERT_TRUE(t->confirmation());
    t->confirmation()->findChild<QPushButton*>(QStringLiteral("net-confirm-cancel"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(rec.calls.isEmpty());
    // Cancelling keeps the draft, so the user can go on editing where they were.
    EXPECT_TRUE(t->edited());
}

// ---- the scan list -------------------------------------------------------------

TEST_F(NetTabTest, ScanRowsFillTheDraftAndHighlight)
{
    hearBlock(Net::wlan, netDraft(3, "", "12345678", 1, 1, lanIP));
    hear(XR18Prefs::networksCount(), OSC::Arg::i(3));
    const char* names[] = { "Home", "", "Studio" };
    const int strengths[] = { 40, 80, 95 };
    // Any flag other than 0 shows the network as locked, so 1 and 7 count alike.
    const int flags[] = { 0, 1, 7 };
    for (int k = 0; k < 3; ++k) {
        // The console numbers networks from 1, the list its rows from 0.
        hear(XR18Prefs::network(k + 1, "ssid"), OSC::Arg::s(QString::fromUtf8(names[k])));
        hear(XR18Prefs::network(k + 1, "strength"), OSC::Arg::i(strengths[k]));
        hear(XR18Prefs::network(k + 1, "flags"), OSC::Arg::i(flags[k]));
    }
    auto t = tab(Net::wlan);
    auto* list = qobject_cast<NetScanList*>(t->scanList());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rowNames(), (QStringList { "Home", L10n::text(QStringLiteral("대기")), "Studio" }));
    EXPECT_FALSE(list->locked(0));
    EXPECT_TRUE(list->locked(1));
    EXPECT_TRUE(list->locked(2));
    // The empty draft name highlights no row, not even the empty one.
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(list->highlighted(k));
    // A row whose name is empty shows the waiting text, and that text must not end up in the draft
    // as a name.
    QTest::mouseClick(list->row(1), Qt::LeftButton);
    EXPECT_TRUE(t->draft().ssid.isEmpty());
    QTest::mouseClick(list->row(0), Qt::LeftButton);
    EXPECT_EQ(t->draft().ssid, QStringLiteral("Home"));
    EXPECT_EQ(t->ssidField()->text(), QStringLiteral("Home"));
    EXPECT_TRUE(t->edited());
    EXPECT_TRUE(list->highlighted(0));

    struct Fill {
        int strength;
        double fill;
    };
    // The bar is strength / 80, held between 0 and 1: 40 gives 0.5, 95 stops at 1 and -5 at 0.
    for (const Fill& f : { Fill { 40, 0.5 }, Fill { 80, 1.0 }, Fill { 95, 1.0 }, Fill { 0, 0.0 }, Fill { -5, 0.0 } })
        EXPECT_DOUBLE_EQ(NetScanList::fill(f.strength), f.fill) << f.strength;

    // Fourteen networks show ten rows; none or a negative count shows the text.
    struct Count {
        OSC::Arg count;
        int rows;
    };
    // The rows follow the reported count, capped at ten, not the names received: only three were
    // heard, yet 14 gives ten rows. A count of the wrong kind reads as 0.
    for (const Count& c : { Count { OSC::Arg::i(14), 10 }, Count { OSC::Arg::i(0), 0 }, Count { OSC::Arg::i(-2), 0 },
                            Count { OSC::Arg::s("x"), 0 } }) {
        hear(XR18Prefs::networksCount(), c.count);
        QApplication::processEvents();
        EXPECT_EQ(list->rowNames().size(), c.rows);
        EXPECT_EQ(list->emptyText()->isVisible(), c.rows == 0);
    }
}

// The scan is one write followed by three timed reads, because the console gathers its results
// over some seconds.
TEST_F(NetTabTest, ScanWritesOnceAndReadsAtOneAndAHalfThreeAndFive)
{
    auto t = tab(Net::wlan);
    auto* list = qobject_cast<NetScanList*>(t->scanList());
    ASSERT_TRUE(list);
    // Coming on screen read the results once.
    ASSERT_EQ(rec.asks.size(), 1u);
    EXPECT_EQ(rec.asks[0], XR18Prefs::networkAddresses());
    rec = RecordingLinkPort::Record {};
    list->scanButton()->click();
    EXPECT_EQ(rec.calls, QStringList { "set /-action/wlanscan" });
    EXPECT_EQ(rec.sets[0].second, OSC::Arg::i(1));
    EXPECT_EQ(list->scanButton()->text(), L10n::text(QStringLiteral("찾는 중…")));
    struct Step {
        double dt;
        size_t asks;
        bool busy;
    };
    // Steps of binary fractions, so the clock lands on the due times exactly.
    const Step steps[] = { { 1.25, 0, true }, { 0.25, 1, true }, { 1.25, 1, true }, { 0.25, 2, false }, { 1.75, 2, false },
                           { 0.25, 3, false } };
    // The clock stands at 1.25, 1.5, 2.75, 3, 4.75 and 5 seconds. Reads fall at 1.5, 3 and 5, and
    // none just before. The button frees itself with the second read, so the third comes while a
    // new scan could already be started.
    for (const Step& s : steps) {
        timer.advance(s.dt);
        EXPECT_EQ(rec.asks.size(), s.asks) << clock.now();
        EXPECT_EQ(list->scanButton()->text() == L10n::text(QStringLiteral("찾는 중…")), s.busy) << clock.now();
    }
    // The reads outlive the tab.
    list->scanButton()->click();
    // Destroyed right after the click, with three reads still due. They must not touch the tab,
    // yet still run: 3 + 3 = 6 asks after five more seconds.
    t.reset();
    timer.advance(5);
    EXPECT_EQ(rec.asks.size(), 6u);
}

// The connection is lost before the tab exists, so this covers the state it opens in, not a change
// it sees.
TEST_F(NetTabTest, ScanShutWhileNotConnected)
{
    m->handleStatus(MixerModel::Status::lost, m->info());
    auto t = tab(Net::wlan);
    auto* list = qobject_cast<NetScanList*>(t->scanList());
    EXPECT_FALSE(list->scanButton()->isEnabled());
    EXPECT_EQ(list->emptyText()->text(), L10n::text(QStringLiteral("연결 뒤 사용")));
    // Called directly, past the disabled button: scan() has to check the connection itself.
    list->scan();
    EXPECT_TRUE(rec.sets.empty());
}

} // namespace
