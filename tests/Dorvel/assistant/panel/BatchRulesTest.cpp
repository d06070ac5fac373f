// How a batch card names, groups, summarises and colours AI proposals:
// strips by name instead of addresses, parameters in Korean, sends by their
// target, preamps by input, raw text for anything unrecognised; kind groups
// and "before" summaries; tooltips, colours, marks and the include box.
#include "Dorvel/model/ModelFixture.h"

#include "assistant/panel/BatchRules.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <gtest/gtest.h>

namespace {

using BatchRules::Who;

// Gives every proposal the same reason and batch, so a test states just the address and the values
// it cares about. Nothing here sets an id, so the id comparisons further down rest on what
// AIProposal assigns itself.
AIProposal batchItem(const QString& path, const QString& before = QString(), const QString& after = QString())
{
    AIProposal p;
    p.path = path;
    p.before = before;
    p.after = after;
    p.reason = QStringLiteral("보컬이 묻힘");
    p.batch = 1;
    return p;
}

// Comparing as std::string makes failures print readable UTF-8. It also makes a null and an empty
// QString equal, so these tests do not tell the two apart.
std::string text(const QString& s)
{
    return s.toStdString();
}

class BatchRulesTest : public ModelFixture {
protected:
    // The source value on the wire counts from 0 while preamp addresses here count from 1: the
    // value 4 sent for channels 5 and 6 makes them users of preamp 5. Channel 6 gets no name on
    // purpose, so the tests can see its number stand in for one.
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Preamp 5 feeds channels 5 (named) and 6 (unnamed).
        hear(QStringLiteral("/ch/05/config/insrc"), OSC::Arg::i(4));
        hear(QStringLiteral("/ch/06/config/insrc"), OSC::Arg::i(4));
        name(QStringLiteral("/ch/05"), QStringLiteral("Kick"));
    }
    // Feeds the name in as a console message through hear(), the way the model learns it in these
    // tests. The base has no trailing slash: "/ch/05" becomes "/ch/05/config/name".
    void name(const QString& base, const QString& n) { hear(base + QStringLiteral("/config/name"), OSC::Arg::s(n)); }
};

} // namespace

// Checks the three parts who() returns: a key without zero padding, so /ch/01 gives ch1, a short
// number, and a display name. An unnamed strip repeats its number as the name, and an address that
// is not recognised comes back whole as key and name with an empty number.
TEST_F(BatchRulesTest, WhoNamesStripsSlotsScenesAndPreamps)
{
    name(QStringLiteral("/ch/01"), QStringLiteral("Vocal"));
    name(QStringLiteral("/bus/1"), QStringLiteral("Mon 1"));
    hear(QStringLiteral("/fx/2/type"), OSC::Arg::i(0));
    // The table below dereferences fxType(2) while it is being built, so a missing effect type has
    // to end the test here instead of crashing it. Slot 9 has no type to name, hence its empty
    // name.
    ASSERT_TRUE(m->fxType(2));
    // The expected preamp name "Kick · 06" is the list of these two users, in this order, each
    // shown by name or else by number. Checking it first separates a broken set-up from a fault in
    // who().
    ASSERT_EQ(m->headampUsers(5), (std::vector<Strip> { Strip::ch(5), Strip::ch(6) }));

    struct Case {
        QString address;
        Who expected;
    };
    const Case cases[] = {
        { "/ch/01/mix/fader", { "ch1", "01", "Vocal" } },
        { "/ch/02/mix/fader", { "ch2", "02", "02" } },
        { "/bus/1/mix/fader", { "bus1", "Bus 1", "Mon 1" } },
        { "/dca/1/fader", { "dca1", "DCA 1", "DCA 1" } },
        { "/lr/mix/fader", { "lr", "LR", "LR" } },
        { "/fx/2/par/01", { "fxslot2", "FX 2", m->fxType(2)->name } },
        { "/fx/9/par/01", { "fxslot9", "FX 9", "" } },
        { "/-snap/05/name", { "scene5", L10n::text(QStringLiteral("씬 {0}"), 5), L10n::text("씬 저장") } },
        { "/-snap/x/name", { "/-snap/x/name", "", "/-snap/x/name" } },
        { "/-snap", { "/-snap", "", "/-snap" } },
        { "/headamp/05/gain", { "headamp5", L10n::text(QStringLiteral("입력 {0}"), 5), "Kick · 06" } },
        { "/headamp/07/gain", { "headamp7", L10n::text(QStringLiteral("입력 {0}"), 7), "" } },
        { "/config/solo/level", { "/config/solo/level", "", "/config/solo/level" } },
        // A prefix without its slash is no strip: /ch/010 is not channel 1.
        { "/ch/010/mix/fader", { "/ch/010/mix/fader", "", "/ch/010/mix/fader" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.address));
        // The table mixes padded addresses with look-alikes such as /-snap/x/name, whose slot is
        // not a number and which therefore must not become a scene.
        const Who got = BatchRules::who(c.address, *m);
        EXPECT_EQ(text(got.key), text(c.expected.key));
        EXPECT_EQ(text(got.num), text(c.expected.num));
        EXPECT_EQ(text(got.name), text(c.expected.name));
    }
}

