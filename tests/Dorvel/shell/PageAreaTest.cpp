/*
 * Pins which page gets a viewport for a given strip and console, then checks that a live PageArea
 * follows those answers. The first two tests call PageArea's static functions and need no widget.
 * The others drive the area only through the model, changing page, selection or console, and then
 * look at the page, the viewport and the build count. They take the expected presence of a
 * viewport from viewportFor itself, so its rules are held by the table alone.
 */
#include "Dorvel/model/ModelFixture.h"

#include "feedback/FeedbackCore.h"
#include "shell/PageArea.h"
#include "shell/PageViewport.h"
#include "pages/eq/EQPage.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Viewport = PageArea::Viewport;

// Gives the table's rows the same optional type as the std::nullopt ones, so a single comparison
// covers both outcomes.
std::optional<Viewport> vp(double w, double h, double s)
{
    return Viewport { QSizeF(w, h), s };
}

TEST(PageAreaViewport, EachPageGetsItsViewportByStripAndConsole)
{
    const MixerProfile& xr18 = MixerProfile::xr18();
    const MixerProfile& x32 = MixerProfile::x32();
    struct Case {
        Page page;
        Strip strip;
        const MixerProfile* profile;
        std::optional<Viewport> want;
    };
    // Neighbouring rows tend to change one input at a time. Main for the mono strip, for instance,
    // is 640 × 220 on the X32 but 900 × 320 on the XR18, so neither strip nor console decides
    // alone.
    const Case cases[] = {
        { Page::mixer, Strip::ch(1), &x32, std::nullopt },
        { Page::channel, Strip::ch(1), &xr18, std::nullopt },
        { Page::gate, Strip::bus(1), &x32, std::nullopt },
        { Page::comp, Strip::lr(), &xr18, std::nullopt },
        { Page::fx, Strip::ch(1), &x32, std::nullopt },
        // Input: only X32 consoles, by strip kind.
        { Page::input, Strip::ch(5), &x32, vp(900, 300, 0.85) },
        { Page::input, Strip::auxin(2), &x32, vp(640, 300, 0.85) },
        { Page::input, Strip::bus(3), &x32, vp(640, 220, 0.85) },
        { Page::input, Strip::ch(5), &xr18, std::nullopt },
        // EQ: everything but FX sends and DCAs.
        { Page::eq, Strip::ch(1), &xr18, vp(820, 280, 0.8) },
        { Page::eq, Strip::aux(), &xr18, vp(820, 280, 0.8) },
        { Page::eq, Strip::mtx(2), &x32, vp(820, 280, 0.8) },
        { Page::eq, Strip::mono(), &x32, vp(820, 280, 0.8) },
        { Page::eq, Strip::dca(1), &xr18, std::nullopt },
        { Page::eq, Strip::fxsend(1), &xr18, std::nullopt },
        // Sends: matrix sends on consoles with matrices, else the family's width.
        { Page::sends, Strip::bus(1), &x32, vp(780, 350, 0.9) },
        { Page::sends, Strip::lr(), &x32, vp(780, 350, 0.9) },
        { Page::sends, Strip::ch(1), &x32, vp(1220, 320, 1.0) },
        { Page::sends, Strip::ch(1), &xr18, vp(960, 320, 0.9) },
        // No matrices on X Air: a bus sends nowhere, so no viewport.
        { Page::sends, Strip::bus(1), &xr18, std::nullopt },
        { Page::sends, Strip::fxrtn(1), &xr18, vp(960, 320, 0.9) },
        { Page::sends, Strip::dca(1), &xr18, std::nullopt },
        // Main.
        { Page::main, Strip::dca(2), &x32, std::nullopt },
        { Page::main, Strip::lr(), &xr18, std::nullopt },
        { Page::main, Strip::lr(), &x32, vp(640, 220, 0.85) },
        { Page::main, Strip::mono(), &x32, vp(640, 220, 0.85) },
        { Page::main, Strip::ch(1), &x32, vp(900, 320, 0.85) },
        { Page::main, Strip::mono(), &xr18, vp(900, 320, 0.85) },
        // Meter: never scaled, width by family.
        { Page::meter, Strip::ch(1), &x32, vp(1280, 280, 1.0) },
        { Page::meter, Strip::ch(1), &xr18, vp(1100, 280, 1.0) },
    };
    for (const Case& c : cases) {
        // The streamed page, strip and model tell which row failed, as every row is checked by
        // this one statement.
        EXPECT_EQ(PageArea::viewportFor(c.page, c.strip, *c.profile), c.want)
            << Pages::rawValue(c.page).toStdString() << " " << c.strip.base().toStdString() << " "
            << c.profile->model.toStdString();
    }
}

TEST(PageAreaViewport, MatrixSendsNeedMatricesAndAnOutputStrip)
{
    // Both conditions are needed: the next two pass, then a channel fails on the strip and an XR18
    // bus fails on the console.
    EXPECT_TRUE(PageArea::matrixSends(Strip::bus(1), MixerProfile::x32()));
    EXPECT_TRUE(PageArea::matrixSends(Strip::mono(), MixerProfile::x32()));
    EXPECT_FALSE(PageArea::matrixSends(Strip::ch(1), MixerProfile::x32()));
    EXPECT_FALSE(PageArea::matrixSends(Strip::bus(1), MixerProfile::xr18()));
    EXPECT_FALSE(PageArea::hasSends(Strip::dca(1), MixerProfile::x32()));
    EXPECT_TRUE(PageArea::hasSends(Strip::ch(1), MixerProfile::xr18()));
    // A bus has only matrix sends to offer, so without matrices it has none, which matches its
    // std::nullopt row in the table.
    EXPECT_FALSE(PageArea::hasSends(Strip::bus(1), MixerProfile::xr18()));
}

