// The Setup sheet on the simulated consoles: a rename reaches the console,
// "read again" runs the whole read, a refused address shows its note, the
// X32 sheet has no network tabs, and a Wi-Fi send lands on the console
// followed by the command that takes it up. With DORVEL_TEST_SHOTS set to a
// folder every tab is written there on both families, in Korean and English.
#include "Dorvel/state/OfflineFixture.h"
#include "ProgramLook.h"

#include "controls/shared/DorSegment.h"
#include "l10n/LanguageSettings.h"
#include "look/TestMark.h"
#include "setup/NetScanList.h"
#include "setup/NetSettings.h"
#include "setup/NetTab.h"
#include "setup/SetupConnectionTab.h"
#include "setup/SetupField.h"
#include "setup/SetupMixerList.h"
#include "setup/SetupSheet.h"
#include "sim/FakeXAir.h"
#include "utility/X32MonitorPanel.h"
#include "xair/XR18Prefs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Does nothing while DORVEL_TEST_SHOTS is unset or empty, so callers need no check of their own.
// Otherwise it creates the folder if needed and saves the image there under the given name.
void keepSetupShot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name));
}

// The sheet with a message box drawn over its middle.
QImage setupShot(QWidget& sheet, QWidget* over = nullptr)
{
    // grab() renders the sheet alone, without windows lying over it, which is why a message box
    // has to be painted in by hand.
    QImage shot = sheet.grab().toImage();
    if (over) {
        // The box may not have been laid out yet, so it takes its natural size before it is
        // grabbed.
        over->adjustSize();
        const QImage top = over->grab().toImage();
        QPainter p(&shot);
        // Black at 90 of 255 dims the sheet. The box is then centred sideways, 80 down from the
        // top: on a 900 wide sheet a 300 wide box starts at 300.
        p.fillRect(shot.rect(), QColor(0, 0, 0, 90));
        p.drawImage((shot.width() - top.width()) / 2, 80, top);
    }
    return shot;
}

// Fixture for the whole path from the sheet to a simulated console. A test starts a demo, waits
// for synced(), shows the sheet and works its fields, then compares what the console itself holds.
// Results that travel over the link arrive later, so they are awaited with waitFor(); settle() is
// only for the widgets.
class SetupSheetSimTest : public OfflineFixture {
protected:
    // The capture tab and the language outlive a test, so both are put back here; otherwise the
    // next sheet could open on this test's tab or in English.
    void TearDown() override
    {
        SetupSheet::captureTab().reset();
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
        OfflineFixture::TearDown();
    }
    // Reads the simulator's own store and not the model, which may show a value before the console
    // has taken it. A demo has to be running.
    std::optional<OSC::Arg> console(const QString& address) const
    {
        return session->simulator()->appValue(address);
    }
    void settle()
    {
        // Handling one event can post another, such as a repaint after a queued signal, so a
        // single pass may stop short. No time is waited for here.
        for (int k = 0; k < 5; ++k)
            QApplication::processEvents();
    }
};

TEST_F(SetupSheetSimTest, RenameRereadAndBadAddressOnTheDemo)
{
    session->startDemo(*m, QStringLiteral("XR18"));
    ASSERT_TRUE(synced());
    // Set before the sheet is built, because the sheet chooses its first tab while it is
    // constructed.
    SetupSheet::captureTab() = SetupTab::connection;
    SetupSheet sheet(*m, {});
    sheet.show();
    settle();
    auto* tab = qobject_cast<SetupConnectionTab*>(sheet.content());
    ASSERT_TRUE(tab);
    // The demo never answers a sweep; it is listed as the console in use,
    // once, also when its own answer to the link's /xinfo (which the link
    // reports as found) has come in by now on a slow run.
    ASSERT_TRUE(m->info());
    for (const MixerInfo& found : m->found())
        ASSERT_EQ(found.endpoint(), m->info()->endpoint());
    EXPECT_EQ(tab->mixerList()->rows(), QStringList { m->info()->endpoint() });
    EXPECT_TRUE(tab->mixerList()->dotted(0));
    EXPECT_FALSE(tab->mixerList()->emptyText()->isVisible());
    // The rename button stays disabled until the console has reported its name.
    ASSERT_TRUE(waitFor([&] { return m->known(XR18Prefs::mixerName()); }));
    settle();
    QTest::keyClicks(tab->renameField(), QStringLiteral("Front of House"));
    ASSERT_TRUE(tab->renameButton()->isEnabled());
    tab->renameButton()->click();
    EXPECT_TRUE(waitFor([&] { return console(XR18Prefs::mixerName()) == OSC::Arg::s(QStringLiteral("Front of House")); }));
    // The rename must be confirmed and no write under way before the reread starts, so that the
    // two do not overlap.
    EXPECT_TRUE(waitFor([&] { return m->unconfirmedAddresses().isEmpty() && m->writing().isEmpty(); }));

    // Taken before the click, so that even a very quick reread counts as newer.
    const int64_t generation = m->syncGen();
    tab->rereadButton()->click();
    // Both conditions are needed: the status is still connected right after the click, and the
    // generation alone could rise before the read is done.
    EXPECT_TRUE(waitFor([&] { return m->syncGen() > generation && m->status() == MixerModel::Status::connected; }));

    // The address is well formed, but port 8080 is refused. The note must appear and the running
    // connection must stay up.
    tab->addressField()->setText(QStringLiteral("192.168.0.50:8080"));
    tab->directButton()->click();
    settle();
    EXPECT_TRUE(tab->badNote()->isVisible());
    EXPECT_EQ(m->status(), MixerModel::Status::connected);
}

