// The Setup sheet's preference tabs on a recording link: the MIDI bits, the
// questions before an audio interruption, the counts of values not read,
// the stereo-link grids, the monitor knobs and the GUI settings.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "console/Law.h"
#include "controls/ControlDefaults.h"
#include "controls/Knob.h"
#include "controls/shared/DorSegment.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/DorToggleFace.h"
#include "l10n/L10n.h"
#include "setup/AudioMidiTab.h"
#include "setup/GUIPrefsTab.h"
#include "setup/MonitorTab.h"
#include "setup/PrefChoice.h"
#include "setup/PrefToggle.h"
#include "setup/X32MixerTab.h"
#include "x32/X32Tools.h"
#include "xair/XR18Prefs.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>

#include <memory>

namespace {

using namespace ControlEvents;

// The tests share one pattern: build a tab on the fixture's model, hear() a console value, settle,
// work a control, then look in rec.sets for what was written. The controls are found among the
// tab's children by address or object name, so the tab classes need no access for tests.
class PrefTabs : public ControlFixture {
protected:
    void TearDown() override
    {
        // The tab is deleted before the language changes back, so it does not have to follow that
        // change.
        tab.reset();
        L10n::setLanguage(AppLanguage::korean);
    }
    // The loop runs to the end, so the latest write to the address wins. An empty result means
    // nothing was written there, while -99 means a write arrived that was not an integer; the two
    // must stay distinct for the checks that expect no write.
    std::optional<int> lastInt(const QString& address) const
    {
        std::optional<int> out;
        for (const auto& s : rec.sets) {
            if (s.first == address)
                out = int(s.second.asInt().value_or(-99));
        }
        return out;
    }
    // T needs an address() method. The result is the first match, or null when no child has that
    // address.
    template<class T>
    T* find(const QString& address) const
    {
        for (T* w : tab->findChildren<T*>()) {
            if (w->address() == address)
                return w;
        }
        return nullptr;
    }
    // Titles come in the order of the tab's children, and the tests compare whole lists, so the
    // order in which the switches are created matters.
    QStringList toggleTitles(const QString& prefix) const
    {
        QStringList out;
        for (PrefToggle* t : tab->findChildren<PrefToggle*>()) {
            if (t->address().startsWith(prefix))
                out << t->text();
        }
        return out;
    }
    QString unread(const char* name) const
    {
        auto* label = tab->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    // Held as a plain QWidget, so one fixture serves the XR18, X32 and monitor tabs.
    std::unique_ptr<QWidget> tab;
};

// Each press flips one bit of the mask last received; before the mask
// arrives the grid is dimmed and a press sends nothing.
TEST_F(PrefTabs, MidiBitsFlipOneBitOfTheReceivedMask)
{
    const QString a = XR18Prefs::midiConfig();
    struct Case {
        std::optional<int> mask;
        int press;
        std::optional<int> written;
    };
    // Expected values are the mask with bit press flipped: 5 ^ 2 = 7 sets bit 1, 5 ^ 1 = 4 clears
    // bit 0, 5 ^ 64 = 69 sets bit 6. A received 0 is a valid mask and gives 64, unlike the last
    // case, where no mask has arrived.
    const Case cases[] = { { 5, 1, 7 }, { 5, 0, 4 }, { 5, 6, 69 }, { 0, 6, 64 }, { std::nullopt, 1, std::nullopt } };
    for (const Case& c : cases) {
        tab.reset();
        // The last case expects no write to an address the earlier cases wrote to, so it depends
        // on build() starting with an empty record.
        build();
        // The question callback refuses everything, yet the bit writes are still expected: a MIDI
        // bit must not wait for a confirmation.
        tab = std::make_unique<AudioMidiTab>(*m, [](const QString&) { return false; });
        // This tests whether a mask is present, not its value, so the case with mask 0 does hear a
        // 0. The opacity check below works the same way.
        if (c.mask)
            hear(a, OSC::Arg::i(*c.mask));
        settle();
        auto* grid = tab->findChild<QWidget*>(QStringLiteral("AudioMidiGrid"));
        ASSERT_NE(grid, nullptr);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(grid->graphicsEffect());
        ASSERT_NE(fade, nullptr);
        EXPECT_DOUBLE_EQ(fade->opacity(), c.mask ? 1.0 : 0.45);
        QStringList on;
        for (int bit = 0; bit < 7; ++bit) {
            auto* key = tab->findChild<DorToggleFace*>(QStringLiteral("MidiBit%1").arg(bit));
            ASSERT_NE(key, nullptr);
            if (key->isOn())
                on << key->text();
        }
        // 5 = 1 + 4, so the keys for bits 0 and 2 must be the ones lit.
        if (c.mask == 5) {
            EXPECT_EQ(on, (QStringList { "DIN Rx", "DIN X-OSC" }));
        }
        EXPECT_EQ(tab->findChild<DorToggleFace*>(QStringLiteral("MidiBit6"))->text(), QStringLiteral("USB ↔ DIN"));
        tab->findChild<DorToggleFace*>(QStringLiteral("MidiBit%1").arg(c.press))->click();
        EXPECT_EQ(lastInt(a), c.written) << c.press;
    }
}

// The sample rate and the USB mode ask first on both families: "취소"
// writes nothing, "바꾸기" writes the index, the same choice asks nothing.
TEST_F(PrefTabs, AudioInterruptionsAskFirst)
{
    // The to field is the index that is clicked and must be written; named is the text the
    // question has to contain for that index.
    struct Case {
        const char* model;
        QString address;
        int to;
        QString named;
    };
    const Case cases[] = {
        { "XR18", XR18Prefs::clockRate(), 1, QStringLiteral("44.1 kHz") },
        { "XR18", XR18Prefs::usbMode(), 1, QStringLiteral("2/2 ch") },
        { "X32", X32::Prefs::clockRate(), 1, QStringLiteral("44K1") },
    };
    for (const Case& c : cases) {
        for (bool change : { false, true }) {
            tab.reset();
            build(QString::fromLatin1(c.model));
            QStringList asked;
            // The callback runs inside click(), so the check in it sees the record at the moment
            // of asking. A control that wrote first and asked afterwards would fail here.
            auto answer = [&](const QString& q) {
                asked << q;
                EXPECT_FALSE(lastInt(c.address)); // nothing written while asking
                return change;
            };
            if (QLatin1String(c.model) == QLatin1String("X32"))
                tab = std::make_unique<X32MixerTab>(*m, answer);
            else
                tab = std::make_unique<AudioMidiTab>(*m, answer);
            // The choice needs a known starting value: with 0 received, click(0) is the same
            // choice and click(1) a real change.
            hear(c.address, OSC::Arg::i(0));
            settle();
            PrefChoice* choice = find<PrefChoice>(c.address);
            ASSERT_NE(choice, nullptr);
            choice->click(0);
            EXPECT_TRUE(asked.isEmpty());
            choice->click(c.to);
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked[0].contains(c.named)) << asked[0].toStdString();
            EXPECT_EQ(lastInt(c.address), change ? std::optional<int>(c.to) : std::nullopt);
            // A refusal must leave the old index selected. After a yes the new index shows at
            // once, without waiting for the console to send it back.
            EXPECT_EQ(choice->selected(), change ? c.to : 0);
        }
    }
}

TEST_F(PrefTabs, UnreadNotesCountTheirAddresses)
{
    tab = std::make_unique<AudioMidiTab>(*m);
    settle();
    // Nothing has been received yet, so all ten counted addresses are missing.
    EXPECT_EQ(unread("AudioMidiUnread"), AudioMidiTab::unreadNote(10));
    const QStringList counted = AudioMidiTab::counted();
    ASSERT_EQ(counted.size(), 10);
    // Seven of the ten arrive, which leaves 3. The channel link heard next is outside the counted
    // list and must not bring the number down to 2.
    for (int k = 0; k < 7; ++k)
        hear(counted[k], OSC::Arg::i(0));
    hear(QStringLiteral("/config/chlink/1-2"), OSC::Arg::i(0)); // not counted
    settle();
    // Compared with the sentence itself instead of unreadNote(), so the wording and the place of
    // the number are checked too.
    EXPECT_EQ(unread("AudioMidiUnread"), L10n::text(QStringLiteral("믹서에서 못 읽은 값 {0}개(흐림) — 받은 값만 바꿀 수 있음."), 3));
    // Seven of these addresses are heard a second time. The note must still end up empty, so a
    // repeated value may not upset the count.
    for (const QString& a : counted)
        hear(a, OSC::Arg::i(0));
    settle();
    EXPECT_EQ(unread("AudioMidiUnread"), QString());

    tab.reset();
    build(QStringLiteral("X32"));
    tab = std::make_unique<X32MixerTab>(*m);
    settle();
    EXPECT_EQ(unread("X32MixerUnread"), AudioMidiTab::unreadNote(22));
    // All but one of the 22 addresses are heard, so the note must stay at 1 until the mono mode
    // arrives as well.
    for (const QString& a : X32::Prefs::all()) {
        if (a != QLatin1String("/config/mono/mode"))
            hear(a, OSC::Arg::i(0));
    }
    settle();
    EXPECT_EQ(unread("X32MixerUnread"), AudioMidiTab::unreadNote(1)); // shown by no control
    hear(QStringLiteral("/config/mono/mode"), OSC::Arg::i(0));
    settle();
    EXPECT_EQ(unread("X32MixerUnread"), QString());
}

// A strip without a partner is left out: 5 gives 1-2 and 3-4, and strip 5 gets no pair. Anything
// below 2, negative numbers included, gives an empty list.
TEST(X32MixerTabPairs, PairsOddAndEvenStrips)
{
    struct Case {
        int n;
        QStringList pairs;
    };
    const Case cases[] = { { 6, { "1-2", "3-4", "5-6" } }, { 5, { "1-2", "3-4" } }, { 2, { "1-2" } }, { 1, {} },
                           { 0, {} },                      { -3, {} } };
    for (const Case& c : cases)
        EXPECT_EQ(X32MixerTab::pairs(c.n), c.pairs) << c.n;
}

// The link grids follow the profile; every switch writes its own pair.
TEST_F(PrefTabs, LinkGridsFollowTheProfile)
{
    build(QStringLiteral("X32"));
    tab = std::make_unique<X32MixerTab>(*m);
    struct Grid {
        const char* prefix;
        int count;
        const char* first;
    };
    // Counts are pairs, not strips: 16 channel switches cover 32 channels. Channel titles are the
    // bare pair, while the other groups put their name in front.
    const Grid grids[] = { { "/config/chlink/", 16, "1-2" },   { "/config/auxlink/", 4, "AUX 1-2" },
                           { "/config/fxlink/", 4, "FX 1-2" }, { "/config/buslink/", 8, "BUS 1-2" },
                           { "/config/mtxlink/", 3, "MTX 1-2" } };
    for (const Grid& g : grids) {
        const QStringList titles = toggleTitles(QString::fromLatin1(g.prefix));
        ASSERT_EQ(titles.size(), g.count) << g.prefix;
        EXPECT_EQ(titles.first(), QString::fromLatin1(g.first));
    }
    // Channels in two rows of eight, drawn compact.
    PrefToggle* last = find<PrefToggle>(QStringLiteral("/config/chlink/31-32"));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->compact());
    auto* grid = qobject_cast<QGridLayout*>(last->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    int row = -1, column = -1, span = 0;
    // Pair 31-32 is the sixteenth, index 15. With eight to a row that is row 15 / 8 = 1 and column
    // 15 % 8 = 7. Both spans go into one variable because they are not checked.
    grid->getItemPosition(grid->indexOf(last), &row, &column, &span, &span);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 7);

