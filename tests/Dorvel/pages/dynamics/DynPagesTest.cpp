// The starting presets and the gate and compressor pages: the presets' help
// lines and the writes an apply makes, the pages' fit to their space, which
// strips get a placeholder, and the page-level controls (knee, ratio, mode,
// range, Auto Time).
#include "Dorvel/controls/ControlFixture.h"

#include "console/MixerGrid.h"
#include "controls/NotHere.h"
#include "l10n/LanguageSettings.h"
#include "pages/comp/CompPage.h"
#include "pages/dynamics/ChoiceRadios.h"
#include "pages/dynamics/DynPresets.h"
#include "pages/dynamics/OnAndPresets.h"
#include "pages/dynamics/Radio.h"
#include "pages/dynamics/TimeBars.h"
#include "pages/dynamics/VBar.h"
#include "pages/gate/GatePage.h"

#include <QAbstractButton>
#include <QGraphicsEffect>

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace {

using namespace ControlEvents;

// Covers the number format, the summary line and the explanation below it, for both languages.
TEST(DynPresetsText, NumbersAndHelpLines)
{
    struct Fmt {
        double value;
        const char* text;
    };
    // One decimal at most, and a zero decimal is dropped: 805.0 becomes 805 while 50.2 stays.
    for (const Fmt& k : { Fmt { 50.2, "50.2" }, Fmt { 805.0, "805" }, Fmt { -32.0, "-32" }, Fmt { 2.0, "2" },
                          Fmt { 39.9, "39.9" }, Fmt { 0, "0" }, Fmt { -0.5, "-0.5" } })
        EXPECT_EQ(DynPresets::fmt(k.value), QLatin1String(k.text)) << k.value;

    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        const bool en = language == AppLanguage::english;
        // The presets are fetched again for each language because they carry finished texts: the
        // explanation is in the language set at the time of the call.
        const std::vector<DynPresets::Gate> gate = DynPresets::gate();
        const std::vector<DynPresets::Comp> comp = DynPresets::comp();
        ASSERT_EQ(gate.size(), 6u);
        ASSERT_EQ(comp.size(), 6u);
        // The help text is the summary line, a line break and then the explanation, so cutting at
        // the first break separates the two.
        const auto firstLine = [](const QString& help) { return help.section(QLatin1Char('\n'), 0, 0); };
        EXPECT_EQ(firstLine(gate[1].help()),
                  QStringLiteral("Tom: Gate · Thr -32 dB · Range 30 dB · A 1 / H 50.2 / R 412 ms · Key HC12 805 Hz"));
        EXPECT_EQ(firstLine(gate[0].help()), QStringLiteral("MC: Exp 2:1 · Thr -50 dB · Range 12 dB · A 5 / H 200 / R 804 ms · ")
                                                 + (en ? QStringLiteral("Key Filter off") : QStringLiteral("Key Filter 끔")));
        EXPECT_EQ(firstLine(comp[0].help()),
                  QStringLiteral("MC: Comp · RMS · Log · Thr -24 dB · 3.0:1 · Knee 4 · A 10 / H 10 / R 258 ms · Gain +2 dB · "
                                 "Mix 100 % · Key LC12 121 Hz"));
        // Section 1 onward is what follows the first break, and it has to be the preset's
        // explanation unchanged.
        EXPECT_EQ(gate[1].help().section(QLatin1Char('\n'), 1), gate[1].why);
        EXPECT_EQ(gate[1].why.contains(QStringLiteral("805 Hz")), true);
        EXPECT_EQ(gate[1].why.startsWith(QStringLiteral("심벌")), !en);
        // Works on a copy with Auto Time switched on, where the attack, hold and release figures
        // give way to the words Auto Time, since the times no longer describe what is set.
        DynPresets::Comp automatic = comp[2];
        automatic.autoTime = true;
        EXPECT_EQ(firstLine(automatic.help()),
                  QStringLiteral("Kick: Comp · Peak · Log · Thr -16 dB · 4.0:1 · Knee 2 · Auto Time · Gain +3 dB · Mix 100 % · ")
                      + (en ? QStringLiteral("Key Filter off") : QStringLiteral("Key Filter 끔")));
        // The tip keeps the help text whole and appends a line of its own in the current language.
        const QString tip = OnAndPresets::tip(gate[0].help());
        EXPECT_TRUE(tip.startsWith(gate[0].help() + QLatin1Char('\n')));
        EXPECT_EQ(tip.contains(QStringLiteral("Dorvel on-site starting values")), en);
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
    EXPECT_EQ(GatePageModeLabel::of(QStringLiteral("DUCK")), QStringLiteral("Ducker"));
    // A mode without a friendlier name is shown as it is.
    EXPECT_EQ(GatePageModeLabel::of(QStringLiteral("OTHER")), QStringLiteral("OTHER"));
}

// Shared by the preset tests. A list of address and value pairs serves twice: seed() makes the
// addresses known with other values, and expectWrites() compares what an apply sent. An int stands
// for a choice, a double for a 0..1 position, so 1 and 1.0 in the tables are not interchangeable.
class DynPresetWrites : public ControlFixture {
protected:
    using Want = std::variant<int, double>;
    using Writes = std::vector<std::pair<const char*, Want>>;
    // The console has reported every address (a write needs a value to
    // replace), each with a value the preset does not write.
    void seed(const Writes& want)
    {
        // 9 and 0.987 differ from what the tables want, so a write that changes nothing can't be
        // mistaken for one that is missing.
        for (const auto& [address, value] : want)
            hear(QLatin1String(address), std::holds_alternative<int>(value) ? OSC::Arg::i(9) : OSC::Arg::f(0.987f));
        // Drops anything recorded so far, so expectWrites() sees just the writes of the apply.
        rec.sets.clear();
    }
    // The writes that reached the link, in order; positions as the console's
    // step grid stores them.
    void expectWrites(const Writes& want)
    {
        // Equal sizes make an extra write fail as well as a missing one, and keep the indexing
        // below within both lists.
        ASSERT_EQ(rec.sets.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].first);
            EXPECT_EQ(rec.sets[i].first, QLatin1String(want[i].first));
            // Choices have to match exactly, type included; positions are compared on the
            // console's grid.
            if (const int* n = std::get_if<int>(&want[i].second)) {
                EXPECT_EQ(rec.sets[i].second, OSC::Arg::i(*n));
            } else {
                ASSERT_TRUE(rec.sets[i].second.isFloat());
                // The expected position is put on the same step grid as the one sent, because the
                // raw figure may lie between two steps. The tolerance then covers float rounding.
                const OSC::Arg stored = MixerGrid::snap(OSC::Arg::f(float(std::get<double>(want[i].second))),
                                                        QLatin1String(want[i].first), m->profile());
                EXPECT_NEAR(*rec.sets[i].second.asFloat(), *stored.asFloat(), 1e-4);
            }
        }
    }
};

