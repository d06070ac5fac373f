// The drawer on a real window system, driven by real drags and keys: what
// it hides takes no pointer and no keyboard. A drag in the part of the EQ
// graph left in sight moves no band whose handle lies under the drawer, and
// Tab through the Channel page never stops on a control under it. And the
// Channel page a user reaches from the start screen shows its cards.
#include "LayoutProbe.h"
#include "RealDemo.h"
#include "RealWindow.h"
#include "WaitFor.h"

#include "controls/channel/ChOnButton.h"
#include "assistant/AIAssistant.h"
#include "look/CoveredPart.h"
#include "look/TestMark.h"
#include "model/MixerModel.h"
#include "pages/channel/ChSection.h"
#include "pages/channel/ChannelDetailPage.h"
#include "pages/eq/EQCurve.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "shell/SideDrawer.h"
#include "start/StartupOption.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace RealWindow;

// The program on a demo console with the AI drawer open and at rest.
SideDrawer* openDrawer(RealDemo& demo)
{
    demo.app().assistant().setVisible(true);
    SideDrawer* drawer = nullptr;
    if (!waitFor([&] { return (drawer = demo.find<SideDrawer>()) && drawer->isOpen(); }))
        return nullptr;
    waitFor([&] { return !drawer->graphicsEffect(); });
    settle(20);
    return drawer;
}

class RealWindowDrawer : public RealWindowTestP<DemoCase> {};

// A drag that starts in the graph just beside the drawer, where the hidden
// band 4 would be the nearest handle, moves no band and no low cut.
TEST_P(RealWindowDrawer, ADragBesideItMovesNoHiddenBand)
{
    const DemoCase w = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(w));
    MixerModel& m = demo.model();
    m.setSelected(Strip::ch(1));
    m.setPage(Page::eq);
    settle(12);
    ASSERT_TRUE(openDrawer(demo));
    EQCurve* curve = nullptr;
    for (EQCurve* c : shownAll<EQCurve>()) {
        if (!CoveredPart::of(c->face()).isEmpty())
            curve = c;
    }
    ASSERT_TRUE(curve) << "the drawer lies over the EQ graph";
    QWidget* face = curve->face();
    const QRect covered = CoveredPart::of(face);
    ASSERT_GT(covered.left(), 60);
    // Band 4's handle just under the drawer's edge, at 0 dB.
    const QString base = curve->strip().base() + QStringLiteral("/eq/");
    m.set(base + QStringLiteral("4/f"), double(covered.left() + 16) / face->width());
    m.set(base + QStringLiteral("4/g"), 0.5);
    // The console answers with the values it keeps (on its own steps): the
    // values read below are the ones it confirmed.
    EXPECT_TRUE(waitFor([&] {
        return !m.writing().contains(base + QStringLiteral("4/f")) && !m.writing().contains(base + QStringLiteral("4/g"));
    }));
    settle(12);
    curve->settle();
    settle(12);
    keep(demo.shot(), QStringLiteral("real-drawer-eq-%1.png").arg(QString::fromStdString(demoCaseName(w))));

    std::map<QString, QString> before;
    const auto values = [&] {
        std::map<QString, QString> out;
        for (size_t n = 1; n <= curve->bands().size(); ++n) {
            for (const char* key : { "f", "g", "q", "type" }) {
                const QString address = base + QString::number(n) + QLatin1Char('/') + QLatin1String(key);
                const ParamBox::Value& v = m.box(address).v();
                out[address] = v ? QString::number(v->asFloat().value_or(-1), 'g', 9) : QString();
            }
        }
        const QString hpf = curve->strip().base() + QStringLiteral("/preamp/hpf");
        out[hpf] = m.box(hpf).v() ? QString::number(m.box(hpf).v()->asFloat().value_or(-1), 'g', 9) : QString();
        return out;
    };
    before = values();
    const double y = EQCurve::Geo { double(face->width()), double(face->height()) }.y(0);
    const QPoint start = toScreen(face, QPointF(covered.left() - 8, y));
    ASSERT_TRUE(dragAt(start, start + QPoint(-60, -50)));
    ASSERT_TRUE(dragAt(start + QPoint(0, 6), start + QPoint(-40, 40)));
    settle(12);
    const std::map<QString, QString> after = values();
    for (const auto& [address, value] : before)
        EXPECT_EQ(after.at(address).toStdString(), value.toStdString()) << address.toStdString() << " moved by a drag beside the drawer";
}

