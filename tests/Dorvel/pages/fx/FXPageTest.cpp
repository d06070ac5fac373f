// The FX page frame: the family's form, the bank and view keys, the card
// row's scale and the page drawn offscreen in Korean and English (with
// DORVEL_FX_SHOTS naming a folder the pictures are written there).
#include "Dorvel/controls/ControlFixture.h"

#include "controls/shared/LitKey.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "pages/fx/FXPage.h"
#include "pages/fx/FXParamsPanel.h"
#include "pages/fx/FXSlotCard.h"
#include "pages/fx/X32FXColumn.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// These tests run the page on the model of ControlFixture, without a simulator. make builds the
// model for one mixer type and puts a visible, settled page on it; the tests then change the model
// or click keys, settle, and compare the slots shown by columns or cards. The X32 overview shows
// columns, while its detail view and the XR18 show cards over a panel. The bank and scale rules
// are static functions and are tested without a page.
class FXPageTest : public ControlFixture {
protected:
    void TearDown() override
    {
        page.reset();
        L10n::setLanguage(AppLanguage::korean);
    }
    FXPage& make(const QString& model, int w = 1200, int h = 640)
    {
        // The old page refers to the model, so it is dropped before build sets up the model for
        // the next mixer type.
        page.reset();
        build(model);
        page = std::make_unique<FXPage>(*m);
        QPalette pal = page->palette();
        // With autofill on, the page paints this colour behind its widgets, so a grabbed picture
        // has the program's background and not the system's.
        pal.setColor(QPalette::Window, Theme::bg);
        page->setPalette(pal);
        page->setAutoFillBackground(true);
        page->resize(w, h);
        page->show();
        settle();
        return *page;
    }
    std::vector<int> columnSlots() const
    {
        std::vector<int> out;
        for (X32FXColumn* c : page->columns())
            out.push_back(c->slot());
        return out;
    }
    std::vector<int> cardSlots() const
    {
        std::vector<int> out;
        for (FXSlotCard* c : page->cards())
            out.push_back(c->slot());
        return out;
    }
    std::unique_ptr<FXPage> page;
};

TEST(FXPageRules, BankSlotsAndCardScale)
{
    // The first argument is any slot of the bank, not just its first: 3 gives 1 to 4 and 6 gives 5
    // to 8. The second is the number of slots and cuts the bank short, so 5 of 6 gives only 5 and
    // 6.
    EXPECT_EQ(FXPage::bankSlots(3, 8), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(FXPage::bankSlots(6, 8), (std::vector<int> { 5, 6, 7, 8 }));
    EXPECT_EQ(FXPage::bankSlots(5, 6), (std::vector<int> { 5, 6 }));
    EXPECT_EQ(FXPage::bankSlots(1, 2), (std::vector<int> { 1, 2 }));
    struct Case {
        double width;
        int count;
        bool x32;
        double scale;
    };
    // Four X32 cards need 1110 points and four XR18 cards 1062, so 1000 points give scales of
    // about 0.901 and 0.942. With room to spare the scale stops at 1. A width of zero, no cards or
    // a width that is not a number also give 1, so the result can be used without a check.
    const Case cases[] {
        { 1000, 4, true, 1000.0 / 1110.0 },
        { 1200, 4, true, 1 },
        { 1000, 4, false, 1000.0 / 1062.0 },
        { 0, 4, true, 1 },
        { 800, 0, true, 1 },
        { std::nan(""), 4, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.count));
        EXPECT_DOUBLE_EQ(FXPage::cardScale(c.width, c.count, c.x32), c.scale);
    }
}

TEST_F(FXPageTest, XAirShowsCardsOverTheSelectedSlot)
{
    FXPage& p = make(QStringLiteral("XR18"));
    EXPECT_EQ(p.keyColumn(), nullptr);
    EXPECT_EQ(cardSlots(), (std::vector<int> { 1, 2, 3, 4 }));
    ASSERT_NE(p.panel(), nullptr);
    // The slot is changed in the model and not on the page, so this shows that the panel follows
    // changes made elsewhere.
    m->setFxSlot(2);
    settle();
    EXPECT_EQ(page->panel()->slot(), 2);
}

