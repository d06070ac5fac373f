// The connection card: titles and subtitles, the four-second search rule,
// the sweep cadence, refused addresses and the found consoles.
#include "ScopedEnv.h"
#include "StartCardFixture.h"

#include "look/Theme.h"
#include "start/StartCardParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Status = MixerModel::Status;

// Tables check the static title and subtitle texts, and the other tests drive a real card through
// the fixture's manual clock, settable wall time and fake link. Search time runs on the manual
// clock while the sweep cadence follows the wall time, so a test moves one without the other.
// Status changes and found consoles go in through the model, and processEvents lets the card catch
// up before its widgets are read.
class StartCardTest : public StartCardFixture {};

TEST_F(StartCardTest, TitlesTable)
{
    struct Case {
        Status status;
        double progress;
        bool notFound;
        const char* expected;
    };
    // The percentage is cut, not rounded: 0.999 gives 99%, and only 1.0 gives 100%. The notFound
    // flag changes the title while connecting or lost but not while off, where the user is asked
    // to choose either way.
    const Case cases[] = {
        { Status::off, 0, false, "연결할 믹서를 고르세요" },
        { Status::off, 0, true, "연결할 믹서를 고르세요" },
        { Status::syncing, 0, false, "믹서 값 읽는 중 0%" },
        { Status::syncing, 0.5, false, "믹서 값 읽는 중 50%" },
        { Status::syncing, 0.999, false, "믹서 값 읽는 중 99%" },
        { Status::syncing, 1.0, false, "믹서 값 읽는 중 100%" },
        { Status::connecting, 0, false, "믹서 찾는 중…" },
        { Status::connecting, 0, true, "믹서를 못 찾았습니다" },
        { Status::connected, 0, false, "믹서 찾는 중…" },
        { Status::lost, 0, true, "믹서를 못 찾았습니다" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartCard::title(c.status, c.progress, c.notFound), shown(c.expected)) << c.expected;
}

TEST_F(StartCardTest, SubtitlesTable)
{
    const QString host = QStringLiteral("192.168.0.50");
    // The name differs from the remembered "Desk" so that the rows show which source is used:
    // syncing takes the name from the console's info, while lost uses the remembered one even with
    // info at hand.
    const MixerInfo desk = console("192.168.0.50", 10024, "Front of House");
    struct Case {
        Status status;
        bool notFound;
        QString host;
        QString last;
        std::optional<MixerInfo> info;
        const char* expected;
    };
    // With no remembered name the address stands alone, without the separating dot. Syncing
    // without info leaves the name empty, so that text starts with a space and the dash.
    const std::vector<Case> cases = {
        { Status::off, false, QString(), QString(), std::nullopt,
          "같은 네트워크의 X Air 믹서를 찾고 있습니다. 목록에서 누르면 읽기부터 시작합니다." },
        { Status::off, false, host, QStringLiteral("Desk"), std::nullopt,
          "마지막 믹서 Desk · 192.168.0.50 — 목록에서 고르거나 IP 로 연결" },
        { Status::off, true, host, QString(), std::nullopt, "마지막 믹서 192.168.0.50 — 목록에서 고르거나 IP 로 연결" },
        { Status::syncing, false, host, QStringLiteral("Desk"), desk,
          "Front of House — 다 읽으면 바로 조작할 수 있습니다 (읽기만, 믹서 값은 안 바뀜)" },
        { Status::syncing, false, host, QString(), std::nullopt,
          " — 다 읽으면 바로 조작할 수 있습니다 (읽기만, 믹서 값은 안 바뀜)" },
        { Status::connecting, true, host, QStringLiteral("Desk"), std::nullopt,
          "Desk · 192.168.0.50 의 장비 정보를 확인하지 못했습니다. 기존 장비는 계속 확인하며, 주소나 장비가 바뀌었다면 "
          "목록에서 선택하세요." },
        { Status::connecting, false, host, QString(), std::nullopt, "마지막 믹서 192.168.0.50" },
        { Status::lost, false, host, QStringLiteral("Desk"), desk, "마지막 믹서 Desk · 192.168.0.50" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartCard::subtitle(c.status, c.notFound, c.host, c.last, c.info), shown(c.expected))
            << c.expected;
}

TEST_F(StartCardTest, NotFoundAfterMoreThanFourSeconds)
{
    make();
    showCard();
    EXPECT_FALSE(card->notFound());
    // The limit is strict: at exactly 4.0 s the search still counts as running, and the extra 0.01
    // s below tips it over.
    clock.advance(4.0);
    card->tick();
    EXPECT_FALSE(card->notFound()) << "4.0 s is not more than 4 s";
    EXPECT_TRUE(card->badLine()->isHidden());
    clock.advance(0.01);
    card->tick();
    ASSERT_TRUE(card->notFound());
    // Off with nothing found: the "not found" face, the placeholder row and the hints.
    auto* badge = card->findChild<StartCardParts::Badge*>();
    // The badge is dereferenced from here on, so a missing one has to end the test.
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->symbol(), QStringLiteral("slider.vertical.3"));
    EXPECT_EQ(badge->tone(), Theme::solo);
    EXPECT_EQ(card->titleLabel()->text(), shown("연결할 믹서를 고르세요"));
    EXPECT_TRUE(card->foundList()->isVisible());
    EXPECT_TRUE(card->hints()->isVisible());

    // A console in the list: still "not found", but no hints while off.
    m->recordFound(console("192.168.0.7", 10024, "Desk"));
    QApplication::processEvents();
    EXPECT_TRUE(card->notFound());
    EXPECT_FALSE(card->hints()->isVisible());

    // Connecting starts a new search; a late answer is not looked for.
    to(Status::connecting);
    QApplication::processEvents();
    EXPECT_FALSE(card->notFound());
    EXPECT_TRUE(badge->spinning());
    // Counted from the change to connecting, not from when the card was shown, so another full
    // wait is needed before the search fails again.
    clock.advance(4.5);
    card->tick();
    EXPECT_TRUE(card->notFound());
    // The same failed search has a different symbol by status: the slider while off, the Wi-Fi
    // warning while connecting.
    EXPECT_EQ(badge->symbol(), QStringLiteral("wifi.exclamationmark"));
    EXPECT_EQ(card->titleLabel()->text(), shown("믹서를 못 찾았습니다"));
    EXPECT_TRUE(card->hints()->isVisible()) << "connecting shows the hints even with consoles listed";

    // Syncing and then lost keep the search's start; off begins a new one.
    const double since = card->since();
    // since is read straight after these changes with no event processing between, so it has to be
    // right as soon as the status is handled.
    to(Status::syncing, console("192.168.0.7", 10024, "Desk"));
    to(Status::lost);
    EXPECT_EQ(card->since(), since);
    to(Status::off);
    // The clock has moved 4.5 s since connecting, so a restarted search must have a later start,
    // and notFound falls back to false with it.
    EXPECT_GT(card->since(), since);
    EXPECT_FALSE(card->notFound());
}

TEST_F(StartCardTest, SweepsInSecondsDivisibleByThreeAndNeverInTestMode)
{
    // Keeps variables from the surrounding shell from affecting the sweep counts.
    ScopedEnv host("DORVEL_TEST_HOST", std::nullopt);
    ScopedEnv snapshot("DORVEL_SNAPSHOT", std::nullopt);
    struct Case {
        int64_t wall;
        bool testMode;
        int sweeps;
    };
    // 1002 is 3 × 334 and 1005 is 3 × 335, so both sweep, and so does second 0. The two test mode
    // rows use these same seconds, which leaves the mode as the only thing that can hold the sweep
    // back.
    const Case cases[] = {
        { 1002, false, 1 }, { 1003, false, 0 }, { 1004, false, 0 }, { 1005, false, 1 },
        { 1700000001, false, 1 }, { 1700000002, false, 0 }, { 0, false, 1 }, { 1005, true, 0 }, { 1002, true, 0 },
    };
    // The card is made but not shown, because showing it with an empty list sends a sweep of its
    // own.
    make();
    for (const Case& c : cases) {
        // Set per row on a card that already exists, so test mode has to be looked up at each tick
        // and not remembered from construction.
        ScopedEnv testMode("DORVEL_TEST_MODE", c.testMode ? std::optional<QByteArray>("1") : std::nullopt);
        wall = c.wall;
        // The log counts over the whole test, so each row compares against the count just before
        // its own tick.
        const int before = log.discovers;
        card->tick();
        EXPECT_EQ(log.discovers - before, c.sweeps) << c.wall << (c.testMode ? " test mode" : "");
    }
}

TEST_F(StartCardTest, AppearingSearchesOnlyWithAnEmptyListAndTicksWhileShown)
{
    ScopedEnv testMode("DORVEL_TEST_MODE", std::nullopt);
    m->setHost(QStringLiteral("192.168.0.50"));
    make();
    EXPECT_FALSE(card->ticking());
    showCard();
    // This one sweep comes from appearing. The fixture's wall time of 1000 is not a multiple of 3,
    // so a tick cannot add another to the count.
    EXPECT_EQ(log.discovers, 1);
    EXPECT_EQ(card->addressField()->text(), QStringLiteral("192.168.0.50"));
    EXPECT_TRUE(card->ticking());
    card->hide();
    EXPECT_FALSE(card->ticking());

    // Shown again with a console listed: the list stays and no sweep goes out.
    m->recordFound(console("192.168.0.7", 10024, "Desk"));
    card->show();
    QApplication::processEvents();
    // Still the one sweep from the first showing, as the list was not empty this time.
    EXPECT_EQ(log.discovers, 1);
    EXPECT_EQ(m->found().size(), 1u);
    EXPECT_TRUE(card->ticking());
}

TEST_F(StartCardTest, RefusedAddressesTable)
{
    struct Case {
        const char* typed;
        bool testMode;
        bool accepted;
        const char* host; // the model's host afterwards, when accepted
    };
    // On a network address port 10023 is accepted, while 0, 5000 and 65536 are refused, and so is
    // a colon with no number after it. Loopback may use port 5000. In test mode the plain network
    // address that passed before is refused and loopback still passes. Spaces and tabs around the
    // address are trimmed for the host only.
    const Case cases[] = {
        { "", false, false, nullptr },
        { "   ", false, false, nullptr },
        { "  192.168.0.50\t", false, true, "192.168.0.50" },
        { "192.168.0.50:", false, false, nullptr },
        { "192.168.0.50:0", false, false, nullptr },
        { "192.168.0.50:5000", false, false, nullptr },
        { "192.168.0.50:65536", false, false, nullptr },
        { "192.168.0.50:10023", false, true, "192.168.0.50:10023" },
        { "192.168.0.50:1:2", false, false, nullptr },
        { "mixer.local", false, false, nullptr },
        { "127.0.0.1:5000", false, true, "127.0.0.1:5000" },
        { "192.168.0.50", true, false, nullptr },
        { "127.0.0.1:5000", true, true, "127.0.0.1:5000" },
    };
    // One card serves all rows, so an accepted address after a refused one also has to clear the
    // bad mark and its line.
    make();
    showCard();
    for (const Case& c : cases) {
        ScopedEnv testMode("DORVEL_TEST_MODE", c.testMode ? std::optional<QByteArray>("1") : std::nullopt);
        // No row types this address, so finding it afterwards shows that a refused entry left the
        // host alone.
        m->setHost(QStringLiteral("10.9.9.9"));
        card->addressField()->setText(QString::fromLatin1(c.typed));
        // Return runs the connect action even when the button is disabled.
        emit card->addressField()->returnPressed();
        QApplication::processEvents();
        EXPECT_EQ(card->bad(), !c.accepted) << c.typed;
        EXPECT_EQ(card->badLine()->isVisible(), !c.accepted) << c.typed;
        EXPECT_EQ(card->addressField()->text(), QString::fromLatin1(c.typed)) << "the typed text stays";
        EXPECT_EQ(m->host(), c.accepted ? QString::fromLatin1(c.host) : QStringLiteral("10.9.9.9")) << c.typed;
        EXPECT_EQ(card->connectButton()->isEnabled(), !QString::fromLatin1(c.typed).trimmed().isEmpty()) << c.typed;
    }
    // Outside test mode the accepted address is remembered.
    EXPECT_EQ(settings->value(QStringLiteral("lastHost")).toString(), QStringLiteral("127.0.0.1:5000"));
}

// Centred on the start screen as it is there, the card opens at the height
// it keeps while it searches: the first console answering and a connection
// starting move neither the card nor its address field.
TEST_F(StartCardTest, AddressFieldStaysWhereItOpened)
{
    QWidget screen;
    auto* grid = new QGridLayout(&screen);
    make();
    grid->addWidget(card, 0, 0, Qt::AlignCenter);
    screen.resize(1000, 900);
    screen.show();
    QApplication::processEvents();
    // Measured against the screen, so it catches both the card moving and the field moving inside
    // the card. In a centred cell a card that grows by 20 pixels moves its top up by 10.
    const auto fieldTop = [&] { return card->addressField()->mapTo(&screen, QPoint(0, 0)).y(); };
    const int top = fieldTop();
    const int height = card->height();

    m->recordFound(console("192.168.0.7", 10024, "Desk"));
    QApplication::processEvents();
    EXPECT_EQ(fieldTop(), top) << "a console answered";
    EXPECT_EQ(card->height(), height);

    to(Status::connecting);
    QApplication::processEvents();
    EXPECT_EQ(fieldTop(), top) << "connecting";
    EXPECT_EQ(card->height(), height);
    // Adding the card to the grid made it a child of screen. It must be detached before screen
    // goes out of scope, or screen would delete it and TearDown would delete it a second time.
    grid->removeWidget(card);
    card->setParent(nullptr);
}

TEST_F(StartCardTest, FoundRowsTagCurrentAndClick)
{
    ScopedEnv testMode("DORVEL_TEST_MODE", std::nullopt);
    // The remembered name matches the first console, which is what gives row 0 its last tag.
    settings->setValue(QStringLiteral("lastMixerName"), QStringLiteral("Desk"));
    m->recordFound(console("192.168.0.7", 10024, "Desk"));
    m->recordFound(console("192.168.0.9", 10023, "Stage", "X32"));
    m->recordFound(console("192.168.0.11", 5000, "Odd"));
    make();
    showCard();
    std::vector<QWidget*> rows = card->foundRows();
    ASSERT_EQ(rows.size(), 3u);
    // Asks the card for its rows at each use, so no pointer is kept across an update that might
    // rebuild them.
    auto row = [&](size_t k) { return static_cast<StartCardParts::FoundRow*>(card->foundRows()[k]); };
    EXPECT_TRUE(row(0)->last());
    EXPECT_FALSE(row(1)->last());
    EXPECT_EQ(row(1)->info().model, QStringLiteral("X32"));
    EXPECT_EQ(row(0)->action(), shown("연결"));

    // Clicking a row fills the field and connects to its endpoint.
    row(1)->click();
    QApplication::processEvents();
    EXPECT_FALSE(card->bad());
    EXPECT_EQ(card->addressField()->text(), QStringLiteral("192.168.0.9:10023"));
    EXPECT_EQ(m->host(), QStringLiteral("192.168.0.9:10023"));

    // The console the link is bound to is the current row while the link is on.
    to(Status::connecting);
    // The info names the bound console by address and port, which makes row 1 current and changes
    // its action text; row 0 stays as it was.
    to(Status::syncing, console("192.168.0.9", 10023, "Stage", "X32"));
    QApplication::processEvents();
    EXPECT_TRUE(row(1)->current());
    EXPECT_EQ(row(1)->action(), shown("붙는 중"));
    EXPECT_FALSE(row(0)->current());
    EXPECT_TRUE(card->progressBar()->isVisible());

    // A console that answered from another port is refused.
    row(2)->click();
    QApplication::processEvents();
    EXPECT_TRUE(card->bad());
    EXPECT_TRUE(card->badLine()->isVisible());
}

TEST_F(StartCardTest, BackButtonOnlyWhenGivenAndActionsRunTheHostsCallbacks)
{
    make(false);
    EXPECT_FALSE(card->backButton());
    // make overwrites the fixture's pointer and TearDown deletes only the card it holds, so the
    // first one has to be deleted here.
    delete card;
    make(true);
    ASSERT_TRUE(card->backButton());
    qobject_cast<QPushButton*>(card->backButton())->click();
    card->closeButton()->click();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(closes, 1);
}

} // namespace
