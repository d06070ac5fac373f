// The laptop sizes on a real window system: what a user needs on the right
// of the window stays whole. The X32 sidebar keeps its DCA and mute group
// titles and its whole mute group row; the X Air sends page shows its
// all-channels key whole; the feedback drawer leaves no card of the channel
// page half under it, hides none that only its shadow reaches, and the
// cards come back when it closes.
#include "LayoutProbe.h"
#include "RealDemo.h"
#include "RealWindow.h"

#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "feedback/FeedbackCore.h"
#include "model/MixerModel.h"
#include "pages/channel/ChSection.h"
#include "pages/channel/ChannelDetailPage.h"
#include "pages/sends/AllChannelsKey.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/PageViewport.h"
#include "shell/SideDrawer.h"
#include "strips/X32SelectPanel.h"
#include "WaitFor.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

// One row of the size table. The case name is built from all three fields, so two rows must differ
// in at least one of them.
struct Laptop {
    const char* model;
    QSize content; // below the menu bar
    AppLanguage language;
};

// Serves as the gtest case name and as part of the screenshot file names: X32 at 1280 by 777 in
// Korean gives X32_1280x777_ko. gtest accepts only letters, digits and underscores here, so a
// model with a space or hyphen could not be used.
std::string nameOf(const Laptop& l)
{
    return std::string(l.model) + "_" + std::to_string(l.content.width()) + "x" + std::to_string(l.content.height())
        + (l.language == AppLanguage::english ? "_en" : "_ko");
}
void PrintTo(const Laptop& l, std::ostream* os)
{
    *os << nameOf(l);
}

std::string where(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "×"
        + std::to_string(r.height());
}

class RealWindowLaptop : public RealWindowTestP<Laptop> {};

TEST_P(RealWindowLaptop, TheRightOfTheWindowShowsWhole)
{
    const Laptop l = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(QString::fromLatin1(l.model), { 1600, 980 }, l.language));
    MainWindow& window = demo.main();
    // The table gives the content size but the resize takes the whole window, so the height
    // outside the central widget is added. If that is 30, a content height of 777 asks for 807.
    // The next check catches a menu bar that changes height with the new width.
    ASSERT_TRUE(demo.resize(l.content + QSize(0, window.height() - window.centralWidget()->height())));
    ASSERT_EQ(window.centralWidget()->size(), l.content);
    MixerModel& m = demo.model();
    const QRect shown = globalRect(window.centralWidget());
    const QString tag = QString::fromStdString(nameOf(l));

    if (m.profile().isX32()) {
        for (const Page page : { Page::main, Page::channel }) {
            m.setPage(page);
            settle(12);
            SCOPED_TRACE(Pages::rawValue(page).toStdString());
            keep(demo.shot(), QStringLiteral("real-laptop-%1-%2.png").arg(tag, Pages::rawValue(page)));
            auto* panel = demo.find<X32SelectPanel>();
            ASSERT_TRUE(panel);
            EXPECT_NE(panel->form(), X32SelectPanel::Form::scrolling);
            // The panel itself must lie inside the content area, so titles and keys need comparing
            // only with the panel below.
            const QRect area = globalRect(panel);
            EXPECT_TRUE(shown.contains(area)) << where(area);
            QStringList titles;
            for (SectionTitle* t : panel->body()->findChildren<SectionTitle*>()) {
                // isVisible stays true for a widget clipped by its parent, so the rectangle
                // decides whether the title is whole.
                if (t->isVisible() && area.contains(globalRect(t)))
                    titles << t->caption();
            }
            EXPECT_TRUE(titles.contains(QStringLiteral("DCA · SELECT")) && titles.contains(QStringLiteral("MUTE GROUPS")))
                << titles.join(QLatin1Char(',')).toStdString();
            int muteKeys = 0;
            for (LitKey* key : panel->body()->findChildren<LitKey*>()) {
                // findChildren also returns subclasses of LitKey. Comparing the meta-object keeps
                // the plain class alone, so a mute key given its own subclass would be skipped and
                // leave the count short.
                if (key->metaObject() != &LitKey::staticMetaObject)
                    continue; // talkback and clear solo
                ++muteKeys;
                EXPECT_TRUE(key->isVisible() && area.contains(globalRect(key)))
                    << "mute group " << key->text().toStdString() << " at " << where(globalRect(key));
            }
            // Without this count the loop above would pass when it found no mute keys at all.
            EXPECT_EQ(muteKeys, m.profile().muteGroups);
        }
    } else {
        m.setPage(Page::sends);
        settle(12);
        keep(demo.shot(), QStringLiteral("real-laptop-%1-Sends.png").arg(tag));
        auto* viewport = demo.find<PageViewport>();
        const QList<AllChannelsKey*> keys = shownAll<AllChannelsKey>();
        ASSERT_TRUE(viewport && keys.size() == 1);
        // The inner viewport is the area that clips the page, so a key cut off at its edge fails
        // here even though Qt still calls it visible.
        const QRect seen = globalRect(viewport->viewport());
        EXPECT_TRUE(seen.contains(globalRect(keys[0]))) << where(globalRect(keys[0])) << " in " << where(seen);
    }

    // The feedback drawer over the channel page.
    m.setPage(Page::channel);
    settle(12);
    auto* page = demo.find<ChannelDetailPage>();
    ASSERT_TRUE(page);
    demo.app().feedback().setVisible(true);
    auto* drawer = demo.find<SideDrawer>();
    ASSERT_TRUE(drawer && drawer->isOpen());
    // The drawer carries a graphics effect while it opens. Cards and picture are judged only after
    // the effect is gone.
    ASSERT_TRUE(waitFor([&] { return !drawer->graphicsEffect(); }));
    settle(12);
    keep(demo.shot(), QStringLiteral("real-laptop-%1-feedback.png").arg(tag));
    // Only the drawer's body hides a card: one its shadow alone reaches stays.
    const QRect body = globalRect(drawer);
    int beside = 0;
    for (ChSection* card : shownAll<ChSection>()) {
        const QRect r = globalRect(card);
        const QRect under = r & body;
        // An overlap of one pixel counts as touching. A card over x 600 to 900 beside a drawer
        // starting at 900 overlaps by width 1 and must stay seen; one pixel wider and it must be
        // hidden, if the shared height also exceeds 1.
        const bool covered = under.width() > 1 && under.height() > 1;
        EXPECT_EQ(LayoutProbe::seen(card), !covered)
            << (covered ? "a card half under the drawer at " : "a card beside the drawer hidden at ") << where(r);
        beside += !covered;
    }
    // Keeps the loop from passing when it found no cards, or when the drawer covered nearly all of
    // them.
    EXPECT_GE(beside, 4) << "the cards beside the drawer stay";
    demo.app().feedback().setVisible(false);
    settle(12);
    // Asks the page for its own cards, because a search for shown ones could leave out a card that
    // stayed hidden.
    for (ChSection* card : page->cards())
        EXPECT_TRUE(LayoutProbe::seen(card)) << "every card back once the drawer closed";
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealWindowLaptop,
                         ::testing::Values(Laptop { "X32", { 1280, 777 }, AppLanguage::korean },
                                           Laptop { "X32", { 1280, 800 }, AppLanguage::english },
                                           Laptop { "XR18", { 1280, 777 }, AppLanguage::english },
                                           Laptop { "XR18", { 1240, 744 }, AppLanguage::korean }),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