// Three rows: a preset without key filter, one with it, and a made-up one with values the console
// can't take.
TEST_F(DynPresetWrites, GateRows)
{
    const std::vector<DynPresets::Gate> rows = DynPresets::gate();
    // Positions follow from the preset's figures. Threshold -50 is (-50 + 80) / 80 = 0.375, range
    // 12 is (12 - 3) / 57, attack 5 ms is 5 / 120. Hold and release are logarithmic: 200 ms is
    // log(200 / 0.02) / log(100000) = 0.8, and 804 ms is log(804 / 5) / log(800), about 0.76.
    const Writes mc { { "/ch/01/gate/mode", 0 },
                      { "/ch/01/gate/thr", 0.375 },
                      { "/ch/01/gate/range", 9.0 / 57 },
                      { "/ch/01/gate/attack", 5.0 / 120 },
                      { "/ch/01/gate/hold", 0.8 },
                      { "/ch/01/gate/release", 0.7600 },
                      { "/ch/01/gate/filter/on", 0 } };
    seed(mc);
    // Both cells are made known although no write is expected. A write needs a reported value, so
    // without this their absence from the record would prove nothing.
    hear(QStringLiteral("/ch/01/gate/filter/type"), OSC::Arg::i(2));
    hear(QStringLiteral("/ch/01/gate/filter/f"), OSC::Arg::f(0.3f));
    rec.sets.clear();
    DynPresets::apply(rows[0], Strip::ch(1), *m);
    expectWrites(mc);
    EXPECT_EQ(m->box(QStringLiteral("/ch/01/gate/filter/type")).peek(), OSC::Arg::i(2)) << "left as it was";

    // Threshold 52 / 80 is -28 dB and range 27 / 57 is 30 dB. The filter is on here, so type and
    // frequency follow the switch; 0.4351 is about 404 Hz on the 20 Hz to 20 kHz scale.
    const Writes snare { { "/ch/02/gate/mode", 3 },
                   { "/ch/02/gate/thr", 52.0 / 80 },
                   { "/ch/02/gate/range", 27.0 / 57 },
                   { "/ch/02/gate/attack", 1.0 / 120 },
                   { "/ch/02/gate/hold", std::log(39.9 / 0.02) / std::log(100000.0) },
                   { "/ch/02/gate/release", std::log(124 / 5.0) / std::log(800.0) },
                   { "/ch/02/gate/filter/on", 1 },
                   { "/ch/02/gate/filter/type", 5 },
                   { "/ch/02/gate/filter/f", 0.4351 } };
    seed(snare);
    DynPresets::apply(rows[3], Strip::ch(2), *m);
    expectWrites(snare);

    // A mode the console lacks skips that write; values past the ends clamp.
    DynPresets::Gate odd = rows[0];
    // Threshold 20 dB lies above the 0 dB end and becomes 1.0. Range 0 lies below the 3 dB start
    // and 5 Hz below the 20 Hz start, so both become 0.0. The filter switch is still written, and
    // no type is expected.
    odd.mode = QStringLiteral("SOFT");
    odd.thr = 20;
    odd.range = 0;
    odd.key = DynPresets::Key { QStringLiteral("LC24"), 5 };
    const Writes oddWrites { { "/ch/03/gate/thr", 1.0 },
                   { "/ch/03/gate/range", 0.0 },
                   { "/ch/03/gate/attack", 5.0 / 120 },
                   { "/ch/03/gate/hold", 0.8 },
                   { "/ch/03/gate/release", 0.7600 },
                   { "/ch/03/gate/filter/on", 1 },
                   { "/ch/03/gate/filter/f", 0.0 } };
    seed(oddWrites);
    // The mode is reported, so its missing write comes from the unknown name and not from an
    // unknown cell.
    hear(QStringLiteral("/ch/03/gate/mode"), OSC::Arg::i(1));
    rec.sets.clear();
    DynPresets::apply(odd, Strip::ch(3), *m);
    expectWrites(oddWrites);
}