// The same preamp number means a different input on each model. On the XR12, 17 is the first
// number after 16, so it follows the four preamps as input 4 + (17 - 16) = 5. On the X32, 33 is
// the first past 32 local inputs, so it reads AES50 A 1, while 5 stays Local 5.
TEST_F(BatchRulesTest, PreampInputsOnSmallAndX32Consoles)
{
    struct Case {
        const char* model;
        const char* address;
        QString num;
    };
    const Case cases[] = {
        // XR12 has four preamps; preamp numbers from 17 are its line inputs.
        { "XR12", "/headamp/17/gain", L10n::text(QStringLiteral("입력 {0}"), 5) },
        { "XR12", "/headamp/03/gain", L10n::text(QStringLiteral("입력 {0}"), 3) },
        { "X32", "/headamp/033/gain", QStringLiteral("AES50 A 1") },
        { "X32", "/headamp/005/gain", QStringLiteral("Local 5") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.address);
        // Each row builds its own console before asking, because who() reads the model to decide
        // how a preamp number is shown. The rows check the key prefix and the number, not the
        // name.
        build(QString::fromLatin1(c.model));
        const Who got = BatchRules::who(QString::fromLatin1(c.address), *m);
        EXPECT_TRUE(got.key.startsWith("headamp"));
        EXPECT_EQ(text(got.num), text(c.num));
    }
}