    const QString bus34 = QStringLiteral("/config/buslink/3-4");
    // The link is received as 0 first, so the click has a value to toggle and must write 1.
    hear(bus34, OSC::Arg::i(0));
    settle();
    find<PrefToggle>(bus34)->click();
    EXPECT_EQ(lastInt(bus34), 1);

    tab.reset();
    // The smaller profile has 12 channels and 6 buses, hence six and three pairs. The full lists
    // are compared, so a surplus switch would fail as well.
    build(QStringLiteral("XR12"));
    tab = std::make_unique<AudioMidiTab>(*m);
    EXPECT_EQ(toggleTitles(QStringLiteral("/config/chlink/")),
              (QStringList { "1-2", "3-4", "5-6", "7-8", "9-10", "11-12" }));
    EXPECT_EQ(toggleTitles(QStringLiteral("/config/buslink/")), (QStringList { "BUS 1-2", "BUS 3-4", "BUS 5-6" }));
}

TEST(MonitorTabTexts, KnobTextsFromTheNormalisedValue)
{
    struct Case {
        QString (*text)(double);
        double v;
        const char* shown;
    };
    // The trim points lie on -18 + 30 * v, so 0.6 gives 0 and 0.5 gives -3; the dim points lie on
    // -40 + 40 * v. Level follows the fader curve instead, and its 0 is shown as minus infinity.
    // Only the trim puts a plus sign before zero and positive values.
    const Case cases[] = {
        { &MonitorTab::levelText, 0, "-∞ dB" },        { &MonitorTab::levelText, 0.75, "0.0 dB" },
        { &MonitorTab::levelText, 0.5, "-10.0 dB" },
        { &MonitorTab::sourceTrimText, 0.6, "+0.0 dB" }, { &MonitorTab::sourceTrimText, 0.5, "-3.0 dB" },
        { &MonitorTab::sourceTrimText, 0, "-18.0 dB" },  { &MonitorTab::sourceTrimText, 1, "+12.0 dB" },
        { &MonitorTab::dimGainText, 0.5, "-20 dB" },     { &MonitorTab::dimGainText, 1, "0 dB" },
        { &MonitorTab::dimGainText, 0, "-40 dB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text(c.v), QString::fromUtf8(c.shown)) << c.v;
}

// A double-click resets Level to 0 dB and Source Trim to 0.6; Dim Gain has
// no reset. The menu offers the fifteen sources.
TEST_F(PrefTabs, MonitorKnobsResetAndMenuListsTheSources)
{
    tab = std::make_unique<MonitorTab>(*m);
    // The tab gets a real size and is shown, so the knobs are laid out before a double-click is
    // aimed at the centre of a face.
    tab->resize(1000, 500);
    tab->show();
    struct Case {
        const char* address;
        std::optional<float> reset;
    };
    // The resets are normalised positions, not decibels: faderValue(0) turns 0 dB into the fader
    // position, and 0.6 is the trim's +0.0 dB. An empty reset means the double-click must write
    // nothing.
    const Case cases[] = { { "/config/solo/level", float(Law::faderValue(0)) },
                           { "/config/solo/sourcetrim", 0.6f },
                           { "/config/solo/dimatt", std::nullopt } };
    for (const Case& c : cases) {
        const QString a = QString::fromLatin1(c.address);
        Knob* knob = find<Knob>(a);
        ASSERT_NE(knob, nullptr);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(knob->graphicsEffect());
        ASSERT_NE(fade, nullptr);
        EXPECT_DOUBLE_EQ(fade->opacity(), 0.45);
        // 0.2 differs from both reset positions, so a write that merely repeated the received
        // value would be noticed.
        hear(a, OSC::Arg::f(0.2f));
        settle();
        EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);
        doubleClick(knob, knob->faceRect().center());
        if (c.reset) {
            // The check for an empty record comes first, because back() on an empty container is
            // undefined.
            ASSERT_TRUE(!rec.sets.empty() && rec.sets.back().first == a) << c.address;
            EXPECT_NEAR(rec.sets.back().second.floatValue(), *c.reset, 1e-6);
        } else {
            EXPECT_EQ(writes(a), 0);
        }
    }
    auto* menu = tab->findChild<DorTypedSelect*>();
    ASSERT_NE(menu, nullptr);
    // Before a source is received the menu shows the reading text, not the first entry, so "Off"
    // cannot be mistaken for the console's value.
    EXPECT_EQ(menu->selectedTitle(), L10n::text(QStringLiteral("읽는 중…")));
    EXPECT_EQ(menu->labels().size(), 15);
    EXPECT_EQ(menu->labels().first(), QStringLiteral("Off"));
    // Index 14 is the last of the fifteen entries, which checks the far end of the list.
    hear(QStringLiteral("/config/solo/source"), OSC::Arg::i(14));
    settle();
    EXPECT_EQ(menu->selectedTitle(), QStringLiteral("Bus 5/6"));
}

// ControlDefaults::shared() and the hooks of GUIPrefsTab outlive a single test. The fixture
// therefore notes the cap style and scroll direction before each test and puts them back
// afterwards.
class GUIPrefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults = &ControlDefaults::shared();
        cap = defaults->capStyleRaw();
        reversed = defaults->faderScrollReversed();
    }
    void TearDown() override
    {
        // The tab goes before the settings are restored, so it does not react to those changes.
        tab.reset();
        defaults->setCapStyleRaw(cap);
        defaults->setFaderScrollReversed(reversed);
        // The hooks hold references to local variables of a test that has ended by now. They are
        // emptied so that no later tab can call them.
        GUIPrefsTab::setHooks({});
        L10n::setLanguage(AppLanguage::korean);
    }
    template<class T>
    T* child(const char* name) const
    {
        return tab->findChild<T*>(QString::fromLatin1(name));
    }
    ControlDefaults* defaults = nullptr;
    QString cap;
    bool reversed = false;
    std::unique_ptr<GUIPrefsTab> tab;
};

