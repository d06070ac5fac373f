// The meter page on both families: bars follow the store pushed by the hub,
// a stale store leaves the empty frame, the X32 tab lives in the model.
#include "Dorvel/controls/ControlsSupport.h"
#include "Dorvel/model/ModelFixture.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "controls/shared/LitKey.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/ViewChoices.h"
#include "pages/meter/MeterPage.h"
#include "runtime/Clock.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace controls_test;

class MeterPageTest : public ModelFixture {
protected:
    void open(const QString& model, QSize size)
    {
        build(model);
        hub.setClock(&meterClock);
        page = std::make_unique<MeterPage>(*m, nullptr, &hub);
        page->resize(size);
        page->show();
        QApplication::processEvents();
    }
    // A store with every stream at a level that rises with the index.
    void feed(bool fresh)
    {
        meters.profile = m->profile();
        const size_t n = m->profile().isX32() ? 73 : 40;
        meters.db.assign(n, 0);
        for (size_t i = 0; i < n; ++i)
            meters.db[i] = float(-50.0 + 55.0 * double(i % 16) / 15.0);
        meters.inputs.assign(36, -18);
        meters.outputs.assign(44, -6);
        meters.dyn.assign(88, -9);
        meters.at = meters.dynAt = fresh ? meterClock.now() : meterClock.now() - 2;
        hub.refresh(meters);
        QApplication::processEvents();
    }
    int barsShown() const
    {
        int shown = 0;
        for (const auto& layer : page->canvas()->kit().root().sublayers)
            shown += layer->hidden ? 0 : 1;
        return shown;
    }
    void shot(const QString& name)
    {
        for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            LanguageSettings::shared().setLanguage(language);
            QApplication::processEvents();
            keepShot(sharp(*page, Theme::bg), name + QStringLiteral("-") + languageTag(language) + QStringLiteral(".png"));
        }
        LanguageSettings::shared().setLanguage(AppLanguage::korean);
    }
    ManualClock meterClock;
    MeterHub hub;
    Meters meters;
    std::unique_ptr<MeterPage> page;
};

TEST_F(MeterPageTest, XAirBarsFollowTheStoreAndAStaleStoreLeavesTheFrame)
{
    open(QStringLiteral("XR18"), QSize(1228, 628));
    EXPECT_FALSE(page->x32Tabs());
    EXPECT_EQ(page->layout().size, QSizeF(page->canvas()->size()));
    EXPECT_EQ(page->layout().rows.size(), 2u);
    feed(true);
    EXPECT_GE(barsShown(), 100);
    shot(QStringLiteral("meter-page-xr18"));
    feed(false);
    EXPECT_EQ(barsShown(), 0);
    shot(QStringLiteral("meter-page-xr18-stale"));
}

TEST_F(MeterPageTest, X32TabIsTheModelsAndSurvivesTheNextPage)
{
    open(QStringLiteral("X32"), QSize(1428, 760));
    ASSERT_TRUE(page->x32Tabs());
    const QList<QAbstractButton*> keys = page->x32Tabs()->findChildren<QAbstractButton*>();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(page->layout().rows.size(), 3u);
    feed(true);
    EXPECT_GT(barsShown(), 64);
    shot(QStringLiteral("meter-page-x32-channels"));

    keys[1]->click();
    settle(260); // the keys' light fades
    EXPECT_TRUE(m->viewChoices().meterBus());
    EXPECT_TRUE(static_cast<LitKey*>(keys[1])->isLit());
    EXPECT_FALSE(static_cast<LitKey*>(keys[0])->isLit());
    EXPECT_EQ(page->layout().rows.size(), 2u);
    EXPECT_EQ(page->layout().rows[0].groups[2].title, QStringLiteral("Mix Bus"));
    EXPECT_GT(barsShown(), 30);
    shot(QStringLiteral("meter-page-x32-buses"));

    page = std::make_unique<MeterPage>(*m, nullptr, &hub);
    page->resize(1428, 760);
    page->show();
    QApplication::processEvents();
    EXPECT_EQ(page->layout().rows.size(), 2u);
}

} // namespace
