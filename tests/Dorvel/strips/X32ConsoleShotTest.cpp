// The X32 console view on the simulated demo, drawn offscreen in Korean and
// English: the bank column beside the strip row, the 1-32 bank at its start
// and the All bank scrolled into its middle with the fade at its right edge.
// The checks catch strips missing in view, masters out of place and a fade
// that does not follow the edge; with DORVEL_TEST_SHOTS naming a folder the
// pictures are written there for a person to look at.
#include "StripSimFixture.h"

#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/BankScroll.h"
#include "strips/StripBank.h"
#include "strips/StripView.h"
#include "strips/X32BankColumn.h"
#include "strips/X32StripRow.h"
#include "ParamNames.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

using namespace controls_test;

namespace {

class X32ConsoleShotTest : public StripSimFixture {
protected:
    void SetUp() override
    {
        Theme::installFonts();
        BankScroll::shared().reset();
        connectTo(QStringLiteral("X32"), true);
    }
    void TearDown() override
    {
        window.reset();
        L10n::setLanguage(AppLanguage::korean);
        BankScroll::shared().reset();
        StripSimFixture::TearDown();
    }

    // The column and the strip area side by side, as the mixer area places them.
    void build(int width, int height)
    {
        window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        QPalette p = window->palette();
        p.setColor(QPalette::Window, Theme::bg);
        window->setPalette(p);
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(10);
        row->addWidget(new X32BankColumn(*m));
        bank = new StripBank(*m);
        row->addWidget(bank, 1);
        window->resize(width, height);
        window->show();
        settle(200);
    }
    X32Row* strips() const
    {
        auto* host = qobject_cast<X32StripRow*>(bank->content());
        return host ? host->row() : nullptr;
    }
    void shoot(const QString& name)
    {
        QPixmap pixmap(window->size());
        pixmap.fill(Theme::bg);
        window->render(&pixmap);
        keepShot(pixmap, name);
    }
    // The columns whose slot lies in the visible part of the bank area.
    std::vector<int> visibleColumns(X32Row& row)
    {
        const int x = row.bankArea()->horizontalScrollBar()->value();
        std::vector<int> out;
        for (int k = 0; k < int(row.strips().size()); ++k) {
            const double left = k * row.pitch();
            if (left + row.geometry().w > x && left < x + row.geometry().viewport)
                out.push_back(k);
        }
        return out;
    }

    std::unique_ptr<QWidget> window;
    StripBank* bank = nullptr;
};

TEST_P(X32ConsoleShotTest, BanksAtTheirStartAndScrolled)
{
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(int(language));
        L10n::setLanguage(language);
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        m->setBank(X32Bank::ch1_32());
        m->setSelected(Strip::ch(3));
        build(1400, 620);
        X32Row* row = strips();
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->geometry().scroll);
        for (const int k : visibleColumns(*row))
            EXPECT_NE(qobject_cast<StripView*>(row->cellAt(k)), nullptr) << k;
        EXPECT_TRUE(row->fade()->isVisible());
        ASSERT_EQ(row->masterCells().size(), 2u);
        EXPECT_EQ(qobject_cast<StripView*>(row->masterCells()[0])->strip(), Strip::mono());
        EXPECT_EQ(qobject_cast<StripView*>(row->masterCells()[1])->strip(), Strip::lr());
        // The masters end at the row's right edge.
        EXPECT_NEAR(row->masterCells()[1]->geometry().right() + 1, row->width(), 1);
        shoot(QStringLiteral("x32-console-1-32-%1.png").arg(tag));

        // All, scrolled into its middle: the strips in view are there at once.
        m->setBank(X32Bank::all());
        settle(100);
        row = strips();
        BankScroll::shared().setX(1500);
        settle(300);
        EXPECT_EQ(row->bankArea()->horizontalScrollBar()->value(), 1500);
        for (const int k : visibleColumns(*row))
            EXPECT_NE(row->cellAt(k), nullptr) << k;
        EXPECT_TRUE(row->hasMore());
        EXPECT_TRUE(row->fade()->isVisible());
        shoot(QStringLiteral("x32-console-all-scrolled-%1.png").arg(tag));

        // At the right end nothing lies beyond: no fade.
        BankScroll::shared().setX(BankScroll::shared().content() - BankScroll::shared().viewport());
        settle(300);
        EXPECT_FALSE(row->hasMore());
        EXPECT_FALSE(row->fade()->isVisible());
        BankScroll::shared().reset();
        settle(100);
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, X32ConsoleShotTest, ::testing::Values("X32"), test_names::model);

} // namespace
