// The sidebars on the simulated consoles' demo mixes: the meter columns
// follow the selection and the mute, the automix key and bars act on the
// console, FX slots show their graphic-EQ and rack faces, and both sidebars
// are drawn in Korean and English for a person to look at (with
// DORVEL_TEST_SHOTS naming a folder).
#include "Dorvel/strips/StripSimFixture.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/geq/GEQFace.h"
#include "environment/AppHooks.h"
#include "controls/meters/MeterHub.h"
#include "controls/shared/LitKey.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/Meters.h"
#include "rack/FXArt.h"
#include "rack/FXRack.h"
#include "runtime/Clock.h"
#include "sidebar/AutoMixBank.h"
#include "sidebar/AutoMixCard.h"
#include "sidebar/RightSidebar.h"
#include "sidebar/SideMeterColumn.h"
#include "strips/SidebarFXArt.h"
#include "ParamNames.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace controls_test;

namespace {

class SidebarDemoTest : public StripSimFixture {
protected:
    void SetUp() override
    {
        Theme::installFonts();
        connectTo(QString::fromUtf8(GetParam()), true);
        hub.setClock(&clock);
        // The application's art sources: rack faces and photographs.
        savedSources = SidebarFXArt::sources();
        AppWiring::hooks();
    }
    void TearDown() override
    {
        window.reset();
        L10n::setLanguage(AppLanguage::korean);
        SidebarFXArt::setSources(savedSources);
        StripSimFixture::TearDown();
    }

    // The first type number of `slot` whose type passes `wanted`.
    std::optional<int> typeNumber(int slot, const std::function<bool(const FXType&)>& wanted) const
    {
        for (int v = 0; v < 80; ++v) {
            const std::optional<FXType> t = m->profile().fxType(slot, v);
            if (t && wanted(*t))
                return v;
        }
        return std::nullopt;
    }

    SidebarFXArt* art(int slot) const
    {
        for (SidebarFXArt* a : sidebar->findChildren<SidebarFXArt*>())
            if (a->slot() == slot && a->isVisible())
                return a;
        return nullptr;
    }

    void build(int height, double pageH = 330)
    {
        window.reset();
        window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        QPalette p = window->palette();
        p.setColor(QPalette::Window, Theme::bg);
        window->setPalette(p);
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        pre = new SideMeterColumn(*m, false, window.get(), &hub, &clock);
        post = new SideMeterColumn(*m, true, window.get(), &hub, &clock);
        sidebar = new RightSidebar(*m, pageH, window.get(), &hub, &clock);
        row->addWidget(pre);
        row->addWidget(post);
        row->addWidget(sidebar, 0, Qt::AlignTop);
        window->resize(window->sizeHint().width(), height);
        window->show();
        settle();
    }

    // A meter store with every main level at -18 dB and automix on all
    // channels, pushed to the views.
    void pushMeters()
    {
        store.adoptProfile(m->profile());
        store.db.assign(store.db.size() ? store.db.size() : 100, -18.0f);
        store.at = clock.now();
        store.automix.assign(32, 0);
        for (size_t i = 0; i < store.automix.size(); ++i)
            store.automix[i] = -float(i % 8) * 1.5f;
        store.automixAt = clock.now();
        hub.refresh(store);
        settle();
    }

    static const DB2& shown(SideMeterColumn* column) { return *std::any_cast<DB2>(&column->meter()->value()); }