// Covers what(), the parameter alone, and label(), which puts the strip name and " · " in front of
// it. When who() finds no strip, as for /config/solo/level, both return the bare address, so it is
// not printed twice.
TEST_F(BatchRulesTest, ParameterLabels)
{
    name(QStringLiteral("/ch/01"), QStringLiteral("Vocal"));
    name(QStringLiteral("/bus/6"), QStringLiteral("IEM"));
    name(QStringLiteral("/fxsend/1"), QStringLiteral("Hall"));
    // The send rows depend on this count. With 6 buses, mix/06 is the last bus send and goes to
    // IEM; mix/07 is 7 - 6 = 1, the first effect send, named Hall; mix/08 is the second, which has
    // no name and so reads FX 2.
    ASSERT_EQ(m->profile().buses, 6);
    struct Case {
        QString address;
        QString what;
        QString label;
    };
    const QString fader = L10n::text("페이더");
    // Recognised parts are translated one at a time and the rest stays raw: eq/2/mode keeps "EQ 2"
    // but shows mode as sent, and eq/x/g stays raw because x is no band number. Padding makes no
    // difference, so eq/02 and eq/2 both read EQ 2. A DCA fader keeps its raw word, unlike a
    // channel fader.
    const Case cases[] = {
        { "/ch/01/mix/fader", fader, "Vocal · " + fader },
        { "/ch/02/mix/fader", fader, "02 · " + fader },
        { "/ch/03/eq/2/g", "EQ 2 " + L10n::text("게인"), "03 · EQ 2 " + L10n::text("게인") },
        { "/ch/03/eq/02/f", "EQ 2 " + L10n::text("주파수"), "03 · EQ 2 " + L10n::text("주파수") },
        { "/ch/03/eq/2/mode", "EQ 2 mode", "03 · EQ 2 mode" },
        { "/ch/03/eq/x/g", "eq/x/g", "03 · eq/x/g" },
        { "/ch/01/mix/06/level", "→ IEM " + L10n::text("센드"), "Vocal · → IEM " + L10n::text("센드") },
        { "/ch/01/mix/07/level", "→ Hall " + L10n::text("센드"), "Vocal · → Hall " + L10n::text("센드") },
        { "/ch/01/mix/08/on", "→ FX 2 " + L10n::text("센드 켜기"), "Vocal · → FX 2 " + L10n::text("센드 켜기") },
        { "/ch/01/mix/07/tap", "→ Hall tap", "Vocal · → Hall tap" },
        { "/ch/01/mix", "mix", "Vocal · mix" },
        { "/ch/01/mix/05", "mix/05", "Vocal · mix/05" },
        { "/ch/01/grp/dca", "DCA", "Vocal · DCA" },
        { "/dca/1/fader", "fader", "DCA 1 · fader" },
        { "/headamp/05/phantom", "48V", "" },
        { "/headamp/05/gain", L10n::text("게인"), "" },
        { "/headamp/05/trim", "trim", "" },
        { "/fx/2/par/01", "/fx/2/par/01", "FX 2 · /fx/2/par/01" },
        { "/config/solo/level", "/config/solo/level", "/config/solo/level" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.address));
        EXPECT_EQ(text(BatchRules::what(c.address, *m)), text(c.what));
        // An empty label means the row checks the parameter text alone. The preamp rows use this
        // because their labels have a form of their own, tested after the loop.
        if (!c.label.isEmpty()) {
            EXPECT_EQ(text(BatchRules::label(c.address, *m)), text(c.label));
        }
    }
    // A preamp's label is its input, then the strips it feeds in brackets.
    const QString input5 = L10n::text(QStringLiteral("입력 {0}"), 5);
    // Preamp 5 has users and shows them in brackets; preamp 7 has none, so the brackets disappear
    // instead of standing empty.
    EXPECT_EQ(text(BatchRules::label(QStringLiteral("/headamp/05/phantom"), *m)), text(input5 + " (Kick · 06) · 48V"));
    EXPECT_EQ(text(BatchRules::label(QStringLiteral("/headamp/07/phantom"), *m)),
              text(L10n::text(QStringLiteral("입력 {0}"), 7) + " · 48V"));
    // Renamed on the console: the next call shows the new name.
    name(QStringLiteral("/ch/01"), QStringLiteral("Lead"));
    EXPECT_EQ(text(BatchRules::label(QStringLiteral("/ch/01/mix/fader"), *m)), text("Lead · " + fader));
}

// Proposals with the same title form one kind even when others lie between them, as items 0, 1 and
// 4 do. Kinds come in order of first appearance and items keep their order inside each. The same
// flag compares the new values as text, not the old ones: the EQ 1 gains start from 0.0 and 1.0 dB
// yet count as same because both go to 2.0 dB.
TEST_F(BatchRulesTest, KindsGroupByTitleAndSameNeedsTwoEqualValues)
{
    std::vector<AIProposal> items {
        batchItem("/ch/01/mix/fader", "0.0 dB", "-5.0 dB"),  batchItem("/ch/02/mix/fader", "0.0 dB", "-5 dB"),
        batchItem("/ch/01/eq/1/g", "0.0 dB", "2.0 dB"),      batchItem("/ch/02/eq/1/g", "1.0 dB", "2.0 dB"),
        batchItem("/ch/03/mix/fader", "0.0 dB", "-5.0 dB"),  batchItem("/ch/04/mix/on", "OFF", "ON"),
        batchItem("/fx/2/par/03", "1.0 s", "2.0 s"),         batchItem("/fx/1/par/03", "1.5 s", "2.0 s"),
    };
    // The part after " · " becomes the title, so both slots group under Decay. Without these
    // labels the title would come from the address, and /fx/2/par/03 and /fx/1/par/03 would end up
    // in separate kinds.
    items[6].label = QStringLiteral("FX 2 · Decay");
    items[7].label = QStringLiteral("FX 1 · Decay");
    const std::vector<BatchRules::Kind> kinds = BatchRules::kinds(items, *m);
    struct Expect {
        QString title;
        // Positions in the list passed to kinds(), turned into ids when compared.
        std::vector<int> items;
        bool same;
    };
    const Expect expected[] = {
        { L10n::text("페이더"), { 0, 1, 4 }, false }, // -5.0 dB and -5 dB differ
        { "EQ 1 " + L10n::text("게인"), { 2, 3 }, true },
        { L10n::text("켜기(뮤트 반대)"), { 5 }, false },
        { "Decay", { 6, 7 }, true },
    };
    // Has to stop the test on a mismatch, because the loop indexes expected with k. The size check
    // inside the loop guards the item positions in the same way.
    ASSERT_EQ(kinds.size(), std::size(expected));
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(text(kinds[k].title), text(expected[k].title));
        ASSERT_EQ(kinds[k].items.size(), expected[k].items.size());
        for (size_t i = 0; i < kinds[k].items.size(); ++i)
            EXPECT_EQ(kinds[k].items[i].id, items[size_t(expected[k].items[i])].id);
        EXPECT_EQ(kinds[k].same, expected[k].same);
    }
    EXPECT_TRUE(BatchRules::kinds({}, *m).empty());
    // A label without the separator is no title: the address decides.
    AIProposal plain = batchItem("/ch/01/mix/pan");
    plain.label = QStringLiteral("Pan");
    EXPECT_EQ(text(BatchRules::itemTitle(plain, *m)), text(L10n::text("팬")));
}

