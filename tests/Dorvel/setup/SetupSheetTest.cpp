// The Setup sheet's frame and its connection tab over a recording link: the
// first tab, the tab lists and titles, the reads each showing asks for, and
// the connection tab's buttons, texts, list and rename.
#include "Dorvel/controls/ControlFixture.h"
#include "ScopedEnv.h"

#include "console/MixerProfile.h"
#include "controls/shared/DorSegment.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "setup/NetTab.h"
#include "setup/SetupConnectionTab.h"
#include "setup/SetupField.h"
#include "setup/SetupMixerList.h"
#include "setup/SetupSheet.h"
#include "x32/X32Tools.h"
#include "xair/SoloConfig.h"
#include "xair/XR18Prefs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using Status = MixerModel::Status;

// Types text key by key as a keyboard would, Hangul included.
void typeInto(QWidget* field, const QString& text)
{
    // One event per UTF-16 unit, which is a whole character for the Latin and Hangul typed here.
    // The key code is 0, so the field has to take the character from the event's text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Clears the harness's choice whatever a test left in it.
struct CaptureReset {
    // For tests without a fixture, which have no TearDown(). As a destructor it also runs when an
    // assertion leaves the test early.
    ~CaptureReset() { SetupSheet::captureTab().reset(); }
};

// Fixture for the sheet over the recording link: rec holds what was asked, written and called, and
// a test plays the console by handing statuses and values to the model. The capture tab and the
// language are shared by the whole program, so TearDown() puts them back for the next test.
class SetupSheetTest : public ControlFixture {
protected:
    void TearDown() override
    {
        SetupSheet::captureTab().reset();
        L10n::setLanguage(AppLanguage::korean);
    }
    // Gives the model a status and an identity directly, with no console answering.
    void identify(const MixerInfo& info, Status status = Status::connected)
    {
        m->handleStatus(status, info);
    }
};

// firstTab() returns a pair: the tab of the bar, and the sub-tab of the connection tab. A network
// tab such as "WLAN" gives connection plus wlan, and audio opens the mixer tab. A text that
// matches no raw value, such as "audio/midi" in small letters, falls back to connection for both.
TEST(SetupSheetFirstTab, CaptureThenVariableThenConnection)
{
    CaptureReset reset;
    struct Case {
        std::optional<SetupTab> capture;
        // Nullopt leaves the variable unset, which is tested apart from setting it to an empty
        // text; both lead to the connection tab.
        std::optional<QByteArray> env;
        SetupTab tab;
        // Stays at connection unless a network tab was asked for.
        SetupTab sub;
    };
    const Case cases[] = {
        { SetupTab::wlan, std::nullopt, SetupTab::connection, SetupTab::wlan },
        { std::nullopt, QByteArray("Audio/Midi"), SetupTab::mixer, SetupTab::connection },
        { std::nullopt, QByteArray("audio/midi"), SetupTab::connection, SetupTab::connection },
        { std::nullopt, QByteArray(""), SetupTab::connection, SetupTab::connection },
        { std::nullopt, std::nullopt, SetupTab::connection, SetupTab::connection },
        { std::nullopt, QByteArray("LAN"), SetupTab::connection, SetupTab::lan },
        { std::nullopt, QByteArray("X-Touch"), SetupTab::xtouch, SetupTab::connection },
        // The harness's choice wins; the variable is not read.
        { SetupTab::gui, QByteArray("Mixer"), SetupTab::gui, SetupTab::connection },
        { SetupTab::audio, QByteArray("WLAN"), SetupTab::mixer, SetupTab::connection },
    };
    for (const Case& c : cases) {
        // Lives for one round only, so each case starts with its own variable.
        ScopedEnv env("DORVEL_SETUP_TAB", c.env);
        SetupSheet::captureTab() = c.capture;
        const auto [tab, sub] = SetupSheet::firstTab();
        EXPECT_EQ(tab, c.tab) << (c.env ? c.env->constData() : "(unset)");
        EXPECT_EQ(sub, c.sub) << (c.env ? c.env->constData() : "(unset)");
    }
}

// The XR18 list has nine tabs; the X32 list is the same without ap, wlan and lan. Audio is in
// neither, since asking for it opens the mixer tab.
TEST(SetupTabLists, CaptureTabsPerFamilyAndTitlesPerLanguage)
{
    using T = SetupTab;
    EXPECT_EQ(SetupTabs::captureTabs(MixerProfile::xr18()),
              (QList<T> { T::connection, T::ap, T::wlan, T::lan, T::mixer, T::monitor, T::gui, T::xtouch, T::workspace }));
    EXPECT_EQ(SetupTabs::captureTabs(MixerProfile::x32()),
              (QList<T> { T::connection, T::mixer, T::monitor, T::gui, T::xtouch, T::workspace }));
    EXPECT_EQ(SetupTabs::connectionTabs(MixerProfile::x32()), QList<T> { T::connection });

    struct Case {
        SetupTab tab;
        const char* korean;
        // Null where the English wording is left open: the test then asks only that the title
        // differs from the Korean one.
        const char* english;
    };
    const Case cases[] = {
        { T::connection, "연결", "Connection" },
        { T::wlan, "Wi-Fi", "Wi-Fi" },
        { T::xtouch, "X-Touch", "X-Touch" },
        { T::mixer, "믹서", nullptr },
        { T::workspace, "작업 공간", nullptr },
    };
    for (const Case& c : cases) {
        L10n::setLanguage(AppLanguage::korean);
        EXPECT_EQ(SetupTabs::title(c.tab), QString::fromUtf8(c.korean));
        L10n::setLanguage(AppLanguage::english);
        if (c.english) {
            EXPECT_EQ(SetupTabs::title(c.tab), QString::fromUtf8(c.english));
        } else {
            EXPECT_NE(SetupTabs::title(c.tab), QString::fromUtf8(c.korean)) << c.korean;
        }
    }
    // There is no fixture here to put the language back, and later tests compare Korean texts.
    L10n::setLanguage(AppLanguage::korean);
}

TEST_F(SetupSheetTest, OpensOnTheChosenSubTabPerFamily)
{
    struct Case {
        const char* model;
        SetupTab capture;
        const char* pageMark;
        const char* connectionMark; // none: not the connection tab
        bool segment;
        bool netTab;
    };
    const Case cases[] = {
        { "XR18", SetupTab::wlan, "setup-page:Connection", "setup-connection:WLAN", true, true },
        { "XR18", SetupTab::connection, "setup-page:Connection", "setup-connection:Connection", true, false },
        // X32 consoles have no network tabs: the connection tab, no segment.
        { "X32", SetupTab::wlan, "setup-page:Connection", "setup-connection:Connection", false, false },
        { "X32", SetupTab::audio, "setup-page:Mixer", nullptr, false, false },
    };
    for (const Case& c : cases) {
        // The family must be in place before the sheet is built, because the sheet lays out its
        // tabs for the model it is given.
        build(QString::fromLatin1(c.model));
        SetupSheet::captureTab() = c.capture;
        SetupSheet sheet(*m, {});
        sheet.show();
        QApplication::processEvents();
        EXPECT_TRUE(TestMark::find(&sheet, QString::fromLatin1(c.pageMark))) << c.model << c.pageMark;
        if (c.connectionMark) {
            EXPECT_TRUE(TestMark::find(&sheet, QString::fromLatin1(c.connectionMark))) << c.connectionMark;
        }
        // connectionSegment() is null both on X32 and outside the connection tab, so callers have
        // to check it before use.
        EXPECT_EQ(sheet.connectionSegment() != nullptr, c.segment) << c.model;
        EXPECT_EQ(qobject_cast<NetTab*>(sheet.content()) != nullptr, c.netTab) << c.model;
        if (c.segment) {
            // The segment's index is the place in connectionTabs(): connection, ap, wlan, lan on
            // an XR18, so wlan is 2.
            EXPECT_EQ(sheet.connectionSegment()->selected(), int(SetupTabs::connectionTabs(m->profile())
                                                                     .indexOf(c.capture)));
        }
    }
    // On X32 the mixer tab carries its device mark, the monitor its scroll mark.
    build(QStringLiteral("X32"));
    SetupSheet::captureTab() = SetupTab::mixer;
    SetupSheet x32(*m, {});
    x32.show();
    EXPECT_TRUE(TestMark::find(&x32, QStringLiteral("setup-device:X32")));
    // Goes through the tab button, so this also covers a page built after the sheet was opened and
    // not only the first one.
    x32.tabButton(SetupTab::monitor)->click();
    QApplication::processEvents();
    EXPECT_TRUE(TestMark::find(&x32, QStringLiteral("setup-monitor-x32-content")));
    EXPECT_TRUE(TestMark::find(&x32, QStringLiteral("setup-page:Monitor")));
}

TEST_F(SetupSheetTest, SegmentAndTabBarSwitchAndStartAfresh)
{
    SetupSheet::captureTab() = SetupTab::connection;
    SetupSheet sheet(*m, {});
    sheet.show();
    QApplication::processEvents();
    ASSERT_TRUE(sheet.connectionSegment());
    // Segment 3 is the LAN tab, the last of the four connection tabs.
    sheet.connectionSegment()->click(3);
    QApplication::processEvents();
    auto* lan = qobject_cast<NetTab*>(sheet.content());
    ASSERT_TRUE(lan);
    EXPECT_EQ(lan->net(), XR18Prefs::Net::lan);
    EXPECT_TRUE(TestMark::find(&sheet, QStringLiteral("setup-connection:LAN")));
    // The tab bar leaves the sub-tab alone; coming back shows it again.
    sheet.tabButton(SetupTab::gui)->click();
    QApplication::processEvents();
    EXPECT_EQ(sheet.tab(), SetupTab::gui);
    EXPECT_TRUE(TestMark::find(&sheet, QStringLiteral("setup-page:GUI Prefs")));
    sheet.tabButton(SetupTab::connection)->click();
    QApplication::processEvents();
    // The chosen sub-tab is kept by the sheet and not by the page, so it survives the visit to
    // another tab.
    EXPECT_EQ(sheet.connectionTab(), SetupTab::lan);
    EXPECT_NE(sheet.content(), lan);
}

// The whole address list goes out as a single ask. Hiding and showing the same sheet asks again,
// so values changed at the console meanwhile are picked up.
TEST_F(SetupSheetTest, EachShowingAsksOnceForSetupAddresses)
{
    struct Case {
        const char* model;
        QStringList want;
    };
    const Case cases[] = {
        { "XR18", XR18Prefs::setupAddresses() + SoloConfig::addresses() },
        { "X32", X32::toolAddresses() },
    };
    for (const Case& c : cases) {
        build(QString::fromLatin1(c.model));
        SetupSheet::captureTab() = SetupTab::gui;
        SetupSheet sheet(*m, {});
        sheet.show();
        QApplication::processEvents();
        // One ask is expected in the second round too, although the first round ended with two:
        // build() starts with an empty record. Asserted because the next line takes the first
        // entry.
        ASSERT_EQ(rec.asks.size(), 1u) << c.model;
        EXPECT_EQ(rec.asks[0], c.want);
        sheet.hide();
        sheet.show();
        QApplication::processEvents();
        EXPECT_EQ(rec.asks.size(), 2u) << c.model;
    }
}

TEST_F(SetupSheetTest, HeaderNamesTheConsoleOnlyWhenIdentified)
{
    {
        // The inner block destroys this sheet before build() sets up another console; the sheet
        // works on the model it was given.
        SetupSheet sheet(*m, {});
        // The identity arrives after the sheet was built, so the header has to follow the model
        // and not just read it once.
        identify(MixerInfo { "192.168.1.20", 10024, "Band", "XR18", "1.22" });
        QApplication::processEvents();
        EXPECT_EQ(sheet.subtitle()->text(), L10n::text(QStringLiteral("{0} · {1} · 펌웨어 {2} · {3}"), "Band",
                                                       "XR18", "1.22", "192.168.1.20"));
    }
    // With false the console is left unidentified, and the subtitle must be empty and not show a
    // line with gaps.
    build(QStringLiteral("XR18"), false);
    SetupSheet bare(*m, {});
    EXPECT_TRUE(bare.subtitle()->text().isEmpty());
}

TEST_F(SetupSheetTest, SlotsFillTheirTabsAndEmptyOnesStandIn)
{
    SetupSheet::Tabs tabs;
    // A slot is a function that makes the page. It gets the parent to build the widget under, so
    // Qt deletes the page along with that parent.
    tabs.gui = [](MixerModel&, QWidget* parent) -> QWidget* {
        auto* w = new QLabel(QStringLiteral("screen prefs"), parent);
        w->setObjectName(QStringLiteral("gui-slot"));
        return w;
    };
    SetupSheet::captureTab() = SetupTab::gui;
    SetupSheet sheet(*m, tabs);
    // content() is the very widget the slot returned, and it is there before the sheet is shown.
    EXPECT_EQ(sheet.content()->objectName(), QStringLiteral("gui-slot"));
    sheet.tabButton(SetupTab::xtouch)->click();
    QApplication::processEvents();
    auto* standIn = qobject_cast<QLabel*>(sheet.content());
    ASSERT_TRUE(standIn);
    // A tab whose slot is empty shows a label with the name of the page that belongs there, so the
    // sheet can be opened with no slots filled.
    EXPECT_EQ(standIn->text(), QStringLiteral("XTouchSetupTab"));
}

// ---- the connection tab ------------------------------------------------------

class ConnectionTabTest : public SetupSheetTest {
protected:
    // Makes the tab and shows it, which already fills in the host and starts a sweep. The
    // computer's addresses come from a function passed in, so results do not depend on the machine
    // running the test. The lambda copies ips because the tab keeps it after this call returns.
    std::unique_ptr<SetupConnectionTab> tab(std::vector<UDPSocket::AddressMask> ips = {})
    {
        auto t = std::make_unique<SetupConnectionTab>(*m, [ips] { return ips; });
        t->show();
        QApplication::processEvents();
        return t;
    }
};

// The connect button takes its target from the picked row or the address field. With an empty
// field and no pick it is disabled; once a row is picked, the pick wins over text entered later.
TEST_F(ConnectionTabTest, ConnectTargetAndButtonState)
{
    build(QStringLiteral("XR18"), false);
    m->recordFound(MixerInfo { "10.0.0.7", 10024, "Stage", "XR18", "1.18" });
    auto t = tab();
    // Emptied first, because showing the tab may have put the model's host into the field.
    t->addressField()->clear();
    QApplication::processEvents();
    EXPECT_EQ(t->connectButton()->text(), L10n::text(QStringLiteral("연결")));
    EXPECT_FALSE(t->connectButton()->isEnabled());
    QTest::keyClicks(t->addressField(), QStringLiteral("1"));
    // One character is enough, though "1" is no address: the button looks only at whether there is
    // a target, not at its form.
    EXPECT_TRUE(t->connectButton()->isEnabled());
    // Showing the tab swept again: the list is empty until consoles answer.
    m->recordFound(MixerInfo { "10.0.0.7", 10024, "Stage", "XR18", "1.18" });
    QApplication::processEvents();
    QTest::mouseClick(t->mixerList()->row(0), Qt::LeftButton);
    // A click on a row copies its endpoint, port included, into the field.
    EXPECT_EQ(t->addressField()->text(), QStringLiteral("10.0.0.7:10024"));
    t->addressField()->setText(QStringLiteral("192.168.0.99"));
    EXPECT_EQ(t->connectTarget(), QStringLiteral("10.0.0.7:10024"));
    t->connectButton()->click();
    // Both ends are checked: the model took the host, and the link was told to connect to it.
    EXPECT_EQ(m->host(), QStringLiteral("10.0.0.7:10024"));
    EXPECT_TRUE(rec.calls.contains(QStringLiteral("connect 10.0.0.7:10024")));
    // Once the model leaves off the button disconnects.
    m->handleStatus(Status::connecting, std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(t->connectButton()->text(), L10n::text(QStringLiteral("연결 해제")));
    EXPECT_TRUE(t->connectButton()->isEnabled());
}

TEST_F(ConnectionTabTest, BadAddressShowsTheNoteAndDoubleClickLeavesIt)
{
    build(QStringLiteral("XR18"), false);
    auto t = tab();
    struct Case {
        const char* text;
        bool bad;
    };
    // Blanks around an address are ignored and the port may be left out, but a colon with nothing
    // after it is refused. Ports 0, 8080 and 99999 are refused, 10023 is accepted, and 50123 is
    // accepted on 127.0.0.1. A number above 255, a host name and an empty text are refused as
    // well.
    const Case cases[] = {
        { "192.168.0.50", false },          { "  192.168.0.50 ", false },   { "192.168.0.50:10023", false },
        { "192.168.0.50:", true },          { "192.168.0.50:8080", true },  { "192.168.0.50:0", true },
        { "192.168.0.50:99999", true },     { "192.168.0.256", true },      { "mixer.local", true },
        { "1.2.3.4:10024:1", true },        { "", true },                   { "127.0.0.1:50123", false },
    };
    for (const Case& c : cases) {
        // An accepted address starts a connection, so each case is put back to off and tried from
        // the same state.
        m->handleStatus(Status::off, std::nullopt);
        t->addressField()->setText(QString::fromUtf8(c.text));
        t->directButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(t->bad(), c.bad) << c.text;
        EXPECT_EQ(t->badNote()->isVisible(), c.bad) << c.text;
    }
    // Refused, then a double click on a row: the note stays.
    m->handleStatus(Status::off, std::nullopt);
    t->addressField()->setText(QStringLiteral("nope"));
    // Return in the field does the same as the direct button.
    QTest::keyClick(t->addressField(), Qt::Key_Return);
    // Asserted, because without a note on show the check after the double click would prove
    // nothing.
    ASSERT_TRUE(t->bad());
    m->recordFound(MixerInfo { "10.0.0.7", 10024, "Stage", "XR18", "1.18" });
    QApplication::processEvents();
    QTest::mouseDClick(t->mixerList()->row(0), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(t->badNote()->isVisible());
    // The double click did connect: the host is now the row's endpoint, although the refused text
    // had been entered before it.
    EXPECT_EQ(m->host(), QStringLiteral("10.0.0.7:10024"));
}

TEST_F(ConnectionTabTest, StatusTexts)
{
    auto t = tab();
    struct Case {
        Status status;
        double progress;
        QString text;
    };
    // The text for connecting names the host, so it has to be set before the cases run.
    m->setHost(QStringLiteral("192.168.0.50:10024"));
    // The percentage is cut and not rounded: 0.999 shows 99, and 100 appears only at 1.0, so the
    // text does not claim a finished read too early.
    const Case cases[] = {
        { Status::off, 0, QStringLiteral("searching devices") },
        { Status::connecting, 0, L10n::text(QStringLiteral("연결 중 · {0}"), "192.168.0.50:10024") },
        { Status::syncing, 0.999, L10n::text(QStringLiteral("읽는 중 {0}%"), "99") },
        { Status::syncing, 1.0, L10n::text(QStringLiteral("읽는 중 {0}%"), "100") },
        { Status::connected, 1, QStringLiteral("connected") },
        { Status::lost, 1, L10n::text(QStringLiteral("끊김 · 다시 붙는 중")) },
    };
    for (const Case& c : cases) {
        // The identity is passed along unchanged, so only the status differs from case to case.
        m->handleStatus(c.status, m->info());
        // Progress is reported in each case, but only the syncing texts may show it.
        m->handleSyncProgress(c.progress);
        QApplication::processEvents();
        EXPECT_EQ(t->statusValue()->text(), c.text);
    }
    // English reads the same for the English texts.
    L10n::setLanguage(AppLanguage::english);
    m->handleStatus(Status::connected, m->info());
    QApplication::processEvents();
    EXPECT_EQ(t->statusValue()->text(), QStringLiteral("connected"));
}

TEST_F(ConnectionTabTest, UnansweredRowListsTheFirstThirty)
{
    auto t = tab();
    // With nothing missing the row is hidden, not shown with a zero.
    EXPECT_FALSE(t->missingRow()->isVisible());
    QStringList missing;
    // Channel numbers are padded to two digits: 3 gives /ch/03/mix/fader.
    for (int k = 1; k <= 45; ++k)
        missing << QStringLiteral("/ch/%1/mix/fader").arg(k, 2, 10, QLatin1Char('0'));
    m->handleSyncMissing(missing);
    QApplication::processEvents();
    EXPECT_TRUE(t->missingRow()->isVisible());
    // The count covers all 45, although the tooltip stops after 30.
    EXPECT_EQ(t->missingValue()->text(), L10n::text(QStringLiteral("{0}개"), 45));
    const QString tip = t->missingValue()->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("/ch/30/mix/fader")));
    // Together with the line above this pins the cut: the 30th address is in and the 31st is out.
    EXPECT_FALSE(tip.contains(QStringLiteral("/ch/31/mix/fader")));
}

TEST_F(ConnectionTabTest, RenameKeepsTwentyFourCharactersAndWritesOnce)
{
    auto t = tab();
    // Not before the console reported its name.
    QTest::keyClicks(t->renameField(), QStringLiteral("Band"));
    EXPECT_FALSE(t->renameButton()->isEnabled());
    hear(XR18Prefs::mixerName(), OSC::Arg::s(QStringLiteral("Old")));
    QApplication::processEvents();
    // The console's present name serves as the placeholder, so the field itself holds only what
    // the user typed.
    EXPECT_EQ(t->renameField()->placeholderText(), QStringLiteral("Old"));
    // The text typed before the name arrived was kept, so the button becomes enabled without
    // another key.
    EXPECT_TRUE(t->renameButton()->isEnabled());

    struct Case {
        QString typed;
        QString kept;
    };
    // 24 syllables, which take 72 bytes in UTF-8. They must all fit, so the field's limit counts
    // characters and not bytes.
    const QString hangul = QString::fromUtf8("가나다라마바사아자차카타파하가나다라마바사아자차");
    const Case cases[] = {
        { QStringLiteral("abcdefghijklmnopqrstuvwxyz1234"), QStringLiteral("abcdefghijklmnopqrstuvwx") },
        { hangul, hangul },
        { hangul + QStringLiteral("X"), hangul },
    };
    for (const Case& c : cases) {
        t->renameField()->clear();
        // Typed unit by unit, so the limit is tested as it applies during input: the 25th
        // character is dropped and the earlier ones stay.
        typeInto(t->renameField(), c.typed);
        EXPECT_EQ(t->renameField()->text(), c.kept);
    }
    t->renameButton()->click();
    // All the typing above must not have written anything; the single write comes from the button.
    ASSERT_EQ(writes(XR18Prefs::mixerName()), 1);
    EXPECT_EQ(rec.sets.back().second, OSC::Arg::s(hangul));
    // A sent name is cleared from the field, so a second press has nothing to send again.
    EXPECT_TRUE(t->renameField()->text().isEmpty());
}

// A rename is written as typed, spaces and all, on both families: joiners,
// variation selectors, tag characters and soft hyphens stay; only controls,
// direction controls and breaks are taken out. A name past what a console
// text holds is not offered, and the button says why.
TEST_F(ConnectionTabTest, RenameWritesTheNameAsTypedApartFromWhatCannotStand)
{
    // 24 times 25 bytes makes 600. The name keeps to the limit of 24 characters but not to the 255
    // bytes the tooltip gives, so the two limits are separate checks.
    QString family;
    for (int i = 0; i < 24; ++i)
        family += QStringLiteral("👨\u200D👩\u200D👧\u200D👦"); // 24 characters of 25 bytes
    // Direction controls and the escape character vanish without a trace, while a line break turns
    // into a space so that the words stay apart. The blanks at the start and end of the first name
    // are kept, so nothing may trim the text on its way.
    const struct {
        QString typed;
        QString written; // empty: refused
    } cases[] = {
        { QStringLiteral(" 👩\u200D🎤 Vox "), QStringLiteral(" 👩\u200D🎤 Vox ") },
        { QStringLiteral("🏳\uFE0F\u200D🌈 Pride"), QStringLiteral("🏳\uFE0F\u200D🌈 Pride") },
        { QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F FOH"),
          QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F FOH") },
        { QStringLiteral("Soft\u00ADhyphen Cafe\u0301"), QStringLiteral("Soft\u00ADhyphen Cafe\u0301") },
        { QStringLiteral("무대 \u202EFOH\u202C\x1b 2"), QStringLiteral("무대 FOH 2") },
        { QStringLiteral("Line\nBreak"), QStringLiteral("Line Break") },
        { family, QString() },
    };
    for (const QString& model : { QStringLiteral("XR18"), QStringLiteral("X32") }) {
        SCOPED_TRACE(model.toStdString());
        build(model);
        auto t = tab();
        hear(XR18Prefs::mixerName(), OSC::Arg::s(QStringLiteral("Old")));
        QApplication::processEvents();
        // Counts the writes expected so far for this family. A refused name leaves it unchanged,
        // so a write that slipped through would show in that same case.
        int written = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            t->renameField()->setText(c.typed);
            if (c.written.isEmpty()) {
                EXPECT_FALSE(t->renameButton()->isEnabled());
                EXPECT_EQ(t->renameButton()->toolTip(), "이름이 너무 김: 최대 255바이트, 지금 600바이트");
                // Pressed although disabled, to show that no write comes of it.
                t->renameButton()->click();
                EXPECT_EQ(writes(XR18Prefs::mixerName()), written);
                continue;
            }
            ASSERT_TRUE(t->renameButton()->isEnabled());
            t->renameButton()->click();
            // Exactly one more write per accepted name; the case after it relies on this count.
            ASSERT_EQ(writes(XR18Prefs::mixerName()), ++written);
            EXPECT_EQ(rec.sets.back().second, OSC::Arg::s(c.written));
        }
    }
}

TEST_F(ConnectionTabTest, InitializeNeverAndRereadOnlyWhenConnected)
{
    auto t = tab();
    const std::optional<MixerInfo> info = m->info();
    // Connected comes last on purpose: the tab is left in that state, and the reread button
    // pressed below has to be enabled.
    for (Status s : { Status::off, Status::connecting, Status::syncing, Status::lost, Status::connected }) {
        m->handleStatus(s, info);
        QApplication::processEvents();
        EXPECT_FALSE(t->initializeButton()->isEnabled());
        EXPECT_EQ(t->rereadButton()->isEnabled(), s == Status::connected);
    }
    // Starts a clean record, so the checks below count only what the two buttons cause.
    rec = RecordingLinkPort::Record {};
    // The button was disabled in all five statuses, so a press must not write anything.
    t->initializeButton()->click();
    EXPECT_TRUE(rec.sets.empty());
    const int64_t epoch = m->transferEpoch();
    t->rereadButton()->click();
    // A reread raises the transfer epoch by exactly one and asks the link for one resync. It only
    // reads, so no write may be recorded.
    EXPECT_EQ(m->transferEpoch(), epoch + 1);
    EXPECT_EQ(rec.resyncs, 1);
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(ConnectionTabTest, ListKeepsAnswerOrderAndDotsTheConnectedConsole)
{
    build(QStringLiteral("XR18"), false);
    auto t = tab();
    EXPECT_EQ(t->mixerList()->emptyText()->text(), QStringLiteral("searching devices\u2026"));
    const MixerInfo b { "10.0.0.2", 10024, "B", "XR18", "1" };
    const MixerInfo a { "10.0.0.1", 10024, "A", "XR12", "1" };
    const MixerInfo c { "10.0.0.3", 10024, "C", "XR16", "1" };
    // Heard as B, A, C, which is neither the order of names nor of addresses, so a sorted list
    // would fail the check below.
    for (const MixerInfo& info : { b, a, c })
        m->recordFound(info);
    // Same endpoint, new name: the second answer updates the row in place and neither adds a
    // fourth nor moves the second.
    MixerInfo renamed = a;
    renamed.name = QStringLiteral("A2");
    m->recordFound(renamed);
    QApplication::processEvents();
    EXPECT_EQ(t->mixerList()->rows(),
              (QStringList { "10.0.0.2:10024", "10.0.0.1:10024", "10.0.0.3:10024" }));
    EXPECT_FALSE(t->mixerList()->emptyText()->isVisible());
    // The dot shows on the identified console while the model is not off.
    for (Status s : { Status::syncing, Status::connected, Status::lost, Status::off }) {
        m->handleStatus(s, renamed);
        QApplication::processEvents();
        EXPECT_EQ(t->mixerList()->dotted(1), s != Status::off);
        EXPECT_FALSE(t->mixerList()->dotted(0));
    }
    // A click picks and highlights; another click moves the highlight.
    QTest::mouseClick(t->mixerList()->row(0), Qt::LeftButton);
    EXPECT_TRUE(t->mixerList()->highlighted(0));
    QTest::mouseClick(t->mixerList()->row(2), Qt::LeftButton);
    // Only one row is highlighted at a time, so the first has to lose its mark.
    EXPECT_FALSE(t->mixerList()->highlighted(0));
    EXPECT_TRUE(t->mixerList()->highlighted(2));
    // Rescan empties the sweep's list at once, but the console the model is
    // on stays listed, dotted, until the sweep hears it again.
    m->handleStatus(Status::connected, renamed);
    t->rescanButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(t->mixerList()->rows(), QStringList { "10.0.0.1:10024" });
    EXPECT_TRUE(t->mixerList()->dotted(0));
    EXPECT_FALSE(t->mixerList()->emptyText()->isVisible());
    // C answers first this time, so it takes row 0 and the connected console moves to row 1: once
    // a console is heard, its place follows the order of answers.
    m->recordFound(c);
    m->recordFound(renamed);
    QApplication::processEvents();
    EXPECT_EQ(t->mixerList()->rows(), (QStringList { "10.0.0.3:10024", "10.0.0.1:10024" }));
    EXPECT_TRUE(t->mixerList()->dotted(1));
    // Off: the connected console's row goes with the connection.
    t->rescanButton()->click();
    // Off arrives right after the rescan and before any console has answered, so there is neither
    // a sweep result nor a connection to keep a row.
    m->handleStatus(Status::off, renamed);
    QApplication::processEvents();
    EXPECT_TRUE(t->mixerList()->rows().isEmpty());
    EXPECT_TRUE(t->mixerList()->emptyText()->isVisibleTo(t.get()));
    // The pick made by the click on C outlives both rescans and the loss of its row, so the
    // connect button still has its target.
    EXPECT_EQ(t->pick(), std::optional<QString>(QStringLiteral("10.0.0.3:10024")));
}

TEST_F(ConnectionTabTest, ThisComputersAddressesAndVersion)
{
    // Only the addresses are listed, in the order given, without their masks; the version line
    // comes last.
    auto t = tab({ { "192.168.1.5", "255.255.255.0" }, { "10.0.0.9", "255.0.0.0" } });
    // An application that sets no version is shown as "dev".
    const QString version = QCoreApplication::applicationVersion().isEmpty()
        ? QStringLiteral("dev")
        : QCoreApplication::applicationVersion();
    EXPECT_EQ(t->computerLines(),
              (QStringList { "192.168.1.5", "10.0.0.9", QStringLiteral("Version ") + version }));
    // A computer without addresses leaves just the version line, with no empty line in front.
    auto bare = tab();
    EXPECT_EQ(bare->computerLines(), (QStringList { QStringLiteral("Version ") + version }));
}

TEST_F(ConnectionTabTest, ShowingTakesTheHostAndSweeps)
{
    m->setHost(QStringLiteral("192.168.0.50:10024"));
    // Noted before the tab exists, because the record may already hold earlier sweeps. Showing the
    // tab must add exactly one.
    const int before = rec.discovers;
    auto t = tab();
    EXPECT_EQ(t->addressField()->text(), QStringLiteral("192.168.0.50:10024"));
    EXPECT_EQ(rec.discovers, before + 1);
}

} // namespace
