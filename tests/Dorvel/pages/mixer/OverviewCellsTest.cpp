// The overview's cells on a model over a fake link: what they show, what
// their gestures write (and when they write nothing), and where their
// clicks lead.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/model/ModelFixture.h"

#include "controls/meters/MeterHub.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "pages/mixer/GainBar.h"
#include "pages/mixer/GainText.h"
#include "pages/mixer/MiniPan.h"
#include "pages/mixer/OverviewColumn.h"
#include "pages/mixer/PreampIcons.h"
#include "pages/mixer/SendOverview.h"
#include "x32/X32Address.h"
#include "xair/XR18Choices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {



class OverviewCellsTest : public ModelFixture {
protected:
    void TearDown() override
    {
        widgets.clear();
        L10n::setLanguage(AppLanguage::korean);
    }

    template<class W>
    W* keep(W* w, QSize size)
    {
        widgets.emplace_back(w);
        w->resize(size);
        w->show();
        ControlEvents::settle();
        return w;
    }
    OverviewColumn* column(const Strip& strip, bool master = false)
    {
        return keep(new OverviewColumn(*m, strip, master, nullptr, &hub), QSize(60, 700));
    }
    // The values written to the console, in order.
    std::vector<std::pair<QString, double>> writes() const
    {
        std::vector<std::pair<QString, double>> out;
        for (const auto& [address, value] : log.sets)
            out.emplace_back(address, value.isFloat() ? double(value.floatValue()) : double(value.asInt().value_or(-1)));
        return out;
    }

    MeterHub hub;
    std::vector<std::unique_ptr<QWidget>> widgets;
};

TEST_F(OverviewCellsTest, GainTextSaysWhatIsKnown)
{
    struct Case {
        const char* what;
        const char* model;
        std::function<void()> setUp;
        QString shown;
        QString full;
        QColor colour;
    };
    const QColor white = QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    const QString trimIndex = *X32::haIndex(Strip::ch(1));
    const Case cases[] = {
        { "X Air channel fed by no preamp", "XR18", [] {}, "없음", "없음", Theme::faint },
        { "preamp gain not heard yet", "XR18",
          [this] { hear("/ch/01/config/insrc", OSC::Arg::i(0)); }, "대기", "대기", white },
        { "preamp gain", "XR18",
          [this] {
              hear("/ch/01/config/insrc", OSC::Arg::i(0));
              hear("/headamp/01/gain", OSC::Arg::f(0.625f));
          },
          "+33.0", "+33.0", white },
        { "X32 preamp assignment unknown", "X32", [] {}, "대기", "대기", Theme::faint },
        { "X32 trim not heard yet", "X32",
          [this, trimIndex] { hear(trimIndex, OSC::Arg::i(-1)); }, "대기", "대기", Theme::trim },
        { "X32 trim at 0 dB", "X32",
          [this, trimIndex] {
              hear(trimIndex, OSC::Arg::i(-1));
              hear("/ch/01/preamp/trim", OSC::Arg::f(0.5f));
          },
          "T+0.0", "Trim +0.0", Theme::trim },
    };
    for (const Case& c : cases) {
        build(QString::fromUtf8(c.model));
        c.setUp();
        const GainText::Face f = GainText::face(*m, Strip::ch(1));
        EXPECT_EQ(f.shown, c.shown) << c.what;
        EXPECT_EQ(f.full, c.full) << c.what;
        EXPECT_EQ(f.colour, c.colour) << c.what;
    }
}

TEST_F(OverviewCellsTest, GainBarDragsOverTheWholeRangeAndStops)
{
    hear("/ch/03/config/insrc", OSC::Arg::i(2));
    hear("/headamp/03/gain", OSC::Arg::f(0.5f));
    int opened = 0;
    auto* bar = keep(new GainBar(*m, Strip::ch(3), [&] { ++opened; }), QSize(100, 9));
    ControlEvents::drag(bar, { 50, 4 }, { 80, 0 }); // 0.5 + 0.8, held at the end
    ASSERT_FALSE(writes().empty());
    EXPECT_EQ(writes().back(), std::make_pair(QStringLiteral("/headamp/03/gain"), 1.0));
    log.sets.clear();
    ControlEvents::drag(bar, { 50, 4 }, { -30, 0 }); // starts from where the last drag left it
    ASSERT_FALSE(writes().empty());
    EXPECT_NEAR(writes().back().second, 0.7, 0.01); // on the console's 0.5 dB grid
    EXPECT_EQ(opened, 0);
    ControlEvents::click(bar, { 50, 4 });
    EXPECT_EQ(opened, 1);
}