// Proposals are grouped by their old value and the groups sorted by size, largest first. One
// shared value gives the "모두" form, even for a single proposal. Otherwise a group of four shows a
// count, while groups of one or two list their strip numbers in brackets.
TEST_F(BatchRulesTest, BeforesSummariseByCountThenFirstAppearance)
{
    // The new value is fixed at "x" because the summary depends on the old values and the strips
    // alone.
    const auto items = [](std::initializer_list<std::pair<const char*, const char*>> list) {
        std::vector<AIProposal> out;
        for (const auto& [path, before] : list)
            out.push_back(batchItem(path, before, "x"));
        return out;
    };
    struct Case {
        std::vector<AIProposal> items;
        QString expected;
    };
    // In the third row, b and a both have two strips and b was seen first, so b leads; c and d
    // follow with one each. The brackets after d are empty because /config/x belongs to no strip
    // and who() gives it no number.
    const Case cases[] = {
        { items({ { "/ch/01/mix/fader", "a" }, { "/ch/02/mix/fader", "a" }, { "/ch/03/mix/fader", "a" },
                  { "/ch/04/mix/fader", "a" }, { "/ch/05/mix/fader", "b" } }),
          L10n::text(QStringLiteral("{0} {1}곳"), "a", 4) + " · b (05)" },
        { items({ { "/ch/01/mix/fader", "a" }, { "/ch/02/mix/fader", "a" }, { "/ch/03/mix/fader", "a" } }),
          L10n::text(QStringLiteral("모두 {0}"), "a") },
        // Equal sizes keep first appearance; a larger later group comes first.
        { items({ { "/ch/01/mix/fader", "b" }, { "/ch/02/mix/fader", "a" }, { "/ch/03/mix/fader", "a" },
                  { "/ch/04/mix/fader", "c" }, { "/bus/1/mix/fader", "b" }, { "/config/x", "d" } }),
          "b (01 Bus 1) · a (02 03) · c (04) · d ()" },
        { items({ { "/ch/01/mix/fader", "-10.0 dB" } }), L10n::text(QStringLiteral("모두 {0}"), "-10.0 dB") },
        { {}, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.expected));
        EXPECT_EQ(text(BatchRules::befores(c.items, *m)), text(c.expected));
    }
}

