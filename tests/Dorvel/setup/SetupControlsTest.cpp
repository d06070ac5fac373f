// The Setup tabs' controls on a connected XR18 over a recording link, and
// the network tab's tab names and drafts.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "l10n/L10n.h"
#include "setup/NetDraft.h"
#include "setup/NetTab.h"
#include "setup/PrefAsk.h"
#include "setup/PrefChoice.h"
#include "setup/PrefMenu.h"
#include "setup/PrefToggle.h"
#include "setup/SetupField.h"
#include "setup/SetupTab.h"

#include <QFontMetricsF>
#include <QLabel>

namespace {

using namespace ControlEvents;

// Fixture for the preference controls over the recording link. A test lets the model hear a
// console value, settles, works the control, then looks at rec.sets, where writes to the console
// are recorded. Checking the record and not the display tells a control that only changed its look
// from one that really wrote.
class SetupControls : public ControlFixture {
protected:
    // Later matches overwrite earlier ones, so the result is the newest write to the address.
    // Nullopt means no write at all; -99 means there was one whose argument does not read as an
    // integer, so the two failures look different in the output.
    std::optional<int> lastInt(const QString& address) const
    {
        std::optional<int> out;
        for (const auto& s : rec.sets) {
            if (s.first == address)
                out = int(s.second.asInt().value_or(-99));
        }
        return out;
    }
};

// Unheard, the toggle is disabled and dark. A heard 2 counts as lit, and a press then writes 0, so
// the press writes the opposite of the lit state and not a step from the raw value.
TEST_F(SetupControls, PrefToggleWaitsThenFlips)
{
    struct Case {
        // Nullopt: the console never reported a value, so hear() is skipped.
        std::optional<int> heard;
        bool enabled;
        bool lit;
        std::optional<int> written; // by a press
    };
    const Case cases[] = {
        { std::nullopt, false, false, std::nullopt },
        { 0, true, false, 1 },
        { 2, true, true, 0 },
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new address per case keeps a value heard or written in one round out of the next.
        const QString a = QStringLiteral("/-prefs/test%1").arg(++n);
        PrefToggle toggle(*m, QStringLiteral("Link"), a, LitKey::amber);
        if (c.heard)
            hear(a, OSC::Arg::i(*c.heard));
        settle();
        EXPECT_EQ(toggle.isEnabled(), c.enabled) << n;
        EXPECT_EQ(toggle.isOn(), c.lit) << n;
        EXPECT_EQ(toggle.accessibleDescription(), L10n::text(c.lit ? QStringLiteral("켜짐") : QStringLiteral("꺼짐")));
        // In the first case the toggle is still disabled, so this click must leave no record.
        toggle.click();
        EXPECT_EQ(lastInt(a), c.written) << n;
    }
    // Compact up to 11 points only.
    EXPECT_TRUE(PrefToggle(*m, "A", "/-prefs/a", LitKey::red, 24, 11).compact());
    // The limit includes 11 itself: 10.5 and 11 give the compact form, 11.5 does not.
    EXPECT_TRUE(PrefToggle(*m, "A", "/-prefs/a", LitKey::red, 24, 10.5).compact());
    EXPECT_FALSE(PrefToggle(*m, "A", "/-prefs/a", LitKey::red, 26, 11.5).compact());
}

TEST_F(SetupControls, PrefChoiceFollowsTheConsoleAndSkipsTheSameSegment)
{
    const QString a = QStringLiteral("/-prefs/clockmode");
    PrefChoice choice(*m, a, { "A", "B", "C" });
    // Index 0 is also what an unread choice reports, so only isEnabled() tells it from a real 0.
    // That is why the value heard below is 1.
    EXPECT_EQ(choice.selected(), 0);
    EXPECT_FALSE(choice.isEnabled());
    hear(a, OSC::Arg::i(1));
    settle();
    EXPECT_EQ(choice.selected(), 1);
    EXPECT_TRUE(choice.isEnabled());
    choice.click(1);
    // Segment 1 is already selected, and nothing else writes this address, so the record must hold
    // no entry for it.
    EXPECT_FALSE(lastInt(a));
    choice.click(2);
    EXPECT_EQ(lastInt(a), 2);
}

// The clock rate asks first: nothing is written until "바꾸기"; "취소"
// leaves the console's value and the display as they were.
TEST_F(SetupControls, ConfirmedChoiceWritesOnlyOnChange)
{
    // Heard before any choice exists: the model keeps the value, and the PrefChoice built in the
    // loop starts from it.
    const QString a = QStringLiteral("/-prefs/clockrate");
    const QStringList rates = { "44.1k", "48k" };
    hear(a, OSC::Arg::i(0));
    struct Case {
        bool change;
        std::optional<int> written;
    };
    // The refusing case goes first because it leaves the console's 0 in place. After the accepted
    // case the selection is 1, and a click on 0 would then ask a question.
    for (const Case c : { Case { false, std::nullopt }, Case { true, 1 } }) {
        rec.sets.clear();
        QStringList asked;
        // The question function answers at once, in place of a dialog. ask is declared before
        // choice because the choice's callback refers to it, and locals are destroyed in reverse
        // order.
        PrefAsk ask(*m, [&](const QString& q) {
            asked << q;
            EXPECT_FALSE(lastInt(a)); // nothing written while the question is open
            return c.change;
        });
        // With a callback the choice hands over the clicked index and leaves the write to ask:
        // click(1) leads to request(a, 1, ...), then the question, and 1 is written only if it
        // returns true.
        PrefChoice choice(*m, a, rates, [&](int i) {
            ask.request(a, i, L10n::text(QStringLiteral("샘플레이트를 {0}로 바꿀까요?"), rates[i]));
        });
        settle();
        choice.click(0);
        EXPECT_TRUE(asked.isEmpty());
        choice.click(1);
        EXPECT_EQ(asked.size(), 1);
        EXPECT_EQ(lastInt(a), c.written);
        EXPECT_FALSE(ask.pending());
        EXPECT_EQ(choice.selected(), c.change ? 1 : 0); // the cell shows what was written
    }
}

// open() gives null while the value is unread, and again once the link is lost, even though a
// value was heard in between.
TEST_F(SetupControls, PrefMenuReadsUntilTheValueArrives)
{
    const QString a = QStringLiteral("/-prefs/usbifcmode");
    PrefMenu menu(*m, a, { "A", "B", "C" }, 140);
    menu.resize(menu.sizeHint());
    EXPECT_EQ(menu.selectedTitle(), L10n::text(QStringLiteral("읽는 중…")));
    EXPECT_EQ(menu.open(), nullptr);
    hear(a, OSC::Arg::i(2));
    settle();
    EXPECT_EQ(menu.selectedTitle(), QStringLiteral("C"));
    QMenu* open = menu.open();
    // Asserted, since the next step dereferences the menu.
    ASSERT_NE(open, nullptr);
    // The entry's position is the value written: the first entry writes 0.
    open->actions().at(0)->trigger();
    EXPECT_EQ(lastInt(a), 0);
    open->close();
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    settle();
    EXPECT_EQ(menu.open(), nullptr);
}

// The second constructor argument turns on the mono font, the third hides the text.
TEST(SetupFieldTest, SecureHidesAndMonoKeepsDigitsEven)
{
    SetupField secret(QStringLiteral("KEY"), false, true);
    secret.setText(QStringLiteral("hunter2"));
    EXPECT_NE(secret.displayText(), secret.text());
    // Stricter than the inequality above, which a partly masked text would also pass.
    EXPECT_FALSE(secret.displayText().contains(QLatin1Char('h')));
    SetupField mono(QStringLiteral("IP"), true);
    const QFontMetricsF fm(mono.font());
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("1111")), fm.horizontalAdvance(QStringLiteral("8888")));
    EXPECT_EQ(mono.height(), SetupField::fieldHeight);
}

