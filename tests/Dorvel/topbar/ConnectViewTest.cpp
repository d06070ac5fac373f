/*
 * Drives the connection panel by clicking its parts and by feeding status reports and found
 * consoles to the model, then checks what it shows and what it asks for. Each test opens a
 * ConnectView over the fixture's model and offline object; requests to the link end up in record,
 * while dismissals and saves are counted through the two callbacks given to the view. Parts are
 * looked up by object name, so those names belong to what is tested. Changes reported to the model
 * are checked after turn(), which lets the event loop deliver them.
 */
#include "TopBarFixture.h"
#include "WaitFor.h"

#include "l10n/L10n.h"
#include "topbar/ConnectView.h"
#include "topbar/OfflineCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

class ConnectViewTest : public TopBarFixture {
protected:
    void SetUp() override
    {
        TopBarFixture::SetUp();
        // Set before any panel opens, because the address field is filled on opening. The prefill
        // test expects exactly this text.
        m->setHost(QStringLiteral("192.168.1.20"));
    }
    // A panel as the pill opens it.
    std::unique_ptr<ConnectView> open()
    {
        // Both callbacks capture the fixture, so a view must not outlive the test; the tests keep
        // it in a local for that reason. The first notes the state of the sheet at the moment of
        // the call, which lets a test prove the order of closing and opening.
        auto view = std::make_unique<ConnectView>(
            *m, offline, [this] { dismissed.push_back(m->sheet().has_value()); }, [this] { ++saves; });
        view->show();
        QApplication::processEvents();
        return view;
    }
    // Gives null when either the name or the type W does not match. Most callers use the result at
    // once, so a renamed part has to be renamed here too.
    template<class W>
    W* part(ConnectView& view, const char* name)
    {
        return view.findChild<W*>(QString::fromLatin1(name));
    }
    // Asks whether the part would be visible within the view, whether or not the view itself is on
    // screen. A part that does not exist counts as not shown, so EXPECT_FALSE(shown(...)) also
    // passes for a misspelt name.
    bool shown(ConnectView& view, const char* name)
    {
        QWidget* w = part<QWidget>(view, name);
        return w && w->isVisibleTo(&view);
    }
    void turn() { QApplication::processEvents(); }

    std::vector<bool> dismissed; // whether a sheet was open at each dismissal
    int saves = 0;
};

} // namespace

TEST_F(ConnectViewTest, OpeningPrefillsTheAddressAndSearches)
{
    record.calls.clear();
    auto view = open();
    EXPECT_EQ(view->addressField()->text(), QStringLiteral("192.168.1.20"));
    // This count is separate from record.calls and is not reset above, so 1 means that opening the
    // panel searched once and nothing before it searched at all.
    EXPECT_EQ(record.discovers, 1);
    EXPECT_EQ(view->width(), ConnectView::panelWidth);
    EXPECT_TRUE(shown(*view, "connect-none"));
    EXPECT_FALSE(shown(*view, "offline-card"));
    EXPECT_TRUE(shown(*view, "connect-offline"));
    EXPECT_TRUE(shown(*view, "connect-demo"));
    // Off: nothing to disconnect.
    EXPECT_FALSE(shown(*view, "connect-disconnect"));

    // In offline mode the field starts empty.
    offline.set(40000, true, QStringLiteral("Demo"));
    // A second panel, because the address is filled in on opening; the first one stays open beside
    // it.
    auto offlineView = open();
    EXPECT_TRUE(offlineView->addressField()->text().isEmpty());
}