    ManualClock clock { 500 };
    MeterHub hub;
    Meters store;
    std::unique_ptr<QWidget> window;
    SideMeterColumn* pre = nullptr;
    SideMeterColumn* post = nullptr;
    RightSidebar* sidebar = nullptr;
    SidebarFXArt::Sources savedSources;
};

TEST_P(SidebarDemoTest, MetersFollowSelectionAndMute)
{
    build(520);
    m->setSelected(Strip::ch(3));
    put(QStringLiteral("/ch/03/mix/on"), 1);
    m->set(QStringLiteral("/ch/03/mix/fader"), 0.75);
    ASSERT_TRUE(spinUntil([&] { return std::abs(m->f(QStringLiteral("/ch/03/mix/fader")) - 0.75) < 1e-3; }));
    settle();
    pushMeters();
    EXPECT_EQ(pre->strip(), Strip::ch(3));
    EXPECT_EQ(post->strip(), Strip::ch(3));
    EXPECT_FLOAT_EQ(shown(pre).a, -18);
    EXPECT_FLOAT_EQ(shown(post).a, -18); // a fader at 0 dB
    EXPECT_EQ(post->name()->text(), m->profile().label(Strip::ch(3)));

    put(QStringLiteral("/ch/03/mix/on"), 0);
    settle();
    hub.refresh(store);
    EXPECT_FLOAT_EQ(shown(pre).a, -18);
    EXPECT_FLOAT_EQ(shown(post).a, -128);
}

TEST_P(SidebarDemoTest, AutomixKeyAndBars)
{
    build(560);
    AutoMixCard* card = sidebar->card();
    const QString enable = QStringLiteral("/config/amixenable/X");
    ASSERT_TRUE(spinUntil([&] { return m->known(enable); }));
    put(enable, 1);
    click(card->groupKey(0), QPointF(card->groupKey(0)->width() / 2.0, 10));
    ASSERT_TRUE(spinUntil([&] { return console(enable) == 0 && m->i(enable) == 0; }));
    settle();
    EXPECT_FALSE(card->groupKey(0)->isLit());

    AutoMixBank* bank = card->bank();
    QWidget* bars = bank->bars();
    ASSERT_GT(bars->width(), 100) << bank->width() << " " << card->width();
    const double step = AutoMixBank::barWidth(bars->width(), bank->count()) + AutoMixBank::gap;
    click(bank, QPointF(bars->x() + step * 4 + 1, bars->y() + bars->height() / 2.0));
    EXPECT_EQ(m->selected(), Strip::ch(5));
    // Past the last bar and the gap after it.
    click(bank, QPointF(bars->x() + bars->width() + 1.6, bars->y() + 2));
    EXPECT_EQ(m->selected(), Strip::ch(5));
}

// Only the X Air select panel shows FX pictures.
class SidebarXAirDemoTest : public SidebarDemoTest {};

TEST_P(SidebarXAirDemoTest, GraphicEQSlotShowsItsFace)
{
    // Tall enough for the select panel's rendering with FX pictures.
    build(1300);
    const std::optional<int> geq = typeNumber(2, [](const FXType& t) { return t.isGraphicEQ(); });
    const std::optional<int> racked = typeNumber(1, [](const FXType& t) { return FXArt::size(t.id).has_value(); });
    ASSERT_TRUE(geq && racked);
    put(FXTable::typeAddress(2), *geq);
    put(FXTable::typeAddress(1), *racked);
    settle(60);

    SidebarFXArt* two = art(2);
    ASSERT_TRUE(two);
    auto* face = qobject_cast<GEQFace*>(two->face());
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->isVisible());
    EXPECT_EQ(face->fields().title, SidebarFXArt::graphic(*m->profile().fxType(2, *geq), {}).title);
    EXPECT_EQ(face->geometry(), QRect(0, 0, two->width(), two->height()));

    // The rack face of the slot's type, inside the picture's area.
    SidebarFXArt* one = art(1);
    ASSERT_TRUE(one);
    auto* rack = qobject_cast<FXRack*>(one->face());
    ASSERT_TRUE(rack);
    EXPECT_EQ(rack->face().type.id, m->profile().fxType(1, *racked)->id);
    EXPECT_EQ(rack->face().slot, 1);
    EXPECT_FALSE(rack->face().fixed);
    const QRect placed(rack->mapTo(one, QPoint(0, 0)), rack->size());
    EXPECT_TRUE(QRect(0, 0, one->width(), one->height()).contains(placed)) << placed.x() << " " << placed.width();
    EXPECT_GT(placed.width(), 0);
}

TEST_P(SidebarDemoTest, Shots)
{
    const std::optional<int> geq = typeNumber(2, [](const FXType& t) { return t.isGraphicEQ(); });
    const std::optional<int> racked = typeNumber(1, [](const FXType& t) { return FXArt::size(t.id).has_value(); });
    // On the X Air sidebar, FX 1 shows a rack face and FX 2 a graphic EQ.
    if (!x32()) {
        ASSERT_TRUE(geq && racked);
        put(FXTable::typeAddress(2), *geq);
        put(FXTable::typeAddress(1), *racked);
    }
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        build(900, 320);
        m->setSelected(Strip::ch(3));
        settle();
        pushMeters();
        // Nothing of the sidebar sticks out of the window.
        EXPECT_LE(sidebar->geometry().right(), window->width());
        EXPECT_LE(pre->width(), 70);
        const QString name = QStringLiteral("sidebar-") + QString::fromUtf8(GetParam()) + QLatin1Char('-')
            + languageTag(language) + QStringLiteral(".png");
        keepShot(sharp(*window, Theme::bg), name);
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, SidebarDemoTest, ::testing::Values("XR18", "X32"), test_names::model);
INSTANTIATE_TEST_SUITE_P(Demo, SidebarXAirDemoTest, ::testing::Values("XR18"), test_names::model);

} // namespace
