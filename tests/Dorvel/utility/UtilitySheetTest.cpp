// The Utility sheet on a recording link: its sizes, the refresh of missing
// tool values, the diagnostics, the knob texts, the talkback destinations,
// the recorder's keys and texts, its poll on a driven clock and the USB
// file rows.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "console/Law.h"
#include "console/ToolAddresses.h"
#include "controls/Knob.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "utility/TapeRecorderPanel.h"
#include "utility/USBFileList.h"
#include "utility/USBRecorder.h"
#include "utility/UtilitySheet.h"
#include "utility/UtilityTab.h"
#include "utility/X32MonitorPanel.h"
#include "x32/X32Tools.h"
#include "xair/SoloConfig.h"
#include "xair/XR18Choices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <memory>

namespace {

using namespace ControlEvents;

// The tests below share `view`, which owns the widget under test. A test that sets up another
// console empties `view` first or has not filled it yet, because a widget stays tied to the model
// it was made on.
class Utility : public ControlFixture {
protected:
    // The widget goes first, while the fixture's model is still there and before the language
    // changes, so no live widget meets either change. Korean is put back because the language is
    // set through a static call and would otherwise carry over into the next test.
    void TearDown() override
    {
        view.reset();
        L10n::setLanguage(AppLanguage::korean);
    }
    // Walks the whole record without stopping, so the last write to the address wins. Nothing back
    // means the address was never written. A write that cannot be read as an integer gives -99, so
    // it fails against the expected value and cannot pass as "no write".
    std::optional<int> lastInt(const QString& address) const
    {
        std::optional<int> out;
        for (const auto& s : rec.sets) {
            if (s.first == address)
                out = int(s.second.asInt().value_or(-99));
        }
        return out;
    }
    std::unique_ptr<QWidget> view;
};

TEST(UtilitySheetSize, FollowsTheScreenWithinBounds)
{
    struct Case {
        QSize screen;
        MixerFamily family;
        QSize sheet;
    };
    // The expected sizes fit a margin of 48 across and 96 down, held between bounds. 1000x700
    // gives 952x604. 800x400 gives 752 wide, but its 304 is raised to 360. 600x300 falls below
    // both lower bounds and gives 640x360. Large screens stop at 660 high and at 960 wide for X
    // Air or 1120 for X32.
    const Case cases[] = {
        { { 1280, 800 }, MixerFamily::xair, { 960, 660 } }, { { 1280, 800 }, MixerFamily::x32, { 1120, 660 } },
        { { 1000, 700 }, MixerFamily::xair, { 952, 604 } }, { { 800, 400 }, MixerFamily::x32, { 752, 360 } },
        { { 600, 300 }, MixerFamily::xair, { 640, 360 } },  { { 2560, 1440 }, MixerFamily::x32, { 1120, 660 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UtilitySheet::sheetSize(c.screen, c.family), c.sheet) << c.screen.width();
}

TEST(UtilityTabs, RawValuesAreExact)
{
    EXPECT_EQ(UtilityTabs::fromRaw(QStringLiteral("recorder")), UtilityTab::recorder);
    EXPECT_EQ(UtilityTabs::fromRaw(QStringLiteral("Recorder")), std::nullopt);
    EXPECT_EQ(UtilityTabs::fromRaw(QString()), std::nullopt);
    // The round trip catches a tab that has a raw value but is not recognised when that value is
    // read back.
    for (UtilityTab t : UtilityTabs::allCases())
        EXPECT_EQ(UtilityTabs::fromRaw(UtilityTabs::rawValue(t)), t);
}

// Opening asks for the tool values still missing, in tool-list order;
// each later full read asks again; switching tabs does not.
TEST_F(Utility, RefreshAsksForMissingToolValues)
{
    // The list is taken before any value is heard, so it still holds the tool addresses in their
    // order. The expected request further down is built from the same indices.
    const QStringList tools = ToolAddresses::unsynced(m->profile());
    // More than ten entries keep the three picks below in range, distinct and in ascending order:
    // with 11 entries they are 3, 6 and 10. A short list would make two picks fall together or the
    // index run past the end.
    ASSERT_GT(tools.size(), 10);
    const QStringList left { tools[3], tools[1 + tools.size() / 2], tools.last() };
    for (const QString& a : tools) {
        if (!left.contains(a))
            hear(a, OSC::Arg::i(0));
    }
    auto* sheet = new UtilitySheet(*m, QSize(1280, 800));
    view.reset(sheet);
    EXPECT_EQ(sheet->size(), QSize(960, 660));
    // Cleared after the sheet is built, so that the counts below start with the request made by
    // showing it.
    rec.asks.clear();
    sheet->show();
    settle();
    ASSERT_EQ(rec.asks.size(), 1u);
    EXPECT_EQ(rec.asks[0], (QStringList { tools[3], tools[1 + tools.size() / 2], tools.last() }));

    sheet->setTab(UtilityTab::diagnostics);
    EXPECT_EQ(rec.asks.size(), 1u);
    EXPECT_TRUE(TestMark::find(sheet, QStringLiteral("utility-content:diagnostics")));
    // The three values are still missing here, so a second full read has to ask a second time.
    // After they are heard below, the same call must leave the count at 2.
    m->handleStatus(MixerModel::Status::connected, m->info()); // a full read completes
    settle();
    EXPECT_EQ(rec.asks.size(), 2u);

    for (const QString& a : left)
        hear(a, OSC::Arg::i(0));
    m->handleStatus(MixerModel::Status::connected, m->info());
    settle();
    EXPECT_EQ(rec.asks.size(), 2u); // nothing missing: nothing asked
}

TEST(UtilityFigures, StatusProgressAndCopy)
{
    struct Progress {
        double fraction;
        const char* shown;
    };
    // 0.125 is exact in binary, so 12.5 has to round up to 13, while 99.4 stays at 99 and does not
    // show a finished read too early. NaN must give a plain 0%, since a NaN has no defined
    // conversion to an integer.
    for (const Progress& p : { Progress { 0.125, "13%" }, Progress { 0.994, "99%" }, Progress { 1, "100%" },
                               Progress { 0, "0%" }, Progress { NAN, "0%" } })
        EXPECT_EQ(UtilitySheet::progressText(p.fraction), QString::fromLatin1(p.shown)) << p.fraction;
    const std::pair<XAirLink::Status, const char*> statuses[] = {
        { XAirLink::Status::off, "연결 안 됨" }, { XAirLink::Status::connecting, "연결 중" },
        { XAirLink::Status::syncing, "읽는 중" }, { XAirLink::Status::connected, "연결됨" },
        { XAirLink::Status::lost, "끊김" },
    };
    for (const auto& [status, text] : statuses)
        EXPECT_EQ(UtilitySheet::statusText(status), L10n::text(QString::fromUtf8(text)));
    // The copied text is a heading with the count, then one address per line, with no line break
    // at the end.
    EXPECT_EQ(UtilitySheet::copyText({ "/a/1", "/b/2" }),
              L10n::text(QStringLiteral("# 답 없는 주소 ({0})"), 2) + QStringLiteral("\n/a/1\n/b/2"));
}

TEST_F(Utility, DiagnosticsCopiesAndExplains)
{
    auto* sheet = new UtilitySheet(*m, QSize(1280, 800));
    view.reset(sheet);
    sheet->setTab(UtilityTab::diagnostics);
    auto* copy = sheet->findChild<QPushButton*>(QStringLiteral("UtilityCopy"));
    ASSERT_NE(copy, nullptr);
    // With no missing addresses reported there is nothing to copy, so the button starts disabled.
    // handleSyncMissing() below is what enables it.
    EXPECT_FALSE(copy->isEnabled());
    auto* note = sheet->findChild<QLabel*>(QStringLiteral("UtilityMissingNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), L10n::text(QStringLiteral("처음 읽기에서 답이 없던 주소가 없습니다.")));
    m->handleSyncMissing({ QStringLiteral("/ch/01/x"), QStringLiteral("/ch/02/y") });
    settle();
    // Stops the test here because click() does nothing on a disabled button, and the clipboard
    // would then be compared with whatever it held before.
    ASSERT_TRUE(copy->isEnabled());
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), UtilitySheet::copyText({ "/ch/01/x", "/ch/02/y" }));
    // The figure's object name ends in its translated caption, so the lookup has to translate the
    // same key in the language now set.
    auto* figure = sheet->findChild<QLabel*>(QStringLiteral("UtilityStat ") + L10n::text(QStringLiteral("답 없는 주소")));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->text(), L10n::text(QStringLiteral("{0}개"), 2));
}

TEST(UtilityKnobTexts, FromTheNormalisedValue)
{
    struct Case {
        QString (*text)(double);
        double v;
        const char* shown;
    };
    // Function pointers let texts from two classes share one table. The solo trim runs from -18 to
    // 12 dB, so 0.6 gives -18 + 0.6 * 30 = 0. The X32 source trim is centred on 0.5 and shows a
    // plus sign there. 767/1023 is about 0.7498, just under three quarters, and must still read
    // 0.0 dB without a minus sign.
    const Case cases[] = {
        { &UtilitySheet::soloTrimText, 0.6, "0.0 dB" },       { &UtilitySheet::soloTrimText, 0, "-18.0 dB" },
        { &UtilitySheet::soloTrimText, 1, "12.0 dB" },        { &UtilitySheet::dimAttText, 0.5, "-20 dB" },
        { &UtilitySheet::dimAttText, 0, "-40 dB" },           { &X32MonitorPanel::sourceTrimText, 0.5, "+0.0 dB" },
        { &X32MonitorPanel::sourceTrimText, 0, "-18.0 dB" },  { &X32MonitorPanel::dimAttText, 1, "0 dB" },
        { &X32MonitorPanel::delayText, 0, "0.3 ms" },         { &X32MonitorPanel::delayText, 1, "500.0 ms" },
        { &X32MonitorPanel::levelText, 0, "-∞ dB" },          { &X32MonitorPanel::levelText, 767.0 / 1023, "0.0 dB" },
        { &X32MonitorPanel::levelText, 384.0 / 1023, "-20.0 dB" }, { &X32MonitorPanel::frequencyText, 0, "20 Hz" },
        { &X32MonitorPanel::frequencyText, 1, "20.00k Hz" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text(c.v), QString::fromUtf8(c.shown)) << c.v;
    // The change to "k" is decided on the unrounded frequency: 999.6 stays in hertz and rounds to
    // "1000 Hz", while exactly 1000 becomes "1.00k Hz".
    for (const auto& [hz, shown] : { std::pair { 20.0, "20 Hz" }, std::pair { 999.6, "1000 Hz" },
                                     std::pair { 1000.0, "1.00k Hz" }, std::pair { 20000.0, "20.00k Hz" } })
        EXPECT_EQ(X32MonitorPanel::hz(hz), QString::fromLatin1(shown)) << hz;
}

// Double-clicks reset the X32 knobs that have a reset, and only those.
TEST_F(Utility, X32KnobResets)
{
    // The console has to be built before the panel, which takes the model by reference when it is
    // made.
    build(QStringLiteral("X32"));
    view = std::make_unique<X32MonitorPanel>(*m);
    // The panel gets a size and is shown so that the knobs are laid out and faceRect() gives a
    // real point for the mouse to hit.
    view->resize(1100, 900);
    view->show();
    struct Case {
        QString address;
        std::optional<double> reset;
    };
    // The oscillator frequencies lie on a logarithmic scale from 20 Hz to 20 kHz, so a position is
    // log(hz / 20) / log(1000). The first resets to 1000 Hz, log(50) / log(1000) = 0.566, and the
    // second to 100 Hz, log(5) / log(1000) = 0.233. An empty reset marks a knob that must ignore
    // the double-click.
    const Case cases[] = { { X32::Osc::f1(), std::log(50.0) / std::log(1000.0) },
                           { X32::Osc::f2(), std::log(5.0) / std::log(1000.0) },
                           { X32::Solo::level(), 767.0 / 1023 },
                           { X32::Osc::level(), Law::faderValue(-20) },
                           { X32::Solo::sourceTrim(), 0.5 },
                           { X32::Solo::dimAtt(), std::nullopt },
                           { X32::Solo::delayTime(), std::nullopt } };
    for (const Case& c : cases) {
        Knob* knob = nullptr;
        for (Knob* k : view->findChildren<Knob*>()) {
            if (k->address() == c.address)
                knob = k;
        }
        ASSERT_NE(knob, nullptr) << c.address.toStdString();
        // The knob is first given a value away from the resets in the table, so a reset shows up
        // as a real change.
        hear(c.address, OSC::Arg::f(0.05f));
        settle();
        doubleClick(knob, knob->faceRect().center());
        if (c.reset) {
            ASSERT_TRUE(!rec.sets.empty() && rec.sets.back().first == c.address) << c.address.toStdString();
            // The tolerance of 0.002 is about two steps of 1/1023, which leaves room for float
            // conversion and for a value snapped to such a step.
            EXPECT_NEAR(rec.sets.back().second.floatValue(), *c.reset, 2e-3) << c.address.toStdString();
        } else {
            // The count is for this address alone, so the resets recorded by earlier cases do not
            // disturb it.
            EXPECT_EQ(writes(c.address), 0) << c.address.toStdString();
        }
    }
}

// Destination keys flip one bit of the received mask; before the mask
// arrives they are dimmed and write nothing.
TEST_F(Utility, TalkbackDestinationMasks)
{
    struct Case {
        std::optional<int> mask;
        int press;
        std::optional<int> written;
        QStringList lit;
    };
    // Mask 5 is binary 101, so bits 0 and 2 light the keys titled 1 and 3, and pressing bit 1 adds
    // 2 to give 7. Bit 17 is the highest key: pressed on an empty mask it writes 1 << 17 = 131072.
    // The last case has no mask, and a write there would be built on a value the console never
    // sent.
    const Case cases[] = { { 5, 1, 7, { "1", "3" } },
                           { 0, 17, 131072, {} },
                           { std::nullopt, 16, std::nullopt, {} } };
    const QString dest = X32::talk(QStringLiteral("A"), QStringLiteral("destmap"));
    for (const Case& c : cases) {
        // The old panel goes before build() is called again, since it was made on the previous
        // model. Building afresh also matters for the last case, which expects no write to an
        // address the earlier cases have written.
        view.reset();
        build(QStringLiteral("X32"));
        view = std::make_unique<X32MonitorPanel>(*m);
        if (c.mask)
            hear(dest, OSC::Arg::i(*c.mask));
        settle();
        QStringList lit;
        // Keys are named by bit number from 0 to 17, while their titles count from 1, so bit 0 is
        // titled "1". Bit 16 breaks that pattern and is checked separately as LR.
        for (int bit = 0; bit < 18; ++bit) {
            auto* key = view->findChild<LitKey*>(QStringLiteral("TalkDestA%1").arg(bit));
            ASSERT_NE(key, nullptr);
            if (key->isLit())
                lit << key->face().title;
        }
        EXPECT_EQ(lit, c.lit);
        EXPECT_EQ(view->findChild<LitKey*>(QStringLiteral("TalkDestA16"))->face().title, QStringLiteral("LR"));
        view->findChild<LitKey*>(QStringLiteral("TalkDestA%1").arg(c.press))->click();
        EXPECT_EQ(lastInt(dest), c.written) << c.press;
    }
}

TEST_F(Utility, CheckRowsAndSoloNote)
{
    build(QStringLiteral("X32"));
    auto* panel = new X32MonitorPanel(*m);
    view.reset(panel);
    auto* note = panel->findChild<QWidget*>(QStringLiteral("X32MonitorNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->findChild<QLabel*>()->text(), L10n::text(QStringLiteral("아직 믹서에서 읽지 않은 값(–)은 바꿀 수 없습니다.")));
    X32MonitorPanel::Check* exclusive = nullptr;
    for (auto* c : panel->findChildren<X32MonitorPanel::Check*>()) {
        // The check is found by its visible text, so renaming that label breaks this lookup.
        if (c->text() == QLatin1String("Exclusive (last)"))
            exclusive = c;
    }
    ASSERT_NE(exclusive, nullptr);
    EXPECT_FALSE(exclusive->isEnabled());
    // The value 2 shows that the tick does not depend on exactly 1. The click then has to write 0,
    // which clears the setting whatever number it held.
    hear(X32::Solo::exclusive(), OSC::Arg::i(2));
    hear(X32::Solo::source(), OSC::Arg::i(1));
    settle();
    EXPECT_TRUE(exclusive->ticked());
    exclusive->click();
    EXPECT_EQ(lastInt(X32::Solo::exclusive()), 0);
    EXPECT_EQ(note->findChild<QLabel*>()->text(), L10n::text(QStringLiteral("헤드폰 · 모니터 출력의 솔로 설정과 토크백")));
}

TEST_F(Utility, XAirSoloNoteReadsOnceAnySoloValueArrives)
{
    auto* sheet = new UtilitySheet(*m, QSize(1280, 800));
    view.reset(sheet);
    auto* note = sheet->findChild<QWidget*>(QStringLiteral("UtilitySoloNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->findChild<QLabel*>()->text(), L10n::text(QStringLiteral("아직 믹서에서 읽지 않은 값(–)은 바꿀 수 없습니다.")));
    // One solo value is enough to replace the note about unread values, even though other solo
    // values have still not arrived.
    hear(QStringLiteral("/config/solo/mute"), OSC::Arg::i(0));
    settle();
    EXPECT_EQ(note->findChild<QLabel*>()->text(), L10n::text(QStringLiteral("헤드폰 · 모니터 출력의 솔로 설정")));
}

TEST(USBRecorderTime, TimesAndFileNames)
{
    struct Case {
        std::optional<OSC::Arg> value;
        const char* shown;
    };
    // Hours appear from 3600 seconds on, and minutes are then padded: 3725 is 3600 + 2 * 60 + 5,
    // shown as 1:02:05. Hours are not wrapped at a day, so 360000 gives 100. A float loses its
    // fraction, 75.4 giving 1:15. A negative number, a number sent as text and a missing value all
    // show dashes.
    const Case cases[] = { { OSC::Arg::i(0), "0:00" },        { OSC::Arg::i(59), "0:59" },
                           { OSC::Arg::i(3599), "59:59" },    { OSC::Arg::i(3600), "1:00:00" },
                           { OSC::Arg::i(3725), "1:02:05" },  { OSC::Arg::i(360000), "100:00:00" },
                           { OSC::Arg::i(-1), "–:––" },       { OSC::Arg::f(75.4f), "1:15" },
                           { OSC::Arg::s("75"), "–:––" },     { std::nullopt, "–:––" } };
    for (const Case& c : cases)
        EXPECT_EQ(USBRecorder::time(c.value), QString::fromUtf8(c.shown)) << c.shown;
    // The name is the last part of the path that holds text, so doubled and trailing slashes are
    // skipped: "a//b/" gives "b". A value that is not text gives no name.
    const std::pair<std::optional<OSC::Arg>, const char*> files[] = {
        { OSC::Arg::s("/REC/2024/take01.wav"), "take01.wav" }, { OSC::Arg::s("a//b/"), "b" },
        { OSC::Arg::s("/"), "" }, { OSC::Arg::s(""), "" }, { OSC::Arg::i(3), "" }, { std::nullopt, "" },
    };
    for (const auto& [value, name] : files)
        EXPECT_EQ(USBRecorder::fileName(value), QString::fromLatin1(name));
}

// The keys write the state the table gives and light by the console's state;
// before the state arrives the gate refuses every press.
TEST_F(Utility, RecorderKeysFollowTheState)
{
    const QString state = QStringLiteral("/-stat/tape/state");
    struct Case {
        std::optional<int> heard;
        QStringList lit;
        const char* press;
        std::optional<int> written;
        const char* pauseHelp;
    };
    // Each row is the state heard, the keys lit, the key pressed, the state written and the
    // tooltip of PAUSE. State 3 lights two keys; PAUSE then writes nothing, while REC moves on to
    // 4. The tooltip says REC PAUSE in states 3 and 4. State 9 lights no key, yet STOP still
    // writes 0, because the gate needs a received state and not a known one.
    const Case cases[] = {
        { std::nullopt, {}, "PLAY", std::nullopt, "PLAY PAUSE" },
        { 3, { "PAUSE", "REC" }, "PAUSE", std::nullopt, "REC PAUSE" },
        { 3, { "PAUSE", "REC" }, "REC", 4, "REC PAUSE" },
        { 1, { "PAUSE" }, "PLAY", 2, "PLAY PAUSE" },
        { 4, { "REC" }, "PAUSE", 3, "REC PAUSE" },
        { 9, {}, "STOP", 0, "PLAY PAUSE" },
    };
    for (const Case& c : cases) {
        view.reset();
        build();
        ManualTaskTimer timer(clock);
        auto* panel = new TapeRecorderPanel(*m, &timer);
        view.reset(panel);
        if (c.heard)
            hear(state, OSC::Arg::i(*c.heard));
        settle();
        QStringList lit;
        // The titles are walked in a fixed order, so the expected lists must name their keys in
        // this order too.
        for (const char* title : { "REW", "PLAY", "PAUSE", "REC", "STOP", "FF" }) {
            if (panel->keyNamed(QString::fromLatin1(title))->isLit())
                lit << QString::fromLatin1(title);
        }
        EXPECT_EQ(lit, c.lit);
        EXPECT_EQ(panel->keyNamed(QStringLiteral("PAUSE"))->toolTip(), QString::fromLatin1(c.pauseHelp));
        // The test against 7 keeps the index within the table of state names. State 9 must show
        // the same text as a state that never arrived.
        EXPECT_EQ(TapeRecorderPanel::stateText(*m),
                  c.heard && *c.heard < 7 ? QStringLiteral("%1").arg(XR18::tapeStates()[*c.heard])
                                          : L10n::text(QStringLiteral("대기")));
        panel->keyNamed(QString::fromLatin1(c.press))->click();
        EXPECT_EQ(lastInt(state), c.written) << c.press;
    }
}

// The poll on a driven clock: seven addresses a pass, the entries once per
// count, folder or stick, 0.4 s until the count is known, then 2 s.
TEST_F(Utility, RecorderPollAsksOnTheDrivenClock)
{
    ManualTaskTimer timer(clock);
    const QString count = QStringLiteral("/-stat/usb/count");
    const QString path = QStringLiteral("/-stat/usb/path");
    const QString mounted = QStringLiteral("/-stat/usbmounted");
    auto* panel = new TapeRecorderPanel(*m, &timer);
    view.reset(panel);
    rec.asks.clear();
    panel->show();
    // The first pass goes out as soon as the panel is shown, before the clock moves, so no
    // settle() or advance() is needed here.
    ASSERT_EQ(rec.asks.size(), 1u);
    EXPECT_EQ(rec.asks[0].size(), 7);
    EXPECT_EQ(rec.asks[0].first(), mounted);
    // Tells the two kinds of request apart by size. Entries are asked in pairs of type and name,
    // so their number is even and can never be the seven of a regular pass.
    const auto entryAsks = [&] {
        std::vector<QStringList> out;
        for (const QStringList& a : rec.asks) {
            if (a.size() != 7)
                out.push_back(a);
        }
        return out;
    };
    timer.advance(0.39);
    EXPECT_EQ(rec.asks.size(), 1u);
    timer.advance(0.01);
    EXPECT_EQ(rec.asks.size(), 2u); // 0.4 s while the count is unknown

    // These values arrive between two passes. The next pass notices them, asks for the entries of
    // files 1 to 3 and changes over to the slower pace.
    hear(mounted, OSC::Arg::i(1));
    hear(count, OSC::Arg::i(3));
    hear(path, OSC::Arg::s("/"));
    timer.advance(0.4);
    ASSERT_EQ(entryAsks().size(), 1u);
    EXPECT_EQ(entryAsks()[0], (QStringList { "/-stat/usb/001/type", "/-stat/usb/001/name", "/-stat/usb/002/type",
                                             "/-stat/usb/002/name", "/-stat/usb/003/type", "/-stat/usb/003/name" }));
    const size_t passes = rec.asks.size();
    timer.advance(1.99);
    EXPECT_EQ(rec.asks.size(), passes); // now every 2 s
    timer.advance(0.01);
    EXPECT_EQ(entryAsks().size(), 1u); // same count and folder: no entries again

    // The count stays at 3, so the folder alone has to cause the new request.
    hear(path, OSC::Arg::s("/REC"));
    timer.advance(2);
    EXPECT_EQ(entryAsks().size(), 2u); // a new folder
    // A swapped stick with the same count and folder: the count through 0 …
    hear(count, OSC::Arg::i(0));
    // A pass has to run while the count is 0. If the count went to 0 and back to 3 between two
    // passes, the poll would see no difference and the rows of the old stick would stay.
    timer.advance(2);
    hear(count, OSC::Arg::i(3));
    timer.advance(2);
    EXPECT_EQ(entryAsks().size(), 3u);
    // … or the mount state changing between two polls.
    hear(mounted, OSC::Arg::i(0));
    // The count and the folder are unchanged here, so the request can only come from the changed
    // mount state.
    timer.advance(2);
    EXPECT_EQ(entryAsks().size(), 4u);

    // A count of 250 is cut to 200 entries. With a type and a name for each, that makes 400
    // addresses, ending at entry 200.
    hear(count, OSC::Arg::i(250));
    timer.advance(2);
    ASSERT_EQ(entryAsks().size(), 5u);
    EXPECT_EQ(entryAsks().back().size(), 400);
    EXPECT_EQ(entryAsks().back().last(), QStringLiteral("/-stat/usb/200/name"));

    // Hidden, the poll ends.
    panel->hide();
    // Runs what is already due, so that anything the poll does while ending falls before the count
    // is taken. The ten seconds that follow would have room for five passes at the slow pace.
    timer.runDue();
    const size_t after = rec.asks.size();
    timer.advance(10);
    EXPECT_EQ(rec.asks.size(), after);
    EXPECT_FALSE(panel->polling());
}

TEST_F(Utility, RecorderPollWithoutAStickAndOnX32)
{
    {
        ManualTaskTimer timer(clock);
        auto* panel = new TapeRecorderPanel(*m, &timer);
        view.reset(panel);
        hear(QStringLiteral("/-stat/usb/count"), OSC::Arg::i(0));
        rec.asks.clear();
        panel->show();
        timer.advance(0.4); // the pass that first sees 0 still waits 0.4 s
        EXPECT_EQ(rec.asks.size(), 2u);
        timer.advance(1.99);
        EXPECT_EQ(rec.asks.size(), 2u);
        timer.advance(0.01);
        EXPECT_EQ(rec.asks.size(), 3u);
        // With a count of 0 no entries are asked, so every request in this block is a regular pass
        // of seven.
        for (const QStringList& a : rec.asks)
            EXPECT_EQ(a.size(), 7);
        // The panel was given a pointer to the timer, so it has to go before the timer leaves this
        // scope.
        view.reset();
    }
    build(QStringLiteral("X32"));
    ManualTaskTimer timer(clock);
    auto* panel = new TapeRecorderPanel(*m, &timer);
    view.reset(panel);
    rec.asks.clear();
    panel->show();
    // Three requests in four seconds are the passes at 0, 2 and 4 s. There is no file count to
    // wait for on this console, so the short wait of 0.4 s does not occur.
    timer.advance(4);
    ASSERT_EQ(rec.asks.size(), 3u);
    EXPECT_EQ(rec.asks[0], (QStringList { "/-stat/tape/state", "/-stat/tape/file", "/-stat/tape/etime",
                                          "/-stat/tape/rtime" }));
    // isVisibleTo() asks whether the list itself is hidden inside the panel, whatever the state of
    // the windows around it.
    EXPECT_EQ(panel->findChild<USBFileList*>()->isVisibleTo(panel), false);
    view.reset();
}

TEST_F(Utility, FileRowsAndHeader)
{
    USBFileList list(*m);
    EXPECT_EQ(USBFileList::status(*m), L10n::text(QStringLiteral("대기")));
    // A count of 0 says little while the mount state is unknown, so the text first says that the
    // list has not been received. The mount state then decides between "no stick" (0) and "no
    // files" (1).
    hear(QStringLiteral("/-stat/usb/count"), OSC::Arg::i(0));
    EXPECT_EQ(USBFileList::emptyText(*m), L10n::text(QStringLiteral("목록 미수신")));
    hear(QStringLiteral("/-stat/usbmounted"), OSC::Arg::i(0));
    EXPECT_EQ(USBFileList::status(*m), L10n::text(QStringLiteral("USB 없음")));
    EXPECT_EQ(USBFileList::emptyText(*m), L10n::text(QStringLiteral("믹서에 USB 메모리가 꽂혀 있지 않음")));
    hear(QStringLiteral("/-stat/usbmounted"), OSC::Arg::i(1));
    EXPECT_EQ(USBFileList::emptyText(*m), L10n::text(QStringLiteral("파일 없음")));
    EXPECT_EQ(USBFileList::path(*m), QStringLiteral("/"));
    hear(QStringLiteral("/-stat/usb/path"), OSC::Arg::s(""));
    EXPECT_EQ(USBFileList::path(*m), QStringLiteral("/"));

    hear(QStringLiteral("/-stat/usb/count"), OSC::Arg::i(3));
    hear(QStringLiteral("/-stat/usb/001/type"), OSC::Arg::s("DIR"));
    hear(QStringLiteral("/-stat/usb/001/name"), OSC::Arg::s("REC"));
    hear(QStringLiteral("/-stat/usb/002/type"), OSC::Arg::s("WAV"));
    hear(QStringLiteral("/-stat/usb/002/name"), OSC::Arg::s("take01.wav"));
    hear(QStringLiteral("/-stat/usb/003/name"), OSC::Arg::s(""));
    hear(QStringLiteral("/-stat/tape/file"), OSC::Arg::s("/OTHER/take01.wav"));
    settle();
    EXPECT_EQ(list.shownRows(), 3);
    EXPECT_EQ(USBFileList::status(*m), L10n::text(QStringLiteral("{0}개"), 3));
    // The current file is passed as a bare name, so a row is marked by name alone. The recorder's
    // file lies in /OTHER here and row 2 is still marked.
    const QString current = QStringLiteral("take01.wav");
    EXPECT_EQ(USBFileList::entry(*m, 1, current), (USBFileList::Entry { "REC", true, false }));
    EXPECT_EQ(USBFileList::entry(*m, 2, current), (USBFileList::Entry { "take01.wav", false, true }));
    EXPECT_EQ(USBFileList::entry(*m, 3, current), (USBFileList::Entry { "", false, false }));

    struct Type {
        OSC::Arg value;
        bool folder;
    };
    // Folders come as a number or as text. Only 1 means folder among the integers tried, 2 does
    // not, a float of 1.0 does, and the text is matched in either case.
    for (const Type& t : { Type { OSC::Arg::i(1), true }, Type { OSC::Arg::i(0), false }, Type { OSC::Arg::i(2), false },
                           Type { OSC::Arg::s("dir"), true }, Type { OSC::Arg::f(1.0f), true } }) {
        hear(QStringLiteral("/-stat/usb/003/type"), t.value);
        EXPECT_EQ(USBFileList::entry(*m, 3, current).folder, t.folder);
    }
    // The row count is held between 0 and 200. The upper bound equals the one the poll applies to
    // its entry requests, so no row is shown that is never asked for.
    hear(QStringLiteral("/-stat/usb/count"), OSC::Arg::i(250));
    EXPECT_EQ(USBFileList::rowCount(*m), 200);
    hear(QStringLiteral("/-stat/usb/count"), OSC::Arg::i(-4));
    EXPECT_EQ(USBFileList::rowCount(*m), 0);
}

} // namespace