TEST_F(ConnectViewTest, RefusedAddressShowsTheFormatLineUntilOneIsAccepted)
{
    auto view = open();
    EXPECT_FALSE(shown(*view, "connect-bad"));
    record.calls.clear();
    // Covers blank input, a missing host, an empty port, a second colon, a host name instead of a
    // numeric address, and ports that are refused. Port 10025 is refused although it is a possible
    // port number, while 50000 on the loopback address is accepted further down.
    const QStringList refused = { "", "   ", ":10024", "192.168.1.20:", "192.168.1.20:1:2", "mixer.local",
                                  "192.168.1.20:10025", "192.168.1.20:0", "192.168.1.20:70000" };
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        view->addressField()->setText(text);
        part<QPushButton>(*view, "connect-button")->click();
        EXPECT_TRUE(view->bad());
        EXPECT_TRUE(shown(*view, "connect-bad"));
        // The field keeps what was typed.
        EXPECT_EQ(view->addressField()->text(), text);
    }
    // The trailing space matters: filter() matches substrings, and "disconnect" contains "connect"
    // but not "connect " with the space.
    EXPECT_TRUE(record.calls.filter(QStringLiteral("connect ")).isEmpty());

    // Editing does not clear the line; an accepted address does. Return in
    // the field connects too.
    view->addressField()->setText(QStringLiteral("127.0.0.1:50000"));
    EXPECT_TRUE(shown(*view, "connect-bad"));
    // The signal is raised directly, so the test needs no key event and no keyboard focus.
    emit view->addressField()->returnPressed();
    EXPECT_FALSE(view->bad());
    EXPECT_FALSE(shown(*view, "connect-bad"));
    // Compares the whole list, so a second connect from the same Return would fail as well.
    EXPECT_EQ(record.calls.filter(QStringLiteral("connect ")), QStringList { "connect 127.0.0.1:50000" });
    EXPECT_EQ(m->host(), QStringLiteral("127.0.0.1:50000"));
}

TEST_F(ConnectViewTest, FoundConsolesAreListedLiveAndConnectOnAClick)
{
    auto view = open();
    EXPECT_TRUE(view->foundRows().empty());
    // The fields are address, port, name, model and firmware. The two consoles differ in port and
    // model, so their rows cannot be mixed up unnoticed.
    m->recordFound(MixerInfo { "192.168.1.31", 10023, "FOH", "X32", "4.06" });
    m->recordFound(MixerInfo { "192.168.1.40", 10024, "Stage", "XR18", "1.17" });
    turn();
    // Stops here on a wrong count, since the lines below index into the rows.
    ASSERT_EQ(view->foundRows().size(), 2u);
    EXPECT_FALSE(shown(*view, "connect-none"));
    EXPECT_EQ(view->foundRows()[0]->objectName(), QStringLiteral("connect-found 192.168.1.31:10023"));

    record.calls.clear();
    // The cast is unchecked: found rows have to stay QAbstractButtons for this click to be valid.
    static_cast<QAbstractButton*>(view->foundRows()[0])->click();
    EXPECT_EQ(view->addressField()->text(), QStringLiteral("192.168.1.31:10023"));
    EXPECT_EQ(record.calls.filter(QStringLiteral("connect ")), QStringList { "connect 192.168.1.31:10023" });

    // "찾기" empties the list before new answers arrive.
    const int before = record.discovers;
    part<QPushButton>(*view, "connect-find")->click();
    turn();
    // Measured against the count taken before the click, because opening the panel has already
    // searched once.
    EXPECT_EQ(record.discovers, before + 1);
    EXPECT_TRUE(view->foundRows().empty());
    EXPECT_TRUE(shown(*view, "connect-none"));
}

TEST_F(ConnectViewTest, SyncAndMissingLinesFollowTheModel)
{
    auto view = open();
    EXPECT_FALSE(shown(*view, "connect-syncing"));
    report(MixerModel::Status::connecting);
    report(MixerModel::Status::syncing, desk());
    turn();
    EXPECT_TRUE(shown(*view, "connect-syncing"));
    EXPECT_TRUE(shown(*view, "connect-disconnect"));

    QStringList missing;
    // Gives /ch/01/mix/fader up to /ch/31/mix/fader, padded to two digits. 31 is one more than the
    // tooltip lists, so the cut at 30 is really exercised.
    for (int k = 1; k <= 31; ++k)
        missing << QStringLiteral("/ch/%1/mix/fader").arg(k, 2, 10, QLatin1Char('0'));
    // The missing addresses arrive while the status is still syncing; the line is checked once
    // connected has been reported.
    m->handleSyncMissing(missing);
    report(MixerModel::Status::connected, desk());
    turn();
    EXPECT_FALSE(shown(*view, "connect-syncing"));
    ASSERT_TRUE(shown(*view, "connect-missing"));
    auto* line = part<QLabel>(*view, "connect-missing");
    // The text counts all 31 addresses, even though the tooltip stops at 30.
    EXPECT_EQ(line->text(), L10n::text(QStringLiteral("답 없는 주소 {0}개"), 31));
    // The first 30, one a line.
    EXPECT_EQ(line->toolTip(), missing.mid(0, 30).join(QLatin1Char('\n')));
}

