/*
 * Checks what the connection pill says and draws as the link, the offline mode and the room for
 * its text change. A ConnectionPill watches the fixture's model and offline object; the tests
 * report a status, let the event loop turn, then read the status text, the glyph, the help text
 * and the badges. Time moves only by the fixture's clock, so unconfirmed writes appear when a test
 * advances it and calls tickHousekeeping(). The last two tests need no fixture, as they call the
 * text fitting and the choice of glyph directly.
 */
#include "TopBarFixture.h"

#include "l10n/L10n.h"
#include "topbar/ConnectionPill.h"
#include "look/TestMark.h"

#include <QApplication>

namespace {

using Kind = ConsoleGlyph::Kind;
using State = ConsoleGlyph::State;

class ConnectionPillTest : public TopBarFixture {
protected:
    // Observed changes reach the pill when the event loop turns.
    void turn() { QApplication::processEvents(); }
};

// For expected texts without a placeholder; those with {0} go through L10n::text together with
// their argument.
QString shown(const char* korean)
{
    return L10n::readable(QString::fromUtf8(korean));
}

} // namespace

TEST_F(ConnectionPillTest, WalksThroughTheLinkStates)
{
    ConnectionPill pill(*m, offline);
    EXPECT_EQ(pill.objectName(), QStringLiteral("toolbar-connection"));
    // Read without a turn: a new pill already shows the current state when it is constructed.
    EXPECT_EQ(pill.statusText(), shown("연결 안 됨"));
    EXPECT_EQ(pill.glyphState(), State::off);
    EXPECT_EQ(pill.glyphKind(), Kind::mixer);
    EXPECT_EQ(pill.glyphTitle(), QStringLiteral("MIX"));
    EXPECT_EQ(pill.helpText(), shown("믹서 연결"));

    // Set before connecting is reported, as the searching text names the host.
    m->setHost(QStringLiteral("192.168.1.20"));
    report(MixerModel::Status::connecting);
    turn();
    EXPECT_EQ(pill.statusText(), shown("찾는 중 · ") + QStringLiteral("192.168.1.20"));
    EXPECT_EQ(pill.glyphState(), State::working);

    report(MixerModel::Status::syncing, desk());
    // 0.999 is 99.9 percent and has to read 99. Rounding would announce 100 while the console is
    // still being read.
    m->handleSyncProgress(0.999);
    turn();
    // Cut towards zero.
    EXPECT_EQ(pill.statusText(), L10n::text(QStringLiteral("읽는 중 {0}%"), 99));
    EXPECT_EQ(pill.glyphState(), State::working);
    // The identity came with the syncing report, so the picture changes before the link is
    // connected.
    EXPECT_EQ(pill.glyphKind(), Kind::xr18);
    EXPECT_EQ(pill.glyphTitle(), QStringLiteral("XR18"));

    report(MixerModel::Status::connected, desk());
    turn();
    EXPECT_EQ(pill.statusText(), QStringLiteral("Desk · XR18"));
    EXPECT_EQ(pill.glyphState(), State::connected);
    EXPECT_EQ(pill.helpText(), QStringLiteral("Desk · XR18 · 192.168.1.20 · fw 1.17"));
    EXPECT_EQ(pill.accessibleName(), L10n::text(QStringLiteral("믹서 연결 · ")) + QStringLiteral("Desk · XR18"));

    // A write the console never confirmed.
    m->apply({ { QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f) } });
    // The console's value of 0.5 is applied first, so this write of 0.25 asks for a real change
    // from a known value.
    ASSERT_TRUE(m->set(QStringLiteral("/ch/01/mix/fader"), 0.25));
    // One step past the age at which the model gives up on a write. Advancing the clock is not
    // enough alone: the housekeeping call is what looks at the age.
    clock.advance(MixerModel::giveUpAge + 1);
    m->tickHousekeeping();
    turn();
    ASSERT_EQ(m->unconfirmedAddresses().size(), 1);
    EXPECT_EQ(pill.statusText(), L10n::text(QStringLiteral("쓰기 미확인 {0}개"), 1));
    EXPECT_EQ(pill.glyphState(), State::warning);

    // Lost: the picture stays the console's.
    report(MixerModel::Status::lost, desk());
    turn();
    EXPECT_EQ(pill.statusText(), shown("끊김 · 다시 붙는 중"));
    EXPECT_EQ(pill.glyphState(), State::lost);
    // The identity is kept through the loss, so the glyph does not fall back to the general mixer.
    EXPECT_EQ(pill.glyphKind(), Kind::xr18);
}