// Raw values match by exact spelling, case included: "Audio/Midi" is a tab and "Audio/MIDI" is
// none. Text from outside, such as DORVEL_SETUP_TAB, has to use these spellings.
TEST(SetupTabs, RawValuesRoundTripExactly)
{
    for (SetupTab tab : SetupTabs::allCases())
        EXPECT_EQ(SetupTabs::fromRaw(SetupTabs::rawValue(tab)), tab);
    EXPECT_EQ(SetupTabs::fromRaw(QStringLiteral("GUI Prefs")), SetupTab::gui);
    EXPECT_EQ(SetupTabs::fromRaw(QStringLiteral("Audio/Midi")), SetupTab::audio);
    for (const char* bad : { "gui", "", "audio", "Audio/MIDI", "X-touch" })
        EXPECT_FALSE(SetupTabs::fromRaw(QString::fromLatin1(bad))) << bad;
}

TEST(NetDraftTest, EqualOnlyWhenEveryFieldIs)
{
    const NetDraft base { 3, "Stage", "key", 6, 0, { "192.168.0.50", "255.255.255.0", "192.168.0.1" } };
    EXPECT_EQ(base, base);
    NetDraft swapped = base;
    // The same three strings in another order must differ, so the addresses are compared by
    // position.
    std::swap(swapped.ip[0], swapped.ip[2]);
    EXPECT_NE(swapped, base);
    NetDraft keyed = base;
    keyed.key = "Key";
    EXPECT_NE(keyed, base);
    NetDraft moded = base;
    moded.mode = 1;
    EXPECT_NE(moded, base);
}

// The number ending each tooltip is the updnet value of that network: 3 for ap, 2 for wlan, 1 for
// lan. The Wi-Fi send in SetupSheetSimTest waits for the same 2.
TEST(NetTabHelp, WarningAndTooltipFollowTheBlock)
{
    struct Case {
        XR18Prefs::Net net;
        const char* warningStart;
        const char* tipEnd;
    };
    const Case cases[] = {
        { XR18Prefs::Net::ap, "AP 설정을", "updnet 3" },
        { XR18Prefs::Net::wlan, "LAN 주소를", "updnet 2" },
        { XR18Prefs::Net::lan, "LAN 주소를", "updnet 1" },
    };
    // The expected beginnings are Korean, so the language is set here and not taken from whichever
    // test ran before.
    L10n::setLanguage(AppLanguage::korean);
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> card(NetTab::helpCard(c.net));
        auto* warning = card->findChild<QLabel*>(QStringLiteral("NetTabHelpWarning"));
        auto* sending = card->findChild<QLabel*>(QStringLiteral("NetTabHelpSending"));
        ASSERT_TRUE(warning && sending);
        EXPECT_TRUE(warning->text().startsWith(QString::fromUtf8(c.warningStart))) << warning->text().toStdString();
        EXPECT_TRUE(sending->toolTip().endsWith(QString::fromUtf8(c.tipEnd))) << sending->toolTip().toStdString();
    }
}

// The flag says whether the console's value is known. Without it the whole row is disabled, and
// the label keeps its width of 110.
TEST(NetTabField, UnknownRowIsFaintAndShut)
{
    std::unique_ptr<QWidget> known(NetTab::field(QStringLiteral("SSID"), true, new SetupField(QString())));
    std::unique_ptr<QWidget> unknown(NetTab::field(QStringLiteral("SSID"), false, new SetupField(QString())));
    EXPECT_TRUE(known->isEnabled());
    EXPECT_FALSE(unknown->isEnabled());
    EXPECT_EQ(unknown->findChild<QLabel*>()->width(), 110);
}

} // namespace
