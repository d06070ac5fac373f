// The strip keys, group squares, assign circles, an open DCA popover and
// the X Air select panel at two heights, drawn offscreen in Korean and
// English against the simulated console. The checks catch clipped and
// overlapping parts; with DORVEL_TEST_SHOTS naming a folder the pictures
// are written there for a person to look at.
#include "StripSimFixture.h"

#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "strips/AssignCircles.h"
#include "strips/AutomixPopover.h"
#include "strips/ClearSoloButton.h"
#include "strips/ConsoleButton.h"
#include "strips/DCAAssignPopover.h"
#include "strips/MuteGroupSquares.h"
#include "strips/SelectKeys.h"
#include "strips/SelectPanel.h"
#include "ParamNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace controls_test;

namespace {

// Puts the simulated console into a spread of mute, solo, DCA and automix states, draws the strip
// widgets over them in Korean and English, and checks heights, popover bounds and overlaps. seed()
// runs before board(), so the six columns are built over states the console has already confirmed,
// apart from channel 6, which is left unknown. The select panel test shares the font and language
// handling but sets up its own state and window. The windows and columns get their dark background
// through darken(), which sets the palette and turns on background filling, as a plain widget
// would otherwise not paint it.
void darken(QWidget& w, const QColor& colour = Theme::bg)
{
    w.setAutoFillBackground(true);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Theme::text);
    w.setPalette(p);
}

class StripKeysShotTest : public StripSimFixture {
protected:
    void SetUp() override
    {
        // Fonts come before any widget, because size hints and clipped titles depend on them.
        Theme::installFonts();
        StripSimFixture::SetUp();
    }
    void TearDown() override
    {
        // The test loops can end in English, and the language is set by a static call, so it would
        // otherwise carry over to the next test in the program.
        L10n::setLanguage(AppLanguage::korean);
        StripSimFixture::TearDown();
    }

    // Channels 1 to 6 in every state the keys know.
    void seed()
    {
        // The first row joins DCA 2 and this one. On the X32 the mask is 0b00010 | 0b10000 = 18,
        // on the other family 0b010 | 0b100 = 6.
        const int dcaHigh = x32() ? 5 : 3;
        // Group 1 is engaged and group 2 is not, so a channel in group 1 counts as muted by its
        // group while one only in group 2 does not.
        put(QStringLiteral("/config/mute/1"), 1);
        put(QStringLiteral("/config/mute/2"), 0);
        // on is 1 for an unmuted channel. mutes and dcas are bit masks with group n at bit n - 1,
        // so 0b1000 in dcas is DCA 4.
        struct Row {
            int on;
            int solo;
            int mutes;
            int dcas;
            int automix;
        };
        const Row rows[] = {
            { 1, 1, 0b01, 0b0010 | (1 << (dcaHigh - 1)), 1 }, // group-muted, soloed, DCAs 2 and 3/5, automix X
            { 0, 0, 0b10, 0b0001, 2 },                         // muted itself
            { 1, 0, 0b10, 0, 0 },                              // group 2 not engaged: dark
            { 1, 0, 0b11, 0b1000, 0 },
            { 1, 1, 0, 0, 1 },
            { 1, 0, 0b01, 0b0001, 0 },                         // forgotten below: unknown
        };
        // put() waits until console and model agree, so each value is confirmed before the next is
        // written.
        for (int n = 1; n <= 6; ++n) {
            const Row& r = rows[n - 1];
            const QString base = Strip::ch(n).base();
            put(base + QStringLiteral("/mix/on"), r.on);
            put(*m->profile().solo(Strip::ch(n)), r.solo);
            put(base + QStringLiteral("/grp/mute"), r.mutes);
            put(base + QStringLiteral("/grp/dca"), r.dcas);
            put(base + QStringLiteral("/automix/group"), r.automix);
        }
        // Channel 6 is first written like the others, then dropped from the model only. The
        // console keeps the values, but nothing asks for them again, so its keys are drawn as
        // unknown.
        const QString base6 = Strip::ch(6).base();
        for (const QString& a : { base6 + QStringLiteral("/mix/on"), *m->profile().solo(Strip::ch(6)),
                                  base6 + QStringLiteral("/grp/mute"), base6 + QStringLiteral("/grp/dca"),
                                  base6 + QStringLiteral("/automix/group") })
            forget(a);
    }