// Once a proposal is applied, an undo state other than none replaces the check text in the
// tooltip. The first row sets a lost check, a finished undo and a block text on an unapplied
// proposal to prove that none of them shows through.
TEST_F(BatchRulesTest, TooltipAndColourFollowTheState)
{
    struct Case {
        bool applied;
        AICheck check;
        AIUndoState undo;
        // Extra text added as a last part after the state. Without a value the tooltip ends at the
        // state, with no trailing separator.
        std::optional<QString> undoBlock;
        const char* status; // Korean key of the state text; none before applying
        QColor tint;
    };
    // QColor equality includes alpha, so the waiting state needs its own faded copy; plain
    // Theme::on would not match.
    QColor waitingOn = Theme::on;
    waitingOn.setAlphaF(0.6f);
    const QString block = QStringLiteral("복원 중");
    const Case cases[] = {
        { false, AICheck::lost, AIUndoState::done, block, nullptr, Theme::accent },
        { true, AICheck::waiting, AIUndoState::none, {}, "확인 중", waitingOn },
        { true, AICheck::ok, AIUndoState::none, {}, "들어감 (믹서 확인)", Theme::on },
        { true, AICheck::unconfirmed, AIUndoState::none, {}, "미확인 — 믹서 답이 없음", Theme::solo },
        { true, AICheck::lost, AIUndoState::none, {}, "안 들어감 — 다시 보내도 옛 값", Theme::mute },
        { true, AICheck::changed, AIUndoState::none, {}, "그 뒤 다른 값으로 바뀜 — 덮어쓰지 않음", Theme::solo },
        { true, AICheck::lost, AIUndoState::sending, {}, "복원 중", Theme::mute },
        { true, AICheck::ok, AIUndoState::done, block, "복원 확인", Theme::dim },
        { true, AICheck::ok, AIUndoState::unconfirmed, {}, "복원 미확인 — 믹서 응답 없음", Theme::mute },
        { true, AICheck::ok, AIUndoState::failed, {}, "복원 미확인 — 다른 값", Theme::mute },
    };
    // The language is global state and the table holds Korean keys, so each text is looked up
    // inside the loop, after the switch. Looking it up while building the table would fix it in
    // whichever language was set at that moment.
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        int row = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(row++);
            AIProposal p = batchItem("/ch/01/mix/fader");
            p.applied = c.applied;
            p.check = c.check;
            p.undo = c.undo;
            p.undoBlock = c.undoBlock;
            QString expected = p.reason; // before applying: the reason alone, as the AI wrote it
            // Builds the text in the order help() must use: reason, state, then block. The
            // finished undo row with a block therefore reads "보컬이 묻힘 · 복원 확인 · 복원 중" in Korean.
            if (c.status) {
                QStringList parts { L10n::display(p.reason), L10n::display(L10n::text(c.status)) };
                if (c.undoBlock)
                    parts << L10n::display(*c.undoBlock);
                expected = parts.join(QStringLiteral(" · "));
            }
            EXPECT_EQ(text(BatchRules::help(p)), text(expected));
            EXPECT_EQ(BatchRules::tint(p), c.tint);
        }
    }
    // Puts the language back for the tests that follow. The loop uses EXPECT and not ASSERT, so a
    // mismatch there does not skip this line.
    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(text(L10n::text("복원 확인")), "복원 확인");
    // With an empty reason the tooltip must start at the state text, without a leading separator.
    AIProposal silent = batchItem("/ch/01/mix/fader");
    silent.reason.clear();
    silent.applied = true;
    silent.check = AICheck::ok;
    EXPECT_EQ(text(BatchRules::help(silent)), text(L10n::text("들어감 (믹서 확인)")));
}

// One mark stands for a whole list, so the order of the rules matters: a lost check or failed undo
// first, then everything undone, then doubt, then work in progress, then the check mark. A lost
// check raises the alert even when that proposal was undone. An empty list counts as everything
// undone and gets the arrow, and a list undone only in part keeps the check mark.
TEST(BatchMarks, StatusMarkFirstRuleWins)
{
    // Marks the proposal as applied, so check and undo are the two inputs that vary between rows.
    const auto with = [](AICheck check, AIUndoState undo) {
        AIProposal p = batchItem("/ch/01/mix/fader");
        p.applied = true;
        p.check = check;
        p.undo = undo;
        return p;
    };
    struct Case {
        std::vector<AIProposal> items;
        QString symbol;
        QColor colour;
        qreal size;
        bool bold;
    };
    const QString alert = QStringLiteral("exclamationmark.circle.fill");
    const Case cases[] = {
        { { with(AICheck::ok, AIUndoState::none), with(AICheck::lost, AIUndoState::none) }, alert, Theme::mute, 11, false },
        { { with(AICheck::ok, AIUndoState::done), with(AICheck::ok, AIUndoState::failed) }, alert, Theme::mute, 11, false },
        { { with(AICheck::lost, AIUndoState::done) }, alert, Theme::mute, 11, false },
        { {}, "arrow.uturn.backward", Theme::dim, 10, false },
        { { with(AICheck::changed, AIUndoState::done), with(AICheck::ok, AIUndoState::done) }, "arrow.uturn.backward", Theme::dim, 10, false },
        { { with(AICheck::waiting, AIUndoState::none), with(AICheck::unconfirmed, AIUndoState::none) }, "questionmark.circle", Theme::solo, 11, false },
        { { with(AICheck::ok, AIUndoState::sending), with(AICheck::ok, AIUndoState::none) }, "clock", Theme::dim, 10, false },
        { { with(AICheck::ok, AIUndoState::none), with(AICheck::ok, AIUndoState::done) }, "checkmark", Theme::on, 10, true },
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        const BatchRules::Mark mark = BatchRules::statusMark(c.items);
        EXPECT_EQ(text(mark.symbol), text(c.symbol));
        EXPECT_EQ(mark.colour, c.colour);
        EXPECT_EQ(mark.size, c.size);
        EXPECT_EQ(mark.bold, c.bold);
    }
}