// Tab from a key beside the drawer walks the page and never stops on a
// control the drawer hides.
TEST_P(RealWindowDrawer, TabNeverStopsUnderIt)
{
    const DemoCase w = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(w));
    MixerModel& m = demo.model();
    m.setSelected(Strip::ch(1));
    m.setPage(Page::channel);
    settle(12);
    SideDrawer* drawer = openDrawer(demo);
    ASSERT_TRUE(drawer);
    const QRect body = globalRect(drawer);
    // The on key of the card nearest the drawer that stays in sight.
    ChOnButton* from = nullptr;
    for (ChOnButton* key : shownAll<ChOnButton>()) {
        if (LayoutProbe::seen(key) && !globalRect(key).intersects(body)
            && (!from || globalRect(key).x() > globalRect(from).x()))
            from = key;
    }
    ASSERT_TRUE(from);
    const bool lit = from->lit();
    ASSERT_TRUE(click(from));
    ASSERT_TRUE(waitFor([&] { return from->lit() != lit; }));
    int hidden = 0;
    for (int k = 0; k < 80; ++k) {
        ASSERT_TRUE(keys({ 0xff09 }, k == 0 ? static_cast<QWidget*>(&demo.main()) : nullptr)); // Tab
        QWidget* at = keyboardAt();
        // Under the drawer: blanked, or lying beneath its body (and not
        // a piece of the drawer's own panel).
        if (!at || (LayoutProbe::seen(at) && (drawer->isAncestorOf(at) || !globalRect(at).intersects(body))))
            continue;
        ++hidden;
        ADD_FAILURE() << "Tab " << k + 1 << " reached " << LayoutProbe::describe(at).toStdString()
                      << " under the drawer";
    }
    EXPECT_EQ(hidden, 0);
    keep(demo.shot(), QStringLiteral("real-drawer-tab-%1.png").arg(QString::fromStdString(demoCaseName(w))));
}

INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowDrawer,
                         ::testing::Values(DemoCase { "XR18", { 1280, 800 }, AppLanguage::english },
                                           DemoCase { "XR18", { 1600, 980 }, AppLanguage::english },
                                           DemoCase { "X32", { 1280, 800 }, AppLanguage::korean }),
                         [](const auto& info) { return demoCaseName(info.param); });

// ---- The Channel page reached from the start screen -------------------------

struct Landing {
    QSize opened;  // the window's size when the program starts
    QSize chosen;  // its size when the demo is chosen
};
std::string nameOf(const Landing& l)
{
    return std::to_string(l.opened.width()) + "to" + std::to_string(l.chosen.width());
}
void PrintTo(const Landing& l, std::ostream* os)
{
    *os << nameOf(l);
}

class RealWindowLanding : public RealWindowTestP<Landing> {};

TEST_P(RealWindowLanding, TheChannelPageShowsItsCards)
{
    const Landing l = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.launch(l.opened, AppLanguage::korean));
    ASSERT_TRUE(demo.resize(l.chosen));
    QWidget* start = demo.main().rootView()->startScreen();
    ASSERT_TRUE(start);
    const auto tile = [&](const char* mark) {
        return qobject_cast<StartupOption*>(TestMark::find(start, QString::fromLatin1(mark)));
    };
    ASSERT_TRUE(click(tile("startup-demo")));
    settle(12);
    ASSERT_TRUE(click(tile("startup-demo-xair")));
    ASSERT_TRUE(waitFor([&] { return demo.model().status() == MixerModel::Status::connected; }));
    ASSERT_TRUE(waitFor([&] { return !shownAll<ChannelDetailPage>().isEmpty(); }));
    settle(20);
    keep(demo.shot(), QStringLiteral("real-landing-%1x%2.png").arg(l.chosen.width()).arg(l.chosen.height()));
    ChannelDetailPage* page = shownAll<ChannelDetailPage>().front();
    ASSERT_FALSE(page->cards().empty());
    for (ChSection* card : page->cards()) {
        // What the screen shows where the card stands is what it paints.
        const QImage painted = card->grab().toImage();
        EXPECT_FALSE(painted.isNull());
        int lit = 0;
        for (int y = 0; y < painted.height(); y += 4) {
            for (int x = 0; x < painted.width(); x += 4)
                lit += qAlpha(painted.pixel(x, y)) > 0 && qGray(painted.pixel(x, y)) > 40;
        }
        EXPECT_GT(lit, 20) << "card " << LayoutProbe::describe(card).toStdString() << " paints nothing";
        const QImage shown = screen(globalRect(card));
        int bright = 0;
        for (int y = 0; y < shown.height(); y += 4) {
            for (int x = 0; x < shown.width(); x += 4)
                bright += qGray(shown.pixel(x, y)) > 90;
        }
        EXPECT_GT(bright, 20) << "card " << LayoutProbe::describe(card).toStdString() << " shows blank";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealWindowLanding,
                         ::testing::Values(Landing { { 1280, 800 }, { 1280, 800 } },
                                           Landing { { 1600, 980 }, { 1280, 800 } }),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