    // Six strip columns of circles, squares, mute and solo keys, with a
    // clear-solo key under them.
    std::unique_ptr<QWidget> board()
    {
        auto window = std::make_unique<QWidget>();
        darken(*window);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(3);
        for (int n = 1; n <= 6; ++n) {
            auto* strip = new QWidget;
            darken(*strip, QColor::fromRgbF(0.155f, 0.155f, 0.155f));
            // With margins of 4 on each side, 56 pixels are left for the keys, narrow enough to
            // make long titles shrink.
            strip->setFixedWidth(64);
            auto* box = new QVBoxLayout(strip);
            box->setContentsMargins(4, 4, 4, 4);
            box->setSpacing(5);
            auto* name = new QLabel(QStringLiteral("CH %1").arg(n));
            name->setAlignment(Qt::AlignCenter);
            box->addWidget(name);
            const QString base = Strip::ch(n).base();
            box->addWidget(new AssignCircles(*m, Strip::ch(n)));
            box->addWidget(new MuteGroupSquares(*m, base + QStringLiteral("/grp/mute")));
            // The mute key is given the group mask besides the channel's own switch, since a
            // channel with on = 1 can still be muted by its group.
            box->addWidget(new ConsoleButton(*m, QStringLiteral("MUTE"), base + QStringLiteral("/mix/on"),
                                             ConsoleButton::Kind::mute, base + QStringLiteral("/grp/mute")));
            box->addWidget(new ConsoleButton(*m, QStringLiteral("SOLO"), *m->profile().solo(Strip::ch(n)),
                                             ConsoleButton::Kind::solo));
            row->addWidget(strip);
        }
        // Joining the row to the window's layout also makes the strips children of the window, so
        // deleting the window deletes them all.
        column->addLayout(row);
        column->addWidget(new ClearSoloButton(*m, QStringLiteral("Clr Solo")));
        window->show();
        window->resize(window->sizeHint());
        settle(300);
        return window;
    }
};

TEST_P(StripKeysShotTest, KeysSquaresCirclesAndPopovers)
{
    seed();
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        // The model name keeps the pictures of the two families apart: XR18 gives
        // "strip-keys-xr18-" plus the language tag.
        const QString prefix = QStringLiteral("strip-keys-") + QString::fromUtf8(GetParam()).toLower() + QLatin1Char('-');
        auto window = board();
        keepShot(sharp(*window), prefix + languageTag(language) + QStringLiteral(".png"));

        // Every key is as tall as it asks and its title fits ("MUTE ?" in a narrow strip shrinks).
        for (ConsoleButton* key : window->findChildren<ConsoleButton*>())
            EXPECT_EQ(key->height(), 22);
        // A column squeezed by its layout would show here as a smaller height.
        for (AssignCircles* c : window->findChildren<AssignCircles*>())
            EXPECT_EQ(c->height(), 18);

        // The DCA and automix popovers of channel 1, opened from its circles.
        AssignCircles* circles = window->findChildren<AssignCircles*>().front();
        DCAAssignPopover* dca = circles->openDca();
        ASSERT_NE(dca, nullptr);
        settle(100);
        keepShot(sharp(*dca), prefix + QStringLiteral("dca-popover-") + languageTag(language) + QStringLiteral(".png"));
        // A key's geometry is relative to its own parent, so it is shifted by that parent's place
        // in the popover. A key at (4, 0) in a parent at (8, 30) is tested at (12, 30).
        for (DCAKey* key : dca->keys())
            EXPECT_TRUE(dca->rect().contains(key->geometry().translated(key->parentWidget()->mapTo(dca, QPoint())))) << key->number();
        dca->close();
        AutomixPopover* amix = circles->openAutomix();
        ASSERT_NE(amix, nullptr);
        settle(100);
        keepShot(sharp(*amix), prefix + QStringLiteral("automix-popover-") + languageTag(language) + QStringLiteral(".png"));
        // Anything narrower than the size hint would cut the contents.
        EXPECT_GE(amix->width(), amix->sizeHint().width());
        amix->close();
        // Lets the events of the closing run while the window and its circles still exist; both go
        // at the end of this round.
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Families, StripKeysShotTest, ::testing::Values("XR18", "X32"), test_names::model);