class PageAreaWidget : public ModelFixture {
protected:
    // Shows the area because isVisible() on a page is false while its parent is hidden. The events
    // are processed so that the size and first layout have settled before a test looks.
    void make()
    {
        area = std::make_unique<PageArea>(*m, feedback);
        area->resize(1000, 330);
        area->show();
        QApplication::processEvents();
    }
    // Declared before area, so it is destroyed after the area it was passed to.
    FeedbackCore feedback;
    std::unique_ptr<PageArea> area;
};

TEST_F(PageAreaWidget, EveryPageShowsItsViewWithOrWithoutViewport)
{
    // Indexed by the Page value, so the order must match the enum, and a new page needs its class
    // name at the same position.
    const char* names[] = { "MixerOverviewPage", "ChannelPage", "InputPage", "GatePage", "EQPage",
                            "CompPage",          "SendsPage",   "MainPage",  "FXPage",   "MeterPage" };
    for (const char* model : { "XR18", "X32" }) {
        // The area was constructed on *m, so it goes before build() sets up the next console. On
        // the first pass it is still null and this does nothing.
        area.reset();
        build(QString::fromLatin1(model));
        make();
        for (Page page : Pages::all()) {
            m->setPage(page);
            QApplication::processEvents();
            ASSERT_TRUE(area->page()) << model;
            EXPECT_STREQ(area->page()->metaObject()->className(), names[size_t(page)]) << model;
            const bool wantsViewport = PageArea::viewportFor(page, m->selected(), m->profile()).has_value();
            EXPECT_EQ(area->viewport() != nullptr, wantsViewport) << model << " " << names[size_t(page)];
            if (area->viewport()) {
                // With a viewport it is the viewport that fills the area and the page is its
                // content; without one the page fills the area directly.
                EXPECT_EQ(area->viewport()->content(), area->page());
                EXPECT_EQ(area->viewport()->size(), area->size());
            } else {
                EXPECT_EQ(area->page()->size(), area->size());
            }
        }
    }
}

TEST_F(PageAreaWidget, APageFollowsTheSelectionAndOnlyAProfileChangeBuildsItAnew)
{
    make();
    m->setPage(Page::eq);
    // Taken once the EQ page is up, so later counts are relative to it.
    const int builds = area->builds();
    // Turns null when the page is deleted, which lets the end of the test detect that without
    // touching a dead object.
    QPointer<QWidget> eq = area->page();
    ASSERT_TRUE(eq);
    auto strip = [&] { return std::optional<Strip>(dynamic_cast<EQPage*>(area->page())->strip()); };

    // Another channel, a DCA (no viewport) and back (a viewport again): one
    // page object throughout, showing each strip, sized to the area.
    for (const Strip& s : { Strip::ch(2), Strip::dca(1), Strip::ch(1) }) {
        m->setSelected(s);
        // processEvents() does not deliver deferred deletions, so they are sent explicitly.
        // Anything wrongly dropped with the old strip is then really gone before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(area->page(), eq.data()) << m->profile().label(s).toStdString();
        EXPECT_EQ(strip(), s);
        const bool wantsViewport = PageArea::viewportFor(Page::eq, s, m->profile()).has_value();
        ASSERT_EQ(area->viewport() != nullptr, wantsViewport);
        if (area->viewport()) {
            EXPECT_EQ(area->viewport()->content(), eq.data());
            EXPECT_EQ(area->viewport()->size(), area->size());
            EXPECT_TRUE(eq->isVisible());
        } else {
            // For the DCA the page has to move out of the viewport to the area itself. Qt hides a
            // widget when its parent changes, hence the visibility check as well.
            EXPECT_EQ(eq->parentWidget(), area.get());
            EXPECT_EQ(eq->size(), area->size());
            EXPECT_TRUE(eq->isVisible());
        }
    }
    EXPECT_EQ(area->builds(), builds);

    // Away and back: the kept page, hidden meanwhile, handed the strip
    // selected while another page was up.
    QPointer<PageViewport> eqViewport = area->viewport();
    ASSERT_TRUE(eqViewport);
    m->setPage(Page::mixer);
    QApplication::processEvents();
    EXPECT_FALSE(eqViewport->isVisible());
    EXPECT_TRUE(area->page()->isVisible());
    m->setSelected(Strip::bus(1));
    m->setPage(Page::eq);
    QApplication::processEvents();
    EXPECT_EQ(area->page(), eq.data());
    EXPECT_EQ(strip(), Strip::bus(1));
    EXPECT_EQ(area->builds(), builds + 1); // the mixer page, once

    // Another console: every page goes.
    const MixerInfo x32 { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"),
                          QStringLiteral("4.0") };
    // The console changes by way of a fresh connection: connecting carries no mixer, and syncing
    // brings the X32 that the profile is taken from.
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    m->handleStatus(MixerModel::Status::syncing, x32);
    ASSERT_TRUE(m->profile().isX32());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(eq.isNull());
    ASSERT_TRUE(area->page());
    EXPECT_STREQ(area->page()->metaObject()->className(), "EQPage");
    // One build for the mixer page earlier and one for the X32's EQ page. The other pages are not
    // built again until they are shown.
    EXPECT_EQ(area->builds(), builds + 2);
}

} // namespace