TEST_F(ConnectViewTest, DisconnectEndsTheLinkAndStaysOpen)
{
    connectDesk();
    auto view = open();
    ASSERT_TRUE(shown(*view, "connect-disconnect"));
    // Drops the calls that connectDesk() may have left, so the disconnect found below comes from
    // the click.
    record.calls.clear();
    part<QPushButton>(*view, "connect-disconnect")->click();
    EXPECT_TRUE(record.calls.contains(QStringLiteral("disconnect")));
    report(MixerModel::Status::off);
    turn();
    EXPECT_FALSE(shown(*view, "connect-disconnect"));
    // The panel never asked to be closed, neither on the click nor when the link went off.
    EXPECT_TRUE(dismissed.empty());
}

TEST_F(ConnectViewTest, DemoMenuStartsEitherDemoAndTheViewTurnsIntoTheCard)
{
    auto view = open();
    auto* demo = part<QToolButton>(*view, "connect-demo");
    ASSERT_TRUE(demo && demo->menu());
    const QList<QAction*> items = demo->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), L10n::readable(QStringLiteral("XR18 (X Air) 데모")));
    items[0]->trigger();
    items[1]->trigger();
    // Choosing an item only asks offline for a demo, named by model and in the order of the
    // clicks. The session itself is started by hand below.
    EXPECT_EQ(offline.demos, (QStringList { "XR18", "X32" }));
    EXPECT_TRUE(dismissed.empty());

    // The session starts: the card replaces the offline entry, the demo menu
    // and the disconnect button.
    connectDesk();
    offline.set(40000, true, QStringLiteral("Demo"));
    turn();
    EXPECT_TRUE(shown(*view, "offline-card"));
    EXPECT_FALSE(shown(*view, "connect-offline"));
    EXPECT_FALSE(shown(*view, "connect-demo"));
    EXPECT_FALSE(shown(*view, "connect-disconnect"));
    // Connecting stays possible.
    EXPECT_TRUE(shown(*view, "connect-button"));
    EXPECT_TRUE(shown(*view, "connect-find"));
}