// A class of its own, so that the panel test can be instantiated for the XR18 alone.
class SelectPanelShotTest : public StripKeysShotTest {};

TEST_P(SelectPanelShotTest, SelectPanelAtTwoHeights)
{
    put(*m->profile().solo(Strip::ch(1)), 1);
    put(QStringLiteral("/config/mute/2"), 1);
    put(QStringLiteral("/bus/1/config/color"), 3);
    // put() handles integers only, so the names are loaded straight into the console and the model
    // has to query them below.
    sim->load({ { QStringLiteral("/bus/1/config/name"), OSC::Arg::s(QStringLiteral("Monitor Drums")) },
                { QStringLiteral("/bus/2/config/name"), OSC::Arg::s(QStringLiteral("보컬 모니터")) } });
    m->link()->query(QStringLiteral("/bus/1/config/name"));
    m->link()->query(QStringLiteral("/bus/2/config/name"));
    ASSERT_TRUE(spinUntil([&] { return !m->s(QStringLiteral("/bus/2/config/name")).isEmpty(); }));
    m->setTarget(SendTarget::bus(1));
    m->setWorkspaceChannels({ Strip::ch(1), Strip::ch(2) });
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        for (const int rendering : { 1, 5, 7 }) {
            QWidget window;
            darken(window);
            auto* box = new QVBoxLayout(&window);
            box->setContentsMargins(8, 8, 8, 8);
            auto* panel = new SelectPanel(*m);
            box->addWidget(panel);
            window.show();
            settle();
            // Renderings 1 and 5 use the listed heights at index 0 and 4. Rendering 7 is reached
            // by going 80 below the last listed height.
            const int h = rendering == 7 ? panel->renderingHeights().back() - 80
                                         : panel->renderingHeights()[size_t(rendering - 1)];
            // The 16 makes up for the layout margins of 8 above and below, so the panel gets
            // exactly h. Its width becomes 176 - 16 = 160.
            window.resize(176, h + 16);
            settle(200);
            // Stops here if the height led to another rendering, as the checks and the picture's
            // name would then be about the wrong one.
            ASSERT_EQ(panel->rendering(), rendering);
            keepShot(sharp(window), QStringLiteral("select-panel-%1-%2.png").arg(rendering).arg(languageTag(language)));
            // Every key lies inside the panel, none overlaps the next.
            std::vector<QRect> keys;
            for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
                // Keys hidden in this rendering may hold an old position and would give false
                // overlaps.
                if (!b->isVisibleTo(panel))
                    continue;
                // Keys can sit in nested widgets, so each is mapped into the panel's coordinates
                // before comparing.
                const QRect r(b->mapTo(panel, QPoint()), b->size());
                // Rendering 7 gets less than the last listed height, so only the overlap check
                // applies to it.
                if (rendering != 7) {
                    EXPECT_TRUE(panel->rect().contains(r)) << b->metaObject()->className();
                }
                // Comparing with the keys already seen tests each pair once. Keys that merely
                // touch pass: x 0 to 19 and x 20 to 39 do not intersect.
                for (const QRect& other : keys)
                    EXPECT_FALSE(other.intersects(r)) << b->metaObject()->className();
                keys.push_back(r);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(XAir, SelectPanelShotTest, ::testing::Values("XR18"), test_names::model);

} // namespace