TEST_F(SetupSheetSimTest, X32OpensTheConnectionTabForAWlanRequest)
{
    // The variable counts only while captureTab() is empty, and it is read when the sheet is
    // built, so it has to be set first.
    ScopedEnv tab("DORVEL_SETUP_TAB", QByteArray("WLAN"));
    session->startDemo(*m, QStringLiteral("X32"));
    ASSERT_TRUE(synced());
    SetupSheet sheet(*m, {});
    sheet.show();
    settle();
    EXPECT_TRUE(qobject_cast<SetupConnectionTab*>(sheet.content()));
    EXPECT_FALSE(sheet.connectionSegment());
    EXPECT_TRUE(TestMark::find(&sheet, QStringLiteral("setup-connection:Connection")));
}

// Walks the tab as a user would: pick a scanned network, type the key, choose the mode, replace
// the three addresses, apply, confirm. Only then are the console's values compared.
TEST_F(SetupSheetSimTest, WifiSendLandsOnTheConsole)
{
    session->startDemo(*m, QStringLiteral("XR18"));
    ASSERT_TRUE(synced());
    SetupSheet::captureTab() = SetupTab::wlan;
    SetupSheet sheet(*m, {});
    sheet.show();
    auto* tab = qobject_cast<NetTab*>(sheet.content());
    ASSERT_TRUE(tab);
    // The edits wait until the console's present Wi-Fi settings can be read from the model.
    ASSERT_TRUE(waitFor([&] { return NetSettings::current(*m, XR18Prefs::Net::wlan).has_value(); }));
    auto* list = qobject_cast<NetScanList*>(tab->scanList());
    // The rows are filled in through the event loop, so each try settles before it looks.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !list->rowNames().isEmpty();
    }));
    QTest::mouseClick(list->row(0), Qt::LeftButton);
    // The name is taken from the draft and not written out here, so the test does not depend on
    // which networks the simulator lists.
    const QString picked = tab->draft().ssid;
    EXPECT_FALSE(picked.isEmpty());
    QTest::keyClicks(tab->keyField(), QStringLiteral("wifi-pass-2024"));
    tab->modeChoice()->click(0);
    // In field order: address, mask, gateway.
    const QString addresses[] = { "192.168.1.60", "255.255.255.0", "192.168.1.254" };
    for (int k = 0; k < 3; ++k) {
        // Typing replaces the selected text; without the selection it would be added to what the
        // field already holds.
        tab->ipField(k)->selectAll();
        QTest::keyClicks(tab->ipField(k), addresses[k]);
    }
    settle();
    // On failure the bar's lines are printed, which show what the tab has to say about the draft.
    ASSERT_TRUE(tab->applyButton()->isEnabled()) << tab->barLines().join(QLatin1Char('\n')).toStdString();
    tab->applyButton()->click();
    // Apply only opens the question; the send starts with the button inside it.
    ASSERT_TRUE(tab->confirmation());
    tab->confirmation()->findChild<QPushButton*>(QStringLiteral("net-confirm-apply"))->click();
    const XR18Prefs::Net wlan = XR18Prefs::Net::wlan;
    // The updnet command follows the settings, so once the console holds its 2 the values below
    // have arrived and can be compared without further waits.
    EXPECT_TRUE(waitFor([&] { return console(XR18Prefs::updnet()) == OSC::Arg::i(2); }));
    EXPECT_EQ(console(wlan.ssid()), OSC::Arg::s(picked));
    EXPECT_EQ(console(wlan.key()), OSC::Arg::s(QStringLiteral("wifi-pass-2024")));
    EXPECT_EQ(console(wlan.mode()), OSC::Arg::i(0));
    // Addresses are stored as four separate numbers, and index 3 is the last: 60 from
    // 192.168.1.60.
    EXPECT_EQ(console(wlan.ip(XR18Prefs::IPField::addr, 3)), OSC::Arg::i(60));
    EXPECT_EQ(console(wlan.ip(XR18Prefs::IPField::gateway, 3)), OSC::Arg::i(254));
}