// The same check for the longer compressor row, once on a bus with manual times and once on a
// channel with Auto Time.
TEST_F(DynPresetWrites, CompressorRows)
{
    const std::vector<DynPresets::Comp> rows = DynPresets::comp();
    // Threshold -24 is 36 / 60 = 0.6, knee 4 is 4 / 5, gain 2 dB is 2 / 24 and 121 Hz is log(6.05)
    // / log(1000), about 0.2606. The ratio is not a position but an index into the list of ratios,
    // where 5 is 3.0. The knee, though picked from steps, is a float.
    const Writes mc { { "/bus/1/dyn/mode", 0 },
                   { "/bus/1/dyn/det", 1 },
                   { "/bus/1/dyn/env", 1 },
                   { "/bus/1/dyn/thr", 0.6 },
                   { "/bus/1/dyn/ratio", 5 },
                   { "/bus/1/dyn/knee", 0.8 },
                   { "/bus/1/dyn/auto", 0 },
                   { "/bus/1/dyn/attack", 1.0 / 12 },
                   { "/bus/1/dyn/hold", 0.5398 },
                   { "/bus/1/dyn/release", 0.5899 },
                   { "/bus/1/dyn/mgain", 1.0 / 12 },
                   { "/bus/1/dyn/mix", 1.0 },
                   { "/bus/1/dyn/filter/on", 1 },
                   { "/bus/1/dyn/filter/type", 1 },
                   { "/bus/1/dyn/filter/f", 0.2606 } };
    seed(mc);
    DynPresets::apply(rows[0], Strip::bus(1), *m);
    expectWrites(mc);

    DynPresets::Comp automatic = rows[2];
    automatic.autoTime = true;
    // With Auto Time on, the row has auto 1 and none of the three times, and the filter is off, so
    // its type and frequency are absent too: ten writes in place of fifteen.
    const Writes autoWrites { { "/ch/01/dyn/mode", 0 },
                   { "/ch/01/dyn/det", 0 },
                   { "/ch/01/dyn/env", 1 },
                   { "/ch/01/dyn/thr", 44.0 / 60 },
                   { "/ch/01/dyn/ratio", 6 },
                   { "/ch/01/dyn/knee", 0.4 },
                   { "/ch/01/dyn/auto", 1 },
                   { "/ch/01/dyn/mgain", 3.0 / 24 },
                   { "/ch/01/dyn/mix", 1.0 },
                   { "/ch/01/dyn/filter/on", 0 } };
    seed(autoWrites);
    // Gives the three times a value, so a write to one of them would be recorded and fail the size
    // check.
    for (const char* time : { "/ch/01/dyn/attack", "/ch/01/dyn/hold", "/ch/01/dyn/release" })
        hear(QLatin1String(time), OSC::Arg::f(0.5f));
    rec.sets.clear();
    DynPresets::apply(automatic, Strip::ch(1), *m);
    expectWrites(autoWrites);
}