// The box has three looks, and the count appears just for the mixed one: three of five included
// gives "3/5". A click on a mixed box includes the rest instead of clearing it, so it takes a
// second click to take everything out.
TEST(BatchMarks, TriCheckShowsHowManyAreInAndFlipsThemAll)
{
    const auto list = [](std::initializer_list<bool> included) {
        std::vector<AIProposal> out;
        for (bool in : included) {
            AIProposal p = batchItem("/ch/01/mix/fader");
            p.included = in;
            out.push_back(p);
        }
        return out;
    };
    struct Case {
        std::vector<AIProposal> items;
        QString symbol;
        QColor colour;
        QString count;
        QString tooltip;
        // The value a click gives to the proposals in ids, not the state they have now; a full
        // list therefore expects false.
        bool include;
    };
    const Case cases[] = {
        { list({ true, true, true }), "checkmark.square.fill", Theme::accent, "", L10n::text("전부 넣음 — 누르면 전부 뺌"), false },
        { list({ false, false }), "square", Theme::dim, "", L10n::text("전부 뺌 — 누르면 전부 넣음"), true },
        { list({ true, false, true, false, true }), "minus.square.fill", Theme::solo, "3/5",
          L10n::text(QStringLiteral("일부만 넣음 ({0}/{1}) — 누르면 전부 넣음"), 3, 5), true },
        // An empty list is both all and none: the filled box in the dim colour.
        { {}, "checkmark.square.fill", Theme::dim, "", L10n::text("전부 넣음 — 누르면 전부 뺌"), false },
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        const BatchRules::TriCheck box = BatchRules::triCheck(c.items);
        EXPECT_EQ(text(box.symbol), text(c.symbol));
        EXPECT_EQ(box.colour, c.colour);
        EXPECT_EQ(text(box.count), text(c.count));
        EXPECT_EQ(text(box.tooltip), text(c.tooltip));
        EXPECT_EQ(box.include, c.include);
        // Stops before the loop indexes ids by position. The casts are there because Qt sizes are
        // signed and std::vector sizes are not.
        ASSERT_EQ(box.ids.size(), qsizetype(c.items.size()));
        for (size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(box.ids[qsizetype(i)], c.items[i].id) << "a click reaches every proposal of the list";
    }
}

// The whole piece must be a number: one leading sign is accepted, but a space, a trailing letter
// or a lone sign gives no value. The last two rows sit on the edge of a signed 64-bit integer,
// where one more than the maximum must give no value instead of wrapping round or being clamped.
TEST(BatchNumbers, PathPiecesAsWholeDecimals)
{
    // An empty {} means no value, which is different from the 0 expected for "0"; the optional
    // keeps a real zero apart from text that is not a number.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        { "03", 3 }, { "+3", 3 }, { "-3", -3 }, { "0", 0 }, { "x", {} }, { "", {} }, { "+", {} }, { " 3", {} },
        { "3a", {} }, { "9223372036854775807", 9223372036854775807LL }, { "9223372036854775808", {} },
    };
    for (const auto& [piece, expected] : cases) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(BatchRules::number(QString::fromLatin1(piece)), expected);
    }
}