TEST_F(OverviewCellsTest, AuxGainBarMovesBothPreampsItHasHeard)
{
    hear("/headamp/17/gain", OSC::Arg::f(0.2f));
    auto* bar = keep(new GainBar(*m, Strip::aux(), {}, nullptr), QSize(100, 9));
    EXPECT_EQ(bar->addresses(), (QStringList { "/headamp/17/gain", "/headamp/18/gain" }));
    ControlEvents::drag(bar, { 50, 4 }, { 10, 0 });
    for (const auto& w : writes())
        EXPECT_EQ(w.first, QStringLiteral("/headamp/17/gain")); // 18 not heard: skipped
    hear("/headamp/18/gain", OSC::Arg::f(0.9f));
    log.sets.clear();
    ControlEvents::drag(bar, { 50, 4 }, { 10, 0 });
    QStringList written;
    for (const auto& w : writes()) {
        written << w.first;
        EXPECT_NEAR(w.second, 0.4, 0.01); // both from the first preamp's value
    }
    written.removeDuplicates();
    EXPECT_EQ(written.size(), 2);
}

TEST_F(OverviewCellsTest, GainBarBeforeTheValueArrivesWritesNothing)
{
    hear("/ch/03/config/insrc", OSC::Arg::i(2));
    auto* bar = keep(new GainBar(*m, Strip::ch(3), {}, nullptr), QSize(100, 9));
    ControlEvents::drag(bar, { 50, 4 }, { 30, 0 });
    ControlEvents::wheel(bar, { 50, 4 }, 2);
    EXPECT_TRUE(log.sets.empty());
    EXPECT_EQ(bar->tip(), QStringLiteral("입력 레벨 정보 대기"));
}

TEST_F(OverviewCellsTest, PreampIconsToggleOnlyWhatTheConsoleReported)
{
    auto* icons = keep(new PreampIcons(*m, Strip::ch(5), nullptr), QSize(60, 24));
    PreampIcon* invert = icons->icon(PreampIcons::Kind::invert);
    PreampIcon* phantom = icons->icon(PreampIcons::Kind::phantom);
    // No preamp feeds channel 5 yet: the phantom key explains and does nothing.
    EXPECT_FALSE(phantom->address());
    EXPECT_EQ(phantom->tip(), QStringLiteral("48V 없음 (아날로그 입력 아님)"));
    ControlEvents::click(phantom, { 5, 5 });
    ControlEvents::click(invert, { 5, 5 }); // not reported yet: the write gate drops it
    EXPECT_TRUE(log.sets.empty());

    hear("/ch/05/config/insrc", OSC::Arg::i(4));
    hear("/headamp/05/phantom", OSC::Arg::i(1));
    hear("/ch/05/preamp/invert", OSC::Arg::i(0));
    ControlEvents::click(phantom, { 5, 5 });
    ControlEvents::click(invert, { 5, 5 });
    EXPECT_EQ(writes(), (std::vector<std::pair<QString, double>> { { "/headamp/05/phantom", 0 },
                                                                    { "/ch/05/preamp/invert", 1 } }));
    EXPECT_EQ(TestMark::of(phantom), QStringList { "overview-icon:/ch/05:phantom" });

    auto* even = keep(new PreampIcons(*m, Strip::ch(8), nullptr), QSize(60, 24));
    PreampIcon* link = even->icon(PreampIcons::Kind::link);
    EXPECT_EQ(link->address(), QStringLiteral("/config/chlink/7-8"));
    EXPECT_LT(link->x(), even->icon(PreampIcons::Kind::invert)->x()); // link first on an even channel
    EXPECT_EQ(link->tip(), QStringLiteral("스테레오 링크 7-8"));
}

TEST_F(OverviewCellsTest, MiniPanGestures)
{
    const QString pan = QStringLiteral("/ch/02/mix/pan");
    int opened = 0;
    auto* cell = keep(new MiniPan(*m, pan, [&] { ++opened; }), QSize(50, 22));
    // Before the value arrives: no drag, centring or wheel; a click still opens.
    ControlEvents::drag(cell, { 25, 10 }, { 20, 0 });
    ControlEvents::doubleClick(cell, { 25, 10 });
    ControlEvents::wheel(cell, { 25, 10 }, 1);
    EXPECT_TRUE(log.sets.empty());
    ControlEvents::click(cell, { 25, 10 });
    EXPECT_TRUE(cell->goPending());
    EXPECT_EQ(opened, 0); // waits for a second click
    cell->settleClick();
    EXPECT_EQ(opened, 1);

    hear(pan, OSC::Arg::f(0.375f));
    EXPECT_TRUE(cell->tip().startsWith(QStringLiteral("Pan L25"))) << cell->tip().toStdString();
    EXPECT_TRUE(cell->tip().contains(QStringLiteral("두 번 = 가운데")));
    ControlEvents::doubleClick(cell, { 25, 10 });
    EXPECT_FALSE(cell->goPending()); // the double-click centres and stays
    cell->settleClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(writes(), (std::vector<std::pair<QString, double>> { { pan, 0.5 } }));
    ControlEvents::drag(cell, { 25, 10 }, { 75, 0 }); // one and a half widths
    EXPECT_EQ(writes().back(), std::make_pair(pan, 1.0));
    EXPECT_FALSE(cell->goPending());

    L10n::setLanguage(AppLanguage::english);
    EXPECT_TRUE(cell->tip().startsWith(QStringLiteral("Pan R100"))) << cell->tip().toStdString();
    EXPECT_TRUE(cell->tip().contains(QStringLiteral("double-click = centre"))) << cell->tip().toStdString();
}