// Makes pictures for people to look at and compares nothing. It goes through both families, both
// languages and each capture tab, and is skipped when there is no folder to write to.
TEST_F(SetupSheetSimTest, Pictures)
{
    if (qEnvironmentVariable("DORVEL_TEST_SHOTS").isEmpty())
        GTEST_SKIP() << "DORVEL_TEST_SHOTS names no folder";
    const ProgramLook look;
    // Three consoles answer the sweep, so the list has rows to pick.
    const std::vector<MixerInfo> others { { "192.168.1.31", 10024, "Monitor World", "XR12", "1.22" },
                                          { "192.168.1.40", 10023, "FOH", "X32", "4.06" } };
    for (const char* model : { "XR18", "X32" }) {
        session->startDemo(*m, QString::fromLatin1(model));
        ASSERT_TRUE(synced());
        for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            LanguageSettings::shared().setLanguage(language);
            const QString suffix = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
            for (SetupTab t : SetupTabs::captureTabs(m->profile())) {
                SetupSheet::captureTab() = t;
                SetupSheet::Tabs tabs = SetupSheet::standardTabs();
                tabs.x32Monitor = [](MixerModel& model, QWidget* parent) -> QWidget* {
                    return new X32MonitorPanel(model, parent);
                };
                // Built anew in each round, after the language and the tab are set, so nothing
                // from the previous picture carries over.
                SetupSheet sheet(*m, tabs);
                sheet.show();
                // The result is ignored on purpose: after a timeout the picture is still taken,
                // only with values unread. Without a link there is nothing to wait for.
                waitFor([&] {
                    settle();
                    return !m->link() || m->unconfirmedAddresses().isEmpty();
                });
                QTest::qWait(300);
                settle();
                // The tab "GUI Prefs" on an XR18 in Korean gives setup-xr18-guiprefs-ko. A slash
                // is taken out because it would be read as a folder.
                const QString base = QStringLiteral("setup-%1-%2-%3").arg(QString::fromLatin1(model).toLower(),
                                                                        SetupTabs::rawValue(t).toLower().remove('/').remove(' '),
                                                                        suffix);
                if (auto* conn = qobject_cast<SetupConnectionTab*>(sheet.content())) {
                    // Added after the sheet is shown, since showing the connection tab starts a
                    // sweep that empties the list.
                    for (const MixerInfo& info : others)
                        m->recordFound(info);
                    settle();
                    if (conn->mixerList()->row(1))
                        QTest::mouseClick(conn->mixerList()->row(1), Qt::LeftButton);
                    keepSetupShot(setupShot(sheet), base + QStringLiteral(".png"));
                    // A host name is not accepted as an address, so this brings up the note for
                    // the second picture.
                    conn->addressField()->setText(QStringLiteral("mixer.local"));
                    conn->directButton()->click();
                    settle();
                    keepSetupShot(setupShot(sheet), base + QStringLiteral("-note.png"));
                    continue;
                }
                // Null on tabs that are not network tabs; those get the plain picture only.
                auto* net = qobject_cast<NetTab*>(sheet.content());
                keepSetupShot(setupShot(sheet), base + QStringLiteral(".png"));
                if (net && net->net() == XR18Prefs::Net::wlan) {
                    // draft() is copied, changed and handed back through edit(), which puts it in
                    // the tab without typing.
                    NetDraft d = net->draft();
                    d.ssid = QStringLiteral("HOME-5G");
                    // Five characters, fewer than the eight a WPA passphrase needs, to show the
                    // tab with a problem.
                    d.key = QStringLiteral("short");
                    net->edit(d);
                    settle();
                    keepSetupShot(setupShot(sheet), base + QStringLiteral("-problem.png"));
                }
                if (net && net->net() == XR18Prefs::Net::lan) {
                    NetDraft d = net->draft();
                    d.mode = 2;
                    d.ip[1] = QStringLiteral("255.255.0.0");
                    net->edit(d);
                    settle();
                    keepSetupShot(setupShot(sheet), base + QStringLiteral("-server.png"));
                    net->applyButton()->click();
                    settle();
                    // The question is missing if the apply button was disabled, because a click on
                    // a disabled button does nothing.
                    if (net->confirmation()) {
                        keepSetupShot(setupShot(sheet, net->confirmation()), base + QStringLiteral("-confirm.png"));
                        // Cancelled, so the console keeps its LAN settings for the pictures that
                        // follow.
                        net->confirmation()->findChild<QPushButton*>(QStringLiteral("net-confirm-cancel"))->click();
                    }
                }
            }
        }
    }
}

} // namespace