// A preset sends positions as hand edits, which the edit log collects, and choices as program
// writes, which it leaves out. Undo therefore brings back the floats and keeps mode, filter switch
// and filter type.
TEST_F(DynPresetWrites, OneUndoRestoresThePositionsNotTheChoices)
{
    const DynPresets::Gate kick = DynPresets::gate()[2];
    // The nine cells the Kick preset writes, each with a value unlike the preset's, so that each
    // one really changes.
    const Writes before { { "/ch/01/gate/mode", 0 },     { "/ch/01/gate/thr", 0.2 },     { "/ch/01/gate/range", 0.3 },
                          { "/ch/01/gate/attack", 0.4 }, { "/ch/01/gate/hold", 0.5 },    { "/ch/01/gate/release", 0.6 },
                          { "/ch/01/gate/filter/on", 0 }, { "/ch/01/gate/filter/type", 0 }, { "/ch/01/gate/filter/f", 0.7 } };
    for (const auto& [address, value] : before)
        hear(QLatin1String(address),
             std::holds_alternative<int>(value) ? OSC::Arg::i(std::get<int>(value)) : OSC::Arg::f(float(std::get<double>(value))));
    advance(1);
    DynPresets::apply(kick, Strip::ch(1), *m);
    ManualEditLog& log = m->manualEdits();
    ASSERT_TRUE(log.entry());
    // Threshold, range, attack, hold, release and filter frequency; the three int choices are not
    // among the changes.
    EXPECT_EQ(log.entry()->changes.size(), 6u) << "the six positions of the row form one edit";
    log.runSettle();
    advance(0.3);
    // Undo has to wait until the edit has settled and the console has answered. Each cell's
    // current value is sent back snapped, as the console would store it, and the log is then
    // expected to be ready.
    for (const auto& [address, value] : before)
        hear(QLatin1String(address), // the console echoes on its grid
             MixerGrid::snap(*m->box(QLatin1String(address)).peek(), QLatin1String(address), m->profile()));
    ASSERT_EQ(log.state(), ManualEditLog::State::ready);
    rec.sets.clear();
    ASSERT_TRUE(log.undo());
    QStringList undone;
    for (const auto& [address, value] : rec.sets)
        undone << address;
    // The order in which undo restores the cells is not part of the check, so the addresses are
    // sorted before comparing.
    undone.sort();
    EXPECT_EQ(undone, (QStringList { "/ch/01/gate/attack", "/ch/01/gate/filter/f", "/ch/01/gate/hold",
                                     "/ch/01/gate/range", "/ch/01/gate/release", "/ch/01/gate/thr" }));
    EXPECT_EQ(m->box(QStringLiteral("/ch/01/gate/mode")).peek(), OSC::Arg::i(3)) << "the mode stays";
    EXPECT_EQ(m->box(QStringLiteral("/ch/01/gate/filter/on")).peek(), OSC::Arg::i(1));
}