TEST_F(OverviewCellsTest, EveryCellLeadsToItsPage)
{
    m->setPage(Page::mixer);
    struct Case {
        const char* what;
        Strip strip;
        bool master;
        std::function<QWidget*(OverviewColumn*)> target; // none: the column itself
        std::function<QPointF(OverviewColumn*)> at;
        Page page;
    };
    const auto centre = [](const QRectF& r) { return r.center(); };
    const auto rows = [](OverviewColumn* c) { return OverviewColumn::rects(c->rows(), c->width()); };
    const Case cases[] = {
        { "gain text", Strip::ch(3), false, {}, [&](auto* c) { return centre(rows(c).text); }, Page::input },
        { "gate", Strip::ch(3), false, {}, [&](auto* c) { return centre(rows(c).gate); }, Page::gate },
        { "EQ", Strip::ch(4), false, {}, [&](auto* c) { return centre(rows(c).eq); }, Page::eq },
        { "compressor", Strip::ch(4), false, {}, [&](auto* c) { return centre(rows(c).comp); }, Page::comp },
        { "sends", Strip::ch(5), false, [](auto* c) -> QWidget* { return c->sends(); },
          [](auto*) { return QPointF(5, 5); }, Page::sends },
        { "DCA level", Strip::dca(2), false, {}, [&](auto* c) { return centre(rows(c).level); }, Page::channel },
        { "master EQ", Strip::bus(2), true, {}, [&](auto* c) { return centre(rows(c).eq); }, Page::main },
        { "master compressor", Strip::lr(), true, {}, [&](auto* c) { return centre(rows(c).comp); }, Page::main },
    };
    for (const Case& c : cases) {
        m->setSelected(Strip::ch(1));
        m->setPage(Page::mixer);
        OverviewColumn* col = column(c.strip, c.master);
        QWidget* w = c.target ? c.target(col) : col;
        ASSERT_NE(w, nullptr) << c.what;
        ControlEvents::click(w, c.at(col));
        EXPECT_EQ(m->selected(), c.strip) << c.what;
        EXPECT_EQ(m->page(), c.page) << c.what;
    }
    EXPECT_TRUE(log.sets.empty()); // the page writes nothing itself

    // A cell of the page already open only changes the selection.
    int pageChanges = 0;
    QObject::connect(m.get(), &MixerModel::pageChanged, [&] { ++pageChanges; });
    OverviewColumn* six = column(Strip::ch(6));
    ControlEvents::click(six, rows(six).comp.center());
    EXPECT_EQ(m->selected(), Strip::ch(6));
    EXPECT_EQ(m->page(), Page::comp);
    EXPECT_EQ(pageChanges, 1);
    OverviewColumn* seven = column(Strip::ch(7));
    ControlEvents::click(seven, rows(seven).comp.center());
    EXPECT_EQ(m->selected(), Strip::ch(7));
    EXPECT_EQ(pageChanges, 1);
    // Gaps and the preamp row lead nowhere.
    ControlEvents::click(seven, QPointF(30, rows(seven).level.top() - 1.5));
    EXPECT_EQ(m->selected(), Strip::ch(7));
}

TEST_F(OverviewCellsTest, DcaMembersAndNames)
{
    hear("/ch/01/grp/dca", OSC::Arg::i(0b10));
    hear("/ch/02/grp/dca", OSC::Arg::i(0b01));
    hear("/bus/1/grp/dca", OSC::Arg::i(0b11));
    hear("/lr/grp/dca", OSC::Arg::i(0b11));
    EXPECT_EQ(OverviewColumn::dcaNumber(*m), std::nullopt);
    m->setSelected(Strip::dca(2));
    ASSERT_EQ(OverviewColumn::dcaNumber(*m), 2);
    m->setSelected(Strip::ch(9));
    m->setDcaSelect(2);
    ASSERT_EQ(OverviewColumn::dcaNumber(*m), 2);
    struct Case {
        Strip strip;
        bool member;
    };
    const Case cases[] = {
        { Strip::ch(1), true }, { Strip::ch(2), false }, { Strip::ch(3), false }, // no value counts as 0
        { Strip::bus(1), true }, { Strip::lr(), false }, { Strip::dca(2), false }, { Strip::mtx(1), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverviewColumn::dcaMember(*m, c.strip, 2), c.member) << c.strip.base().toStdString();
    EXPECT_FALSE(OverviewColumn::dcaMember(*m, Strip::ch(1), 0));
    EXPECT_FALSE(OverviewColumn::dcaMember(*m, Strip::ch(1), 65));
    EXPECT_FALSE(OverviewColumn::dcaMember(*m, Strip::ch(1), std::nullopt));

    // An empty name falls back to the strip's label.
    OverviewColumn* col = column(Strip::ch(4));
    EXPECT_EQ(col->tip(), m->profile().label(Strip::ch(4)));
    hear("/ch/04/config/name", OSC::Arg::s(QStringLiteral("<b>Kick")));
    EXPECT_EQ(col->tip(), QStringLiteral("<b>Kick"));
}

} // namespace
