#include "Dorvel/model/ModelFixture.h"

#include "feedback/FeedbackCore.h"
#include "shell/PageArea.h"
#include "shell/PageViewport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Viewport = PageArea::Viewport;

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
        { Page::sends, Strip::bus(1), &x32, vp(780, 350, 1.0) },
        { Page::sends, Strip::lr(), &x32, vp(780, 350, 1.0) },
        { Page::sends, Strip::ch(1), &x32, vp(1220, 350, 1.0) },
        { Page::sends, Strip::ch(1), &xr18, vp(960, 350, 1.0) },
        // No matrices on X Air: a bus sends nowhere, so no viewport.
        { Page::sends, Strip::bus(1), &xr18, std::nullopt },
        { Page::sends, Strip::fxrtn(1), &xr18, vp(960, 350, 1.0) },
        { Page::sends, Strip::dca(1), &xr18, std::nullopt },
        // Main.
        { Page::main, Strip::dca(2), &x32, std::nullopt },
        { Page::main, Strip::lr(), &xr18, std::nullopt },
        { Page::main, Strip::lr(), &x32, vp(640, 220, 0.85) },
        { Page::main, Strip::mono(), &x32, vp(640, 220, 0.85) },
        { Page::main, Strip::ch(1), &x32, vp(900, 320, 0.85) },
        { Page::main, Strip::mono(), &xr18, vp(900, 320, 0.85) },
        // Meter: never scaled, width by family.
        { Page::meter, Strip::ch(1), &x32, vp(1280, 340, 1.0) },
        { Page::meter, Strip::ch(1), &xr18, vp(1100, 340, 1.0) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageArea::viewportFor(c.page, c.strip, *c.profile), c.want)
            << Pages::rawValue(c.page).toStdString() << " " << c.strip.base().toStdString() << " "
            << c.profile->model.toStdString();
    }
}

TEST(PageAreaViewport, MatrixSendsNeedMatricesAndAnOutputStrip)
{
    EXPECT_TRUE(PageArea::matrixSends(Strip::bus(1), MixerProfile::x32()));
    EXPECT_TRUE(PageArea::matrixSends(Strip::mono(), MixerProfile::x32()));
    EXPECT_FALSE(PageArea::matrixSends(Strip::ch(1), MixerProfile::x32()));
    EXPECT_FALSE(PageArea::matrixSends(Strip::bus(1), MixerProfile::xr18()));
    EXPECT_FALSE(PageArea::hasSends(Strip::dca(1), MixerProfile::x32()));
    EXPECT_TRUE(PageArea::hasSends(Strip::ch(1), MixerProfile::xr18()));
    EXPECT_FALSE(PageArea::hasSends(Strip::bus(1), MixerProfile::xr18()));
}

class PageAreaWidget : public ModelFixture {
protected:
    void make()
    {
        area = std::make_unique<PageArea>(*m, feedback);
        area->resize(1000, 330);
        area->show();
        QApplication::processEvents();
    }
    FeedbackCore feedback;
    std::unique_ptr<PageArea> area;
};

TEST_F(PageAreaWidget, EveryPageShowsItsViewWithOrWithoutViewport)
{
    const char* names[] = { "MixerOverviewPage", "ChannelPage", "InputPage", "GatePage", "EQPage",
                            "CompPage",          "SendsPage",   "MainPage",  "FXPage",   "MeterPage" };
    for (const char* model : { "XR18", "X32" }) {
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
                EXPECT_EQ(area->viewport()->content(), area->page());
                EXPECT_EQ(area->viewport()->size(), area->size());
            } else {
                EXPECT_EQ(area->page()->size(), area->size());
            }
        }
    }
}

TEST_F(PageAreaWidget, PageSelectionAndProfileEachBuildThePageAnew)
{
    make();
    m->setPage(Page::eq);
    const int builds = area->builds();
    QPointer<QWidget> before = area->page();

    m->setSelected(Strip::dca(1)); // EQ of a DCA: no viewport
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area->builds(), builds + 1);
    EXPECT_EQ(area->viewport(), nullptr);
    EXPECT_TRUE(before.isNull()); // the old page is gone

    m->setSelected(Strip::dca(1)); // no change, no rebuild
    EXPECT_EQ(area->builds(), builds + 1);

    m->setPage(Page::eq); // the page shown already
    EXPECT_EQ(area->builds(), builds + 1);
}

} // namespace