TEST_F(ConnectionPillTest, WarnsOfAWriteUnconfirmedWithinASecondAndOfAPoorLink)
{
    ConnectionPill pill(*m, offline);
    report(MixerModel::Status::connecting);
    report(MixerModel::Status::syncing, desk());
    report(MixerModel::Status::connected, desk());
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    m->apply({ { fader, OSC::Arg::f(0.0f) } });
    clock.advance(1);
    ASSERT_TRUE(m->set(fader, 1.0));
    // The clock moves tick by tick with housekeeping at each step, and the warning has to be there
    // after the fourth.
    for (int k = 0; k < 4; ++k) {
        clock.advance(MixerModel::tickInterval);
        m->tickHousekeeping();
    }
    turn();
    EXPECT_EQ(pill.statusText(), L10n::text(QStringLiteral("쓰기 미확인 {0}개"), 1));
    EXPECT_EQ(pill.glyphState(), State::warning);

    m->handleQuality(true);
    turn();
    // Both troubles share one line, the unconfirmed count first and the poor link after it.
    EXPECT_EQ(pill.statusText(), L10n::text(QStringLiteral("쓰기 미확인 {0}개 · 연결 불안정"), 1));
    // The identity line stays first in the help text; the explanation follows after a line break.
    EXPECT_TRUE(pill.helpText().startsWith(QStringLiteral("Desk · XR18 · 192.168.1.20 · fw 1.17\n")));
    EXPECT_TRUE(pill.helpText().contains(
        shown("연결 불안정 — 지난 10초 동안 믹서에 보낸 요청의 4분의 1 이상이 답을 못 받음")));

    // The console confirms the write; the link stays poor.
    m->apply({ { fader, OSC::Arg::f(1.0f) } });
    turn();
    // The console reported the very value that was written, 1.0, so the count is gone and only the
    // link trouble is left.
    EXPECT_EQ(pill.statusText(), shown("연결 불안정"));
    EXPECT_EQ(pill.glyphState(), State::warning);

    m->handleQuality(false);
    turn();
    EXPECT_EQ(pill.statusText(), QStringLiteral("Desk · XR18"));
    EXPECT_EQ(pill.glyphState(), State::connected);
    EXPECT_EQ(pill.helpText(), QStringLiteral("Desk · XR18 · 192.168.1.20 · fw 1.17"));
}

TEST_F(ConnectionPillTest, ConnectedWithoutIdentityShowsTheBareSeparator)
{
    ConnectionPill pill(*m, offline);
    // Connected without any MixerInfo: name and model are both empty, so "name · model" shrinks to
    // its separator.
    report(MixerModel::Status::connected);
    turn();
    EXPECT_EQ(pill.statusText(), QStringLiteral(" · "));
    EXPECT_EQ(pill.glyphKind(), Kind::mixer);
    EXPECT_EQ(pill.glyphTitle(), QStringLiteral("MIX"));
}

TEST_F(ConnectionPillTest, OfflineDocumentsAndDemosShowTheirBadgeAndTitle)
{
    ConnectionPill pill(*m, offline);
    offline.file = QStringLiteral("/home/me/Sunday.dorvel");
    offline.set(40000, false, QStringLiteral("Sunday"));
    // Offline changes are read here without a turn, unlike changes in the model.
    EXPECT_EQ(pill.offlineBadge(), QStringLiteral("OFFLINE"));
    // The document is still opening until connectDesk() below brings up the link; from then on its
    // title stands alone.
    EXPECT_EQ(pill.statusText(), L10n::text(QStringLiteral("여는 중 · {0}"), QStringLiteral("Sunday")));
    EXPECT_EQ(pill.helpText(),
              L10n::text(QStringLiteral("오프라인 편집: {0} — 실물 믹서와 연결 안 됨"), QStringLiteral("/home/me/Sunday.dorvel")));
    connectDesk();
    turn();
    EXPECT_EQ(pill.statusText(), QStringLiteral("Sunday"));

    // A document without a file names an empty path.
    offline.file.reset();
    offline.set(40000, false, QStringLiteral("New"));
    // The sentence keeps its form with an empty path in place of {0}.
    EXPECT_EQ(pill.helpText(), L10n::text(QStringLiteral("오프라인 편집: {0} — 실물 믹서와 연결 안 됨"), QString()));

    offline.set(40000, true, QStringLiteral("Demo"));
    EXPECT_EQ(pill.offlineBadge(), QStringLiteral("DEMO"));
    EXPECT_EQ(pill.helpText(), shown("데모 — 실물 믹서와 연결 안 됨"));

    // Zero as the first argument ends the offline mode. The link was up all along, so the pill
    // goes back to the console's name and model.
    offline.set(0, false, QString());
    EXPECT_FALSE(pill.offlineBadge());
    EXPECT_EQ(pill.statusText(), QStringLiteral("Desk · XR18"));
}

TEST_F(ConnectionPillTest, TestRunsWearTheTestBadgeAlsoOffline)
{
    {
        ConnectionPill pill(*m, offline);
        EXPECT_FALSE(pill.showsTestBadge());
    }
    // Set before the second pill is built; the first was checked and destroyed without it.
    ScopedEnv testMode("DORVEL_TEST_MODE", "1");
    ConnectionPill pill(*m, offline);
    EXPECT_TRUE(pill.showsTestBadge());
    const int withBadge = pill.sizeHint().width();
    offline.set(40000, true, QStringLiteral("Demo"));
    // Offline mode adds its own badge and does not replace the test badge, so both are present at
    // once.
    EXPECT_TRUE(pill.showsTestBadge());
    EXPECT_TRUE(pill.offlineBadge());
    EXPECT_GT(withBadge, 0);
}