TEST_F(FXPageTest, X32KeysChooseBankAndView)
{
    FXPage& p = make(QStringLiteral("X32"));
    // Slot 3 lies in the first bank but is not its first slot, which lets the click on bank 1
    // below show whether the selection is kept.
    m->setFxSlot(3);
    settle();
    EXPECT_TRUE(p.bankKey(1)->isLit());
    EXPECT_FALSE(p.bankKey(5)->isLit());
    EXPECT_TRUE(p.viewKey(false)->isLit());
    EXPECT_EQ(columnSlots(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(TestMark::find(&p, QStringLiteral("fx-navigation:bank:5")), p.bankKey(5));

    // Bank 1 is already shown, so the click must leave slot 3 selected and not jump to slot 1.
    // Only a change to the other bank selects that bank's first slot, as the click on bank 5 does.
    p.bankKey(1)->click();
    settle();
    EXPECT_EQ(m->fxSlot(), 3);
    p.bankKey(5)->click();
    settle();
    EXPECT_EQ(m->fxSlot(), 5);
    EXPECT_EQ(columnSlots(), (std::vector<int> { 5, 6, 7, 8 }));

    // Slot 6 is set directly, so the lit key 5 shows that the bank follows from the slot. Going to
    // the detail view keeps slot 6, and the columns give way to cards.
    m->setFxSlot(6);
    p.viewKey(true)->click();
    settle();
    EXPECT_TRUE(m->viewChoices().fxDetail());
    EXPECT_TRUE(p.bankKey(5)->isLit());
    EXPECT_TRUE(p.viewKey(true)->isLit());
    EXPECT_TRUE(p.columns().empty());
    EXPECT_EQ(cardSlots(), (std::vector<int> { 5, 6, 7, 8 }));
    EXPECT_EQ(p.panel()->slot(), 6);
    // A bank change in the detail view stays there on the new bank's first slot.
    p.bankKey(1)->click();
    settle();
    EXPECT_TRUE(m->viewChoices().fxDetail());
    EXPECT_EQ(cardSlots(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(p.panel()->slot(), 1);
}

TEST_F(FXPageTest, X32DetailCardRowScales)
{
    FXPage& p = make(QStringLiteral("X32"), 1074 + 0, 640);
    m->viewChoices().setFxDetail(true);
    settle();
    // 64-point keys and a 10-point gap leave 1,000 points to the card row.
    EXPECT_NEAR(p.shownScale(), 1000.0 / 1110.0, 1e-9);
    // 1300 points less the same 74 leave 1226, more than the 1110 the cards need, so the row
    // returns to full size and does not grow past it.
    page->resize(1300, 640);
    settle();
    EXPECT_DOUBLE_EQ(page->shownScale(), 1);
}

TEST_F(FXPageTest, Screenshots)
{
    // Without the folder the pages are still built and grabbed, and each picture must not be null;
    // just the saving is left out.
    const QString folder = qEnvironmentVariable("DORVEL_FX_SHOTS");
    for (AppLanguage language : allAppLanguages) {
        L10n::setLanguage(language);
        const QString suffix = language == AppLanguage::english ? QStringLiteral("-en") : QStringLiteral("-ko");
        struct Shot {
            const char* model;
            int slot;
            bool detail;
            const char* name;
        };
        const Shot shots[] {
            { "X32", 1, false, "fxpage-x32-bank1" },
            { "X32", 6, false, "fxpage-x32-bank5" },
            { "X32", 6, true, "fxpage-x32-detail" },
            { "XR18", 2, false, "fxpage-xr18" },
        };
        for (const Shot& s : shots) {
            // The state comes first so the keys are drawn lit, not lighting up.
            page.reset();
            build(QString::fromLatin1(s.model));
            // Slots 1 to 4 get types 1 to 4, so the pictures show different effects in known
            // places. The page is built afterwards and finds these values in the model.
            for (int k = 1; k <= 4; ++k)
                hear(FXTable::typeAddress(k), OSC::Arg::i(k));
            m->setFxSlot(s.slot);
            m->viewChoices().setFxDetail(s.detail);
            page = std::make_unique<FXPage>(*m);
            FXPage& p = *page;
            QPalette pal = p.palette();
            pal.setColor(QPalette::Window, Theme::bg);
            p.setPalette(pal);
            p.setAutoFillBackground(true);
            p.resize(1280, 640);
            p.show();
            settle();
            const QImage image = p.grab().toImage();
            EXPECT_FALSE(image.isNull());
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                image.save(QDir(folder).filePath(QString::fromLatin1(s.name) + suffix + QStringLiteral(".png")));
            }
        }
    }
}

} // namespace