// fit() answers how a page fills its space: the scale s, the content size before scaling, and the
// sizes for graph, bars and column. Below the design width the page is laid out wider and drawn
// smaller; from there on s stays 1 and the parts grow up to a limit.
TEST(DynPageFit, GateAndCompressorSizes)
{
    struct Case {
        const char* name;
        bool gate;
        double W, H;
        double s;
        double contentW, contentH;
        double g, b, col;
    };
    // The content is the given size divided by s. For 600 x 300, s is 600 / 848, about 0.708, and
    // the content 848 x 424. The compressor needs 956, so the gate's design size of 848 x 289
    // already shrinks it, with a content height of about 326. An empty size must not divide by
    // zero: s is 1 and the parts take their smallest sizes.
    const Case cases[] = {
        { "gate at its design size", true, 848, 289, 1, 848, 289, 106, 94, 60 },
        { "gate, narrow", true, 600, 300, 600.0 / 848, 848, 300 * 848.0 / 600, 114, 157, 60 },
        { "gate, large", true, 1600, 700, 1, 1600, 700, 300, 300, 120 },
        { "gate, medium", true, 1200, 600, 1, 1200, 600, 249, 240, 60 },
        { "compressor below its design width", false, 848, 289, 848.0 / 956, 956, 289 * 956.0 / 848, 126, 111, 60 },
        { "compressor, large", false, 1600, 700, 1, 1600, 700, 300, 300, 120 },
        { "compressor, medium", false, 1200, 600, 1, 1200, 600, 237, 240, 60 },
        { "nothing given", true, 0, 0, 1, 0, 0, 84, 94, 60 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const DynPage::Fit f = k.gate ? GatePage::fit(QSizeF(k.W, k.H)) : CompPage::fit(QSizeF(k.W, k.H));
        EXPECT_NEAR(f.s, k.s, 1e-9);
        EXPECT_NEAR(f.content.width(), k.contentW, 1e-6);
        EXPECT_NEAR(f.content.height(), k.contentH, 1e-6);
        EXPECT_EQ(f.size, (DynSize { k.g, k.b, k.col }));
    }
    // The width that a graph size and a column width ask for. 1464 fits into 1600, which is why
    // the large compressor gets graph 300 with the wide column; at 1200 it wouldn't fit.
    EXPECT_EQ(CompPage::need(300, 120), 1464);
    EXPECT_EQ(GatePage::need(106, 60), 768);
}

class DynPageTest : public ControlFixture {};

// A page has either its row of controls or a placeholder, and the strip and the console model
// decide which.
TEST_F(DynPageTest, PlaceholdersForStripsWithoutTheStage)
{
    struct Case {
        const char* model;
        Strip strip;
        bool gate;
        bool card;
        const char* text;
    };
    // A null text means the usual sentence built from the strip's label; an empty one belongs to
    // the strips that do get their controls. The gate sentence names the model's channel count, so
    // it differs between XR18 and X32. Effects returns come in left and right pairs, which makes
    // the third one FX 2L.
    const Case cases[] = {
        { "XR18", Strip::bus(1), true, false, "게이트는 채널 1~16 에만 있습니다" },
        { "XR18", Strip::lr(), true, false, "게이트는 채널 1~16 에만 있습니다" },
        { "X32", Strip::dca(2), true, false, "게이트는 채널 1~32 에만 있습니다" },
        { "X32", Strip::fxrtn(1), true, false, "게이트는 채널 1~32 에만 있습니다" },
        { "XR18", Strip::ch(1), true, true, "" },
        { "X32", Strip::fxrtn(3), false, false, "FX 2L 에는 컴프레서가 없습니다" },
        { "XR18", Strip::dca(1), false, false, nullptr },
        { "XR18", Strip::aux(), false, false, nullptr },
        { "X32", Strip::auxin(1), false, false, nullptr },
        { "X32", Strip::fxsend(1), false, false, nullptr },
        { "XR18", Strip::ch(1), false, true, "" },
        { "XR18", Strip::bus(2), false, true, "" },
        { "X32", Strip::mtx(1), false, true, "" },
        { "X32", Strip::lr(), false, true, "" },
        { "X32", Strip::mono(), false, true, "" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.model) + (k.gate ? " gate " : " comp ") + m->profile().label(k.strip).toStdString());
        build(QLatin1String(k.model));
        std::unique_ptr<DynPage> page;
        if (k.gate)
            page = std::make_unique<GatePage>(*m, k.strip);
        else
            page = std::make_unique<CompPage>(*m, k.strip);
        EXPECT_EQ(page->row() != nullptr, k.card);
        // An ASSERT because the text check below dereferences the placeholder.
        ASSERT_EQ(page->placeholder() != nullptr, !k.card);
        if (!k.card) {
            const QString text = k.text ? QString::fromUtf8(k.text)
                                        : m->profile().label(k.strip) + QStringLiteral(" 에는 컴프레서가 없습니다");
            EXPECT_EQ(page->placeholder()->text(), text);
        }
        // The page refers to the model, so it has to be gone before the next round builds another
        // console.
        page.reset();
    }
    // The text follows the language, also on a page already showing.
    build(QStringLiteral("X32"));
    {
        // Built while the language is Korean and switched afterwards, so the new text proves that
        // the page updates itself.
        GatePage page(*m, Strip::bus(1));
        LanguageSettings::shared().setLanguage(AppLanguage::english);
        settle();
        ASSERT_NE(page.placeholder(), nullptr);
        EXPECT_EQ(page.placeholder()->text(), QStringLiteral("The gate exists only on channels 1–32"));
        // Going to a strip that has the stage has to work on the same page: the row appears and
        // the placeholder is gone.
        page.setStrip(Strip::ch(3));
        EXPECT_NE(page.row(), nullptr);
        EXPECT_EQ(page.placeholder(), nullptr);
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

// Goes through one gate page at its large size: mode radios, range text, a preset click, and
// finally the change to a scaled layout.
TEST_F(DynPageTest, GatePageControls)
{
    GatePage page(*m, Strip::ch(1));
    page.resize(1600, 700);
    page.show();
    settle();
    EXPECT_FALSE(page.scaled());
    EXPECT_EQ(page.currentFit().size, (DynSize { 300, 300, 120 }));
    ASSERT_NE(page.modes(), nullptr);
    EXPECT_EQ(page.modes()->radios()[3]->text(), QStringLiteral("Gate"));
    EXPECT_EQ(page.modes()->radios()[4]->text(), QStringLiteral("Ducker"));
    EXPECT_EQ(page.presets()->buttons().size(), 6u);

    const QString mode = QStringLiteral("/ch/01/gate/mode");
    // The page has five modes, 0 to 4, so 5 and -1 light none.
    for (const auto& [value, lit] : { std::pair { 3, 3 }, std::pair { 5, -1 }, std::pair { -1, -1 } }) {
        hear(mode, OSC::Arg::i(value));
        settle();
        EXPECT_EQ(page.modes()->lit(), lit) << value;
    }
    struct Range {
        double x;
        const char* text;
    };
    // The text is 3 + 57 * x dB, so 0.5 gives 31.5, and a position below 0 is held at the start of
    // the range.
    for (const Range& k : { Range { 0, "3.0 dB" }, Range { -0.2, "3.0 dB" }, Range { 1, "60.0 dB" }, Range { 0.5, "31.5 dB" } })
        EXPECT_EQ(GatePage::rangeText(k.x), QLatin1String(k.text)) << k.x;

    // The Kick button writes at once: one click, the gate's mode and key filter.
    for (const char* key : { "thr", "range", "attack", "hold", "release", "filter/f" })
        hear(QStringLiteral("/ch/01/gate/") + QLatin1String(key), OSC::Arg::f(0.987f));
    for (const char* key : { "on", "filter/on", "filter/type", "keysrc" })
        hear(QStringLiteral("/ch/01/gate/") + QLatin1String(key), OSC::Arg::i(0));
    rec.sets.clear();
    page.presets()->buttons()[2]->click();
    EXPECT_EQ(m->box(mode).peek(), OSC::Arg::i(3));
    EXPECT_EQ(m->box(QStringLiteral("/ch/01/gate/filter/type")).peek(), OSC::Arg::i(3));
    EXPECT_EQ(writes(QStringLiteral("/ch/01/gate/thr")), 1);
    EXPECT_EQ(writes(QStringLiteral("/ch/01/gate/on")), 0) << "a preset leaves the on key alone";
    EXPECT_EQ(writes(QStringLiteral("/ch/01/gate/keysrc")), 0);

    // Smaller than the design size: the same layout drawn scaled.
    page.resize(600, 300);
    settle();
    EXPECT_TRUE(page.scaled());
    // The row keeps its unscaled layout size, 300 * 848 / 600 = 424 high, and the shrinking
    // happens when it is drawn.
    EXPECT_EQ(page.row()->size(), QSize(848, 424));
}

// Starts small and scaled, then goes large, and checks the knee, the ratio and the time bars
// against their cells.
TEST_F(DynPageTest, CompressorPageControls)
{
    CompPage page(*m, Strip::ch(1));
    page.resize(848, 289);
    page.show();
    settle();
    EXPECT_TRUE(page.scaled());
    EXPECT_EQ(page.currentFit().size.g, 126);
    // The lists follow the graph's size up to 140 px: 126 / 140 is 0.9. At the larger size the
    // graph is 300 and the scale stops at 1.
    EXPECT_NEAR(page.listScale(), 126.0 / 140, 1e-9) << "lists shrink with a graph below 140";
    page.resize(1600, 700);
    settle();
    EXPECT_EQ(page.listScale(), 1);

    const QString knee = QStringLiteral("/ch/01/dyn/knee");
    EXPECT_EQ(page.knee()->lit(), -1);
    EXPECT_FALSE(page.knee()->radios()[0]->isEnabled());
    // The knee cell is a 0..1 float over steps 0 to 5, and the nearest step is lit: 0.5 is 2.5 and
    // goes up to 3, 0.58 is 2.9 and also gives 3.
    for (const auto& [value, lit] : { std::pair { 0.5f, 3 }, std::pair { 0.58f, 3 }, std::pair { 0.0f, 0 }, std::pair { 1.0f, 5 } }) {
        hear(knee, OSC::Arg::f(value));
        settle();
        EXPECT_EQ(page.knee()->lit(), lit) << value;
    }
    rec.sets.clear();
    page.knee()->radios()[2]->click();
    ASSERT_EQ(rec.sets.size(), 1u);
    // Radio 2 stands for 2 / 5 = 0.4. Unlike the gate's mode, the click sends a float and not the
    // index.
    EXPECT_EQ(rec.sets[0].second, OSC::Arg::f(0.4f)) << "a knee is a hand edit of the float";

    struct Ratio {
        double x;
        const char* text;
    };
    // The position is the index divided by 11, the last index: 5 / 11 is 3.0 and 1 is 100. Index
    // 12 is past the list and reads as waiting, like an unknown filter type.
    for (const Ratio& k : { Ratio { 0, "1.1" }, Ratio { 5.0 / 11, "3.0" }, Ratio { 1, "100" }, Ratio { 12.0 / 11, "대기" } })
        EXPECT_EQ(CompPage::ratioText(k.x), QString::fromUtf8(k.text)) << k.x;
    EXPECT_EQ(CompPage::mixText(-1), QStringLiteral("0 %"));
    EXPECT_EQ(CompPage::mixText(0.5), QStringLiteral("50 %"));
    EXPECT_EQ(CompPage::gainText(0), QStringLiteral("0.00 dB"));
    EXPECT_EQ(CompPage::gainText(1), QStringLiteral("24.00 dB"));

    const QString ratio = QStringLiteral("/ch/01/dyn/ratio");
    hear(ratio, OSC::Arg::i(12));
    settle();
    // repaint() draws at once, without waiting for the event loop, so the text read next belongs
    // to the value just heard.
    page.ratio()->repaint();
    EXPECT_EQ(page.ratio()->shownText(), QStringLiteral("대기"));
    rec.sets.clear();
    // A double click resets the ratio even when the cell holds an index outside the list.
    doubleClick(page.ratio(), page.ratio()->rowRect().center());
    EXPECT_EQ(m->box(ratio).peek(), OSC::Arg::i(5)) << "reset to 3.0";

    // Auto Time dims the time bars, which stay usable.
    const QString autoTime = QStringLiteral("/ch/01/dyn/auto");
    EXPECT_EQ(page.times()->toolTip(), QString()) << "not reported: full opacity";
    hear(autoTime, OSC::Arg::i(1));
    settle();
    // The effect is dereferenced right after, hence ASSERT. Dimming is done through this effect
    // and leaves the widget itself enabled, which the checks below rely on.
    ASSERT_NE(page.times()->graphicsEffect(), nullptr);
    EXPECT_TRUE(page.times()->graphicsEffect()->isEnabled());
    EXPECT_FALSE(page.times()->toolTip().isEmpty());
    EXPECT_TRUE(page.times()->attack()->isEnabled());
    // The bar needs a reported value before it can write. The reset by double click then shows
    // that a dimmed bar still takes input.
    hear(QStringLiteral("/ch/01/dyn/attack"), OSC::Arg::f(0.5f));
    rec.sets.clear();
    doubleClick(page.times()->attack(), page.times()->attack()->rowRect().center());
    EXPECT_EQ(writes(QStringLiteral("/ch/01/dyn/attack")), 1);
    hear(autoTime, OSC::Arg::i(0));
    settle();
    // The effect stays in place and is just switched off, so the pointer is still valid here.
    EXPECT_FALSE(page.times()->graphicsEffect()->isEnabled());
}

} // namespace