TEST_F(GUIPrefs, DefaultsAndAnUnknownCap)
{
    defaults->setCapStyleRaw(QStringLiteral("xtouch"));
    defaults->setFaderScrollReversed(false);
    QString art = QStringLiteral("original");
    bool rta = true;
    // In order, the hooks tell whether the artwork is there, read and write the rack art, then
    // read and write the RTA switch. They work on the locals above, so the test can see what the
    // tab writes.
    GUIPrefsTab::setHooks({ [] { return true; }, [&] { return art; }, [&](const QString& raw) { art = raw; },
                            [&] { return rta; }, [&](bool on) { rta = on; } });
    tab = std::make_unique<GUIPrefsTab>();
    EXPECT_EQ(child<DorSegment>("GUIScrollDirection")->selected(), 0);
    EXPECT_EQ(child<DorSegment>("GUIScrollDirection")->labels().value(0), L10n::text(QStringLiteral("기본")));
    EXPECT_EQ(child<DorTypedSelect>("GUICapStyle")->selectedTitle(), L10n::text(QStringLiteral("X-Touch · 실버")));
    EXPECT_EQ(child<DorSegment>("GUIShowRTA")->selected(), 0);
    ASSERT_NE(child<DorTypedSelect>("GUIRackArt"), nullptr);
    EXPECT_EQ(child<DorTypedSelect>("GUIRackArt")->selectedTitle(), L10n::text(QStringLiteral("원본 (R-IRI-Vora)")));

    // The scroll direction reaches the faders' shared setting at once.
    child<DorSegment>("GUIScrollDirection")->click(1);
    EXPECT_TRUE(defaults->faderScrollReversed());
    // Segment 0 stands for on, as the check above shows with rta true, so a click on segment 1
    // must store false.
    child<DorSegment>("GUIShowRTA")->click(1);
    EXPECT_FALSE(rta);

    // The setting changes underneath the open tab. An unknown name must lead to the prompt to
    // choose, not to a cap style that was never selected.
    defaults->setCapStyleRaw(QStringLiteral("velvet"));
    settle();
    auto* caps = child<DorTypedSelect>("GUICapStyle");
    EXPECT_EQ(caps->selectedTitle(), L10n::text(QStringLiteral("선택하세요")));
    // The tab is not shown in this test, so the control gets its size here before its menu is
    // opened.
    caps->resize(caps->sizeHint());
    QMenu* menu = caps->open();
    ASSERT_NE(menu, nullptr);
    // Index 2 is the third entry, and choosing it must replace the unknown name with "b6".
    menu->actions().at(2)->trigger();
    menu->close();
    EXPECT_EQ(defaults->capStyleRaw(), QStringLiteral("b6"));

    // A build without the artwork shows no rack-art row and leaves the value.
    tab.reset();
    // The hooks are swapped while no tab exists. The last two are left empty, so the new tab has
    // to be built without any RTA functions.
    GUIPrefsTab::setHooks({ [] { return false; }, [&] { return art; }, [&](const QString& raw) { art = raw; }, {}, {} });
    // The hooks hold art by reference, so this later value is the one the new tab could read. It
    // must still be there after construction, which shows that building the tab does not write the
    // setting.
    art = QStringLiteral("dorvel");
    tab = std::make_unique<GUIPrefsTab>();
    EXPECT_EQ(child<DorTypedSelect>("GUIRackArt"), nullptr);
    EXPECT_EQ(art, QStringLiteral("dorvel"));
}