TEST_F(ConnectViewTest, OfflineCardOfADemoAndOfADocument)
{
    offline.changes = 3;
    offline.set(40000, true, QStringLiteral("Demo"));
    auto view = open();
    // The same card pointer is used after the switch from demo to document, so the view has to
    // keep its card rather than build a new one.
    OfflineCard* card = view->offlineCard();
    ASSERT_TRUE(shown(*view, "offline-card"));
    // A demo: no save, no new/open, no count, even with changes.
    EXPECT_FALSE(shown(*view, "offline-save"));
    EXPECT_FALSE(shown(*view, "offline-new"));
    EXPECT_FALSE(shown(*view, "offline-changes"));
    EXPECT_EQ(part<QPushButton>(*view, "offline-close")->text(), L10n::readable(QStringLiteral("데모 닫기")));
    EXPECT_EQ(part<QLabel>(*view, "offline-badge")->text(), QStringLiteral("DEMO"));

    offline.set(40000, false, QStringLiteral("Sunday"));
    // Takes the count now instead of waiting for the card's timer.
    card->recount();
    turn();
    EXPECT_TRUE(shown(*view, "offline-save"));
    EXPECT_TRUE(shown(*view, "offline-new"));
    ASSERT_TRUE(shown(*view, "offline-changes"));
    EXPECT_EQ(part<QLabel>(*view, "offline-changes")->text(), L10n::text(QStringLiteral("저장 안 한 변경 {0}개"), 3));
    EXPECT_EQ(part<QLabel>(*view, "offline-badge")->text(), QStringLiteral("OFFLINE"));
    EXPECT_EQ(part<QPushButton>(*view, "offline-close")->text(), L10n::readable(QStringLiteral("오프라인 닫기")));

    part<QPushButton>(*view, "offline-save")->click();
    EXPECT_EQ(saves, 1);
    offline.changes = 0;
    card->recount();
    EXPECT_FALSE(shown(*view, "offline-changes"));

    // Closing asks first; a refusal changes nothing.
    offline.agree = false;
    part<QPushButton>(*view, "offline-close")->click();
    // The question was put once and the answer was no, so nothing was detached.
    EXPECT_EQ(offline.asked, 1);
    EXPECT_EQ(offline.detached, 0);
    offline.agree = true;
    part<QPushButton>(*view, "offline-close")->click();
    EXPECT_EQ(offline.detached, 1);
    turn();
    EXPECT_FALSE(shown(*view, "offline-card"));
    // Once the mode has ended there is nothing to close.
    view->closeOffline();
    // Two questions came from the two clicks, the refused one and the agreed one. The
    // closeOffline() call above must not add a third.
    EXPECT_EQ(offline.asked, 2);
    EXPECT_TRUE(dismissed.empty());
}

TEST_F(ConnectViewTest, ChangeCountIsTakenOnATimerNotOnEveryRedraw)
{
    offline.set(40000, false, QStringLiteral("Sunday"));
    // Started before the panel opens, so the measured time covers every count the card can have
    // taken.
    QElapsedTimer elapsed;
    elapsed.start();
    auto view = open();
    for (int k = 0; k < 60; ++k) {
        // Changes the panel redraws for.
        report(k % 2 ? MixerModel::Status::syncing : MixerModel::Status::connecting);
        // The address stays the same while the name changes with k, so each round brings new data
        // and not a repeat.
        m->recordFound(MixerInfo { "192.168.1.50", 10024, QStringLiteral("Desk %1").arg(k), "XR18", "1.17" });
        view->update();
        view->offlineCard()->repaint();
        turn();
    }
    // Once on showing, then at most once per interval.
    const int allowed = 1 + int(elapsed.elapsed() / OfflineCard::countInterval) + 1;
    EXPECT_GE(offline.counted, 1);
    // If the loop lasts 2.5 intervals, 1 + 2 + 1 = 4 counts are allowed. The bound grows with the
    // time really spent, so a slow machine does not fail the test, while a count on each of the 60
    // quick rounds would.
    EXPECT_LE(offline.counted, allowed);

    // The timer keeps it current.
    offline.changes = 5;
    EXPECT_TRUE(waitFor([&] { return view->offlineCard()->shownCount() == 5; }));
}

TEST_F(ConnectViewTest, ChoosingOfflineClosesThePopoverBeforeTheSheetOpens)
{
    auto view = open();
    part<QPushButton>(*view, "connect-offline")->click();
    // Exactly one dismissal, with no sheet open at that moment.
    ASSERT_EQ(dismissed, std::vector<bool> { false });
    // Still no sheet straight after the click; it opens only when the event loop turns.
    EXPECT_FALSE(m->sheet());
    turn();
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::offlineStart);

    // "새로 편집·불러오기…" on the card does the same.
    m->setSheet(std::nullopt);
    offline.set(40000, false, QStringLiteral("Sunday"));
    turn();
    part<QPushButton>(*view, "offline-new")->click();
    // The second false depends on the sheet having been cleared above; left open, it would be
    // noted as true.
    EXPECT_EQ(dismissed, (std::vector<bool> { false, false }));
    turn();
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::offlineStart);
}