TEST_F(ConnectionPillTest, TextRoomDecidesTheWidth)
{
    ConnectionPill pill(*m, offline);
    connectDesk();
    turn();
    // Room 0 leaves out the status text. The result is the base width that the later checks add
    // to.
    pill.setLook(0, true);
    const int bare = pill.sizeHint().width();
    // Badge or picture, and the chevron, within the inner margins.
    EXPECT_EQ(pill.sizeHint().height(), 46);
    // The parts add up to 3 + 28 + 6 + 10 + 3 = 50, so the bare pill may be at most 51 wide.
    EXPECT_LE(bare, 3 + 28 + 6 + 10 + 3 + 1);
    // The accessibility label keeps the status without the text shown.
    EXPECT_EQ(pill.accessibleName(), L10n::text(QStringLiteral("믹서 연결 · ")) + QStringLiteral("Desk · XR18"));

    pill.setLook(0, false);
    EXPECT_EQ(pill.sizeHint().width(), bare + 2);
    pill.setLook(220, false);
    const int wide = pill.sizeHint().width();
    EXPECT_GT(wide, bare + 8);
    // A long name is cut to the room given.
    MixerInfo longName = desk();
    longName.name = QString(80, QLatin1Char('W'));
    report(MixerModel::Status::connected, longName);
    turn();
    pill.setLook(110, false);
    // Besides the text, this look takes bare + 2 and a further 8. With room 110 the text may fill
    // at most 110, and the check below wants more than 80, so the name is cut close to the limit
    // and not dropped.
    EXPECT_LE(pill.sizeHint().width(), bare + 2 + 110 + 8);
    EXPECT_GT(pill.sizeHint().width(), bare + 2 + 80 + 8);
}

TEST(ConnectionPillFit, StatusTextIsNeverCutInsideAWord)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    // Rooms are given as the width of a piece of text in the same font, so the cases hold whatever
    // the real widths of the letters are.
    const auto w = [&](const char* t) { return metrics.horizontalAdvance(QString::fromUtf8(t)); };
    struct Case {
        const char* text;
        double room;
        const char* shown;
    };
    // With a separator, the cut goes back to the part before it: the room for "Opening · show"
    // would hold those words, yet "Opening" is expected, and no separator is left hanging. Without
    // one, the last word goes whole, so "Reading 45%" in the room of "Reading 4" becomes
    // "Reading". No room gives an empty text.
    const Case cases[] = {
        { "Lost · reconnecting", w("Lost · reconnecting"), "Lost · reconnecting" },
        { "Lost · reconnecting", w("Lost · reconnect"), "Lost" },
        { "끊김 · 다시 붙는 중", w("끊김 · 다시"), "끊김" },
        { "Searching · 192.168.1.20", w("Searching ·"), "Searching" },
        { "Reading 45%", w("Reading 4"), "Reading" },
        { "Opening · show two.dorvel", w("Opening · show"), "Opening" },
        { "Lost · reconnecting", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConnectionPill::fitted(QString::fromUtf8(c.text), metrics, c.room), QString::fromUtf8(c.shown));
    }
    // Only a single word wider than the room is shortened, in its middle.
    const QString word = QString(40, QLatin1Char('W'));
    const QString cut = ConnectionPill::fitted(word, metrics, 60);
    // The limit includes the ellipsis, U+2026, which is one character and not three dots.
    EXPECT_LE(metrics.horizontalAdvance(cut), 60);
    EXPECT_TRUE(cut.contains(QChar(0x2026)));
}

TEST(ConsoleGlyph, KindAndTitleByProfile)
{
    struct Case {
        const char* model;
        bool known;
        Kind kind;
        const char* title;
    };
    // The first and last rows share a model and differ only in known: without a known console the
    // glyph is the general mixer, whatever the profile says. Titles mostly repeat the model, but
    // X32RACK and X32CORE get shorter ones.
    const Case cases[] = {
        { "X32RACK", true, Kind::rack, "X32 R" },
        { "X32CORE", true, Kind::core, "CORE" },
        { "M32C", true, Kind::core, "M32C" },
        { "X32", true, Kind::x32, "X32" },
        { "M32R", true, Kind::x32, "M32R" },
        { "XR12", true, Kind::xr18, "XR12" },
        { "MR18", true, Kind::xr18, "MR18" },
        { "X32RACK", false, Kind::mixer, "MIX" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const MixerProfile profile = MixerProfile::detect(QString::fromLatin1(c.model));
        EXPECT_EQ(ConsoleGlyph::kind(profile, c.known), c.kind);
        EXPECT_EQ(ConsoleGlyph::title(profile, c.known), QString::fromLatin1(c.title));
    }
}