// The handling texts follow the language; those that begin with "none" are faint.
TEST_F(GUIPrefs, MappingIsTranslatedAndFaintWhereNothingIsDone)
{
    for (AppLanguage language : allAppLanguages) {
        L10n::setLanguage(language);
        // The rows are fetched again after each language change, since the handling texts are
        // translated when they are asked for. The item names stay the same, as the check on the
        // first row shows for both languages.
        const auto rows = GUIPrefsTab::mapping();
        ASSERT_EQ(rows.size(), 13);
        EXPECT_EQ(rows[0].first, QStringLiteral("Fader Mode · Fine"));
        int faint = 0;
        for (const auto& [item, handling] : rows) {
            EXPECT_FALSE(handling.contains(QStringLiteral("⌘")) || handling.contains(QStringLiteral("⌥"))
                         || handling.contains(QStringLiteral("mac"), Qt::CaseInsensitive))
                << handling.toStdString();
            // Each faint text adds one, and the total must be 6 of the 13 rows in either language.
            // A translation that no longer begins with its word for "none" would lower the count.
            faint += GUIPrefsTab::faintHandling(handling);
        }
        EXPECT_EQ(faint, 6);
        EXPECT_EQ(rows[10].second, L10n::text(QStringLiteral("Ctrl+1~Ctrl+0 = 탭")));
    }
}

} // namespace
