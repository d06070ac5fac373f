// The X32 pages of the In/Out sheet on a connected X32 over a recording
// link: the input grid's rings, dimming, taps and tooltips; channel
// sources, block routing, output lists, delay texts, iQ models and the
// user patch.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "inout/InOutParts.h"
#include "inout/InOutSheet.h"
#include "inout/X32BlockRouting.h"
#include "inout/X32ChannelSources.h"
#include "inout/X32IQSetup.h"
#include "inout/X32InputRouting.h"
#include "inout/X32OutputDelay.h"
#include "inout/X32OutputList.h"
#include "inout/X32UserPatch.h"
#include "l10n/L10n.h"
#include "tools/EnumMenu.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include <memory>

namespace {

using namespace ControlEvents;

// Builds the X32 pages on a connected model and checks them from three sides: the menus they
// create, found by the console address each one carries; the texts and looks that their static
// functions return; and the writes recorded after a tap or a menu choice. The expected texts are
// Korean, so SetUp() sets the language before it builds the model, and a test that switches to
// English has to switch back. Ring and delay rules depend on plain values alone and are tested
// without the fixture.
class X32PagesTest : public ControlFixture {
protected:
    void SetUp() override
    {
        L10n::setLanguage(AppLanguage::korean);
        build(QStringLiteral("X32"));
    }
    // The addresses come in the order of the page's child widgets. Tests compare the whole list,
    // so moving a menu on the page shows up as a difference.
    static QStringList menuAddresses(QWidget* page)
    {
        QStringList out;
        for (EnumMenu* e : page->findChildren<EnumMenu*>())
            out << e->address();
        return out;
    }
    // Null means that no menu on the page has this address. The iQ test relies on that to tell a
    // missing menu from an empty one.
    static EnumMenu* menuAt(QWidget* page, const QString& address)
    {
        for (EnumMenu* e : page->findChildren<EnumMenu*>()) {
            if (e->address() == address)
                return e;
        }
        return nullptr;
    }
};

TEST(X32InputRings, ShowBothSetsAtOnce)
{
    using Rings = X32InputRouting::Rings;
    struct Case {
        const char* what;
        std::optional<int64_t> record;
        std::optional<int64_t> play;
        int column;
        Rings rings;
    };
    // The first part of a result says whether Record's ring is on the column. The second is Play's
    // number, 22 when its ring stands alone and 14 when both sets share the column; it is empty
    // when Play is elsewhere. Record and Play are source numbers and match the column directly.
    // The columns end at 23, so source 24 gets no ring.
    const Case cases[] = {
        { "Record's column", 0, 16, 0, { true, std::nullopt } },
        { "Play's column", 0, 16, 16, { false, 22 } },
        { "elsewhere", 0, 16, 5, { false, std::nullopt } },
        { "both on one column", 5, 5, 5, { true, 14 } },
        { "Play alone", std::nullopt, 5, 5, { false, 22 } },
        { "absent", std::nullopt, std::nullopt, 0, { false, std::nullopt } },
        { "Record 24 has no column", 24, std::nullopt, 23, { false, std::nullopt } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(X32InputRouting::rings(c.record, c.play, c.column), c.rings) << c.what;

    struct Dim {
        bool editedKnown;
        bool canWrite;
        bool recordKnown;
        qreal row;
        qreal label;
    };
    // The two opacities are independent. The row follows the set being edited and the permission
    // to write; the label follows Record's value alone. While Play is edited before its values
    // came, the cells are dimmed to 0.6 and the label stays at full strength.
    const Dim dims[] = {
        { false, true, false, 0.6, 0.5 },
        { true, true, true, 1.0, 1.0 },
        { false, true, true, 0.6, 1.0 }, // editing Play before its values came
        { true, false, true, 0.6, 1.0 }, // a scene loading
    };
    for (const Dim& d : dims) {
        EXPECT_EQ(X32InputRouting::rowOpacity(d.editedKnown, d.canWrite), d.row);
        EXPECT_EQ(X32InputRouting::labelOpacity(d.recordKnown), d.label);
    }
}

TEST_F(X32PagesTest, InputGridHasItsSizesAndATapWritesTheEditedSetThenRereadsTheHeadAmps)
{
    X32InputRouting page(*m, 42, 32, 120, InOutParts::gridLine());
    // The label column of 120 and 24 source columns of 42 make 1128. Two heading lines and four
    // block rows of 32 make 192.
    EXPECT_EQ(page.canvas()->size(), QSize(1128, 192));
    EXPECT_EQ(page.cornerRect().size(), QSizeF(120, 64));
    // Groups of 4, 6, 6, 4 and 4 columns at 42 each, together the 24 columns of the grid.
    const qreal widths[] = { 168, 252, 252, 168, 168 };
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(page.headingRect(g).width(), widths[g]) << g;

    const QString play = QStringLiteral("/config/routing/PLAY/17-24");
    // The row argument is the block counted from 0, so 2 is 17-24. It is not a channel number, as
    // it is in the X Air grid.
    click(page.canvas(), page.cellRect(2, 20).center()); // Record set, not read: dropped
    EXPECT_TRUE(rec.sets.empty());

    // The two sets get different values, and neither is the 20 tapped below, so the tap is a real
    // change and a write to the wrong set would be noticed.
    report(QStringLiteral("/config/routing/IN/17-24"), OSC::Arg::i(2));
    report(play, OSC::Arg::i(3));
    page.setPlay(true);
    // The tip is made from its arguments alone: the block, the source column and the set being
    // edited, which is named at the end.
    EXPECT_EQ(X32InputRouting::cellTip(QStringLiteral("17-24"), 20, page.play()),
              QStringLiteral("Channel 17-24 ← UIN1-8 (Play 쪽을 바꿈)"));
    EXPECT_EQ(X32InputRouting::cellTip(QStringLiteral("1-8"), 0, false), QStringLiteral("Channel 1-8 ← AN1-8 (Record 쪽을 바꿈)"));
    // Drops the earlier requests, so that the count below sees only what the tap causes.
    rec.asks.clear();
    click(page.canvas(), page.cellRect(2, 20).center());
    ASSERT_EQ(writes(play), 1);
    EXPECT_EQ(rec.sets.back(), std::make_pair(play, OSC::Arg::i(20)));
    // Editing Play must leave the Record address of the same block alone.
    EXPECT_EQ(writes(QStringLiteral("/config/routing/IN/17-24")), 0);

    // The head-amp assignment is asked again a quarter second later.
    const auto headampAsks = [&] {
        int n = 0;
        // Counts addresses, not requests, since one request can carry several of them.
        for (const QStringList& ask : rec.asks)
            n += int(std::count_if(ask.begin(), ask.end(), [](const QString& a) { return a.startsWith(QLatin1String("/-ha/")); }));
        return n;
    };
    // 0.2 s is still too early, and a further 0.06 s makes 0.26 s, so the two checks enclose the
    // delay of 0.25 s from both sides.
    after(0.2);
    EXPECT_EQ(headampAsks(), 0);
    after(0.06);
    EXPECT_GT(headampAsks(), 0);
}

TEST_F(X32PagesTest, ChannelSourcesListChannelsAndAuxInputsWithNumberedChoices)
{
    const QStringList choices = X32ChannelSources::choices(m->profile());
    const QStringList names = m->profile().insrcNames();
    EXPECT_EQ(choices.first(), names.first());
    // Only the first choice goes without a number; the others start with their position, as in "01
    // : ". No entry is added or dropped, so a position in the menu stays the source number.
    EXPECT_EQ(choices.at(1), QStringLiteral("01 : ") + names.at(1));
    EXPECT_EQ(choices.size(), names.size());

    X32ChannelSources page(*m);
    QStringList want;
    for (int n = 1; n <= 32; ++n)
        want << QStringLiteral("/ch/%1/config/insrc").arg(n, 2, 10, QLatin1Char('0'));
    for (int n = 1; n <= 8; ++n)
        want << QStringLiteral("/auxin/%1/config/insrc").arg(n, 2, 10, QLatin1Char('0'));
    // 32 channels and then 8 aux inputs, 40 menus in exactly this order.
    EXPECT_EQ(menuAddresses(&page), want);

    struct Case {
        const char* name;
        const char* label;
        const char* shown;
    };
    // A name that is empty or merely repeats the label gives an empty text, so the same word does
    // not stand twice in a row.
    const Case cases[] = { { "", "CH01", "" }, { "CH01", "CH01", "" }, { "Kick", "CH01", "Kick" } };
    for (const Case& c : cases)
        EXPECT_EQ(X32ChannelSources::shownName(QString::fromUtf8(c.name), QString::fromUtf8(c.label)), QString::fromUtf8(c.shown));
}

TEST_F(X32PagesTest, BlockRoutingHasASectionPerGroup)
{
    struct Case {
        QStringList groups;
        QStringList titles;
        int rows;
        QString firstLabel;
        QString tipPart;
    };
    // The row count is for the whole page: the two AES50 groups share 12 menus, six each, while
    // Card and the local outputs have four. The tip names the groups of the page together, joined
    // by a dot.
    const Case cases[] = {
        { { "AES50A", "AES50B" }, { "AES50-A 로 보내기", "AES50-B 로 보내기" }, 12, "1-8", "/config/routing/AES50A · AES50B/…" },
        { { "CARD" }, { "Card 로 보내기" }, 4, "1-8", "/config/routing/CARD/…" },
        { { "OUT" }, { "로컬 XLR Out 1~16" }, 4, "Out 1-4", "/config/routing/OUT/…" },
    };
    for (const Case& c : cases) {
        X32BlockRouting page(*m, c.groups);
        QStringList titles;
        for (const QString& g : c.groups)
            titles << X32BlockRouting::title(g);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(menuAddresses(&page).size(), c.rows);
        EXPECT_EQ(X32BlockRouting::rowLabels(c.groups.first()).first(), c.firstLabel);
        EXPECT_TRUE(X32BlockRouting::noteTip(c.groups).contains(c.tipPart)) << X32BlockRouting::noteTip(c.groups).toStdString();
    }
    EXPECT_EQ(X32BlockRouting::rowLabels(QStringLiteral("OUT")),
              (QStringList { "Out 1-4", "Out 5-8", "Out 9-12", "Out 13-16" }));
    L10n::setLanguage(AppLanguage::english);
    // The title is looked up at the time of the call and so follows a change of language at once.
    EXPECT_EQ(X32BlockRouting::title(QStringLiteral("CARD")), QStringLiteral("Send to Card"));
    L10n::setLanguage(AppLanguage::korean);
}

TEST_F(X32PagesTest, OutputListsLabelTheirRowsAndWriteTheChosenSource)
{
    const auto& groups = X32::outputGroups();
    struct Case {
        int group;
        QStringList labels;
    };
    // The number is the group's position in outputGroups(), so a new order there breaks this table
    // as well as the pages built from it below. Only the first and last row of each group are
    // named.
    const Case cases[] = {
        { 0, { "Out 1", "Out 16" } }, { 1, { "Aux 1", "Aux 6" } }, { 2, { "Ultranet 1", "Ultranet 16" } },
        { 3, { "AES/EBU 1", "AES/EBU 2" } }, { 4, { "Rec 1", "Rec 2" } },
    };
    for (const Case& c : cases) {
        // Rows count from 1, so count() is itself the number of the last row.
        const X32::OutputGroup& g = groups[size_t(c.group)];
        EXPECT_EQ(X32OutputList::rowLabel(g, 1), c.labels.first());
        EXPECT_EQ(X32OutputList::rowLabel(g, g.count()), c.labels.last());
    }
    // 16 outputs are split over two columns, 6 stay in one.
    EXPECT_EQ(X32OutputList::columnCount(16), 2);
    EXPECT_EQ(X32OutputList::columnCount(6), 1);

    X32OutputList aesRec(*m, groups[3], groups[4]);
    // One page can hold two groups. Each output gives its source menu and then its tap menu, and
    // the first group is complete before the second begins.
    EXPECT_EQ(menuAddresses(&aesRec),
              (QStringList { "/outputs/aes/01/src", "/outputs/aes/01/pos", "/outputs/aes/02/src", "/outputs/aes/02/pos",
                             "/outputs/rec/01/src", "/outputs/rec/01/pos", "/outputs/rec/02/src", "/outputs/rec/02/pos" }));

    X32OutputList outs(*m, groups[0]);
    const QString src = QStringLiteral("/outputs/main/03/src");
    // A source other than Talkback is in place first, so the choice below is a real change.
    report(src, OSC::Arg::i(3));
    EnumMenu* menu = menuAt(&outs, src);
    ASSERT_NE(menu, nullptr);
    QMenu* open = menu->open();
    ASSERT_NE(open, nullptr);
    open->actions().at(int(menu->labels().indexOf(QStringLiteral("Talkback"))))->trigger();
    open->close();
    EXPECT_EQ(rec.sets.back(), std::make_pair(src, OSC::Arg::i(76)));
}

TEST(X32DelayTexts, FollowTheReceivedValues)
{
    L10n::setLanguage(AppLanguage::korean);
    struct Case {
        bool known;
        std::optional<double> value;
        const char* time;
        const char* distance;
    };
    // The value runs linearly from 0.3 to 500 ms: 0.2 gives 0.3 + 0.2 * 499.7 = 100.24 ms. At 343
    // m/s that is 34.38 m. A value above 1 is held at 1, so 1.5 reads like 1.0.
    const Case cases[] = {
        { true, 0.0, "0.3 ms", "0.10 m" },
        { true, 1.0, "500.0 ms", "171.50 m" },
        { true, 1.5, "500.0 ms", "171.50 m" },
        { true, 0.2, "100.2 ms", "34.38 m" },
        { false, std::nullopt, "0.3 ms", "" },
    };
    for (const Case& c : cases) {
        // An unread value is shown as 0, which gives 0.3 ms. The distance is left empty instead,
        // so it never shows a length that was not received.
        EXPECT_EQ(X32OutputDelay::timeText(c.value.value_or(0)), QString::fromUtf8(c.time));
        EXPECT_EQ(X32OutputDelay::distanceText(c.known, c.value), QString::fromUtf8(c.distance));
    }
    EXPECT_EQ(X32OutputDelay::sourceText(20), QStringLiteral("Matrix 1"));
    // A number past the source list keeps its raw form; no value at all gives the waiting text.
    EXPECT_EQ(X32OutputDelay::sourceText(90), QStringLiteral("#90"));
    EXPECT_EQ(X32OutputDelay::sourceText(std::nullopt), QStringLiteral("대기"));
}

TEST_F(X32PagesTest, IQModelMenuFollowsTheSpeaker)
{
    X32IQSetup page(*m);
    page.show();
    settle();
    const QString speaker = QStringLiteral("/outputs/p16/01/iQ/speaker");
    const QString model = QStringLiteral("/outputs/p16/01/iQ/model");
    struct Step {
        std::optional<int> speaker;
        int models; // 0: "대기"
        const char* first;
    };
    // The steps build on each other on one open page: nothing received, then a speaker with 8
    // models, another with 4, and finally speaker 0, where the menu has to disappear again.
    const Step steps[] = { { std::nullopt, 0, "" }, { 3, 8, "iQ12" }, { 5, 4, "iQ15B" }, { 0, 0, "" } };
    for (const Step& s : steps) {
        if (s.speaker)
            report(speaker, OSC::Arg::i(*s.speaker));
        settle();
        // Looked up again in each step, because the page may have replaced the menu and a kept
        // pointer could then refer to a deleted one.
        EnumMenu* menu = menuAt(&page, model);
        if (s.models == 0) {
            EXPECT_EQ(menu, nullptr);
        } else {
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->labels().size(), s.models);
            EXPECT_EQ(menu->labels().first(), QString::fromUtf8(s.first));
        }
    }
}

TEST_F(X32PagesTest, UserOutOffersEverySourceInAMenuThatFitsTheScreen)
{
    // The second argument chooses the side: false gives the 32 User In slots, true the 48 User Out
    // slots.
    X32UserPatch in(*m, false);
    EXPECT_EQ(menuAddresses(&in).size(), 32);
    X32UserPatch out(*m, true);
    const QStringList addresses = menuAddresses(&out);
    ASSERT_EQ(addresses.size(), 48);
    EXPECT_EQ(addresses.last(), QStringLiteral("/config/userrout/out/48"));
    EXPECT_EQ(X32UserPatch::slotLabel(true, 1), QStringLiteral("UO 01"));
    EXPECT_EQ(X32UserPatch::slotLabel(false, 32), QStringLiteral("UI 32"));

    const QString slot = QStringLiteral("/config/userrout/out/01");
    EnumMenu* menu = menuAt(&out, slot);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->labels().size(), 209);
    EXPECT_EQ(menu->labels().last(), QStringLiteral("Monitor R"));
    // Puts the current choice far down the list of 209, so the menu is opened with an entry well
    // away from its start.
    report(slot, OSC::Arg::i(169));
    out.show();
    settle();
    QMenu* open = menu->open();
    ASSERT_NE(open, nullptr);
    settle();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // In a single column, 209 entries would need 209 times the height of one. The menu has to stay
    // within the screen's height and still take no more than half its width.
    EXPECT_LE(open->height(), screen.height());
    EXPECT_LE(open->width(), screen.width() / 2);
    // Uses the same folder variable as the sheet's pictures; without it the test only measures.
    if (const QString folder = qEnvironmentVariable("DORVEL_INOUT_SHOTS"); !folder.isEmpty())
        open->grab().save(QDir(folder).filePath(QStringLiteral("x32-user-out-menu.png")));
    open->close();
}

TEST_F(X32PagesTest, SheetHostsTheX32Pages)
{
    struct Case {
        InOutSheet::Tab tab;
        const char* type;
    };
    // Out 1-16 and AES · Rec share one class and differ only in the output groups they are given,
    // so the class name alone does not tell those two pages apart.
    const Case cases[] = {
        { InOutSheet::Tab::input, "X32InputRouting" },     { InOutSheet::Tab::chSource, "X32ChannelSources" },
        { InOutSheet::Tab::aes50, "X32BlockRouting" },     { InOutSheet::Tab::out16, "X32OutputList" },
        { InOutSheet::Tab::aesRec, "X32OutputList" },      { InOutSheet::Tab::outDelay, "X32OutputDelay" },
        { InOutSheet::Tab::iq, "X32IQSetup" },             { InOutSheet::Tab::userOut, "X32UserPatch" },
    };
    InOutSheet sheet(*m);
    for (const Case& c : cases) {
        sheet.setTab(c.tab);
        // The page is fetched after each change of tab, since the sheet puts another one in place.
        // className() gives the page's own name only if its class has the Q_OBJECT macro;
        // otherwise it would return that of a base class.
        EXPECT_STREQ(sheet.page()->metaObject()->className(), c.type);
    }
}

} // namespace
