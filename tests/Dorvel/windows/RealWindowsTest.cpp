// The program as a user meets it on a real window system: its windows on an
// X server of the test's own, popups, modal boxes, first paints and resizes
// as the server gives them, and every click a pointer press the server
// synthesises. Each case is a view and a size from a table. With
// DORVEL_TEST_SHOTS naming a folder the screen is written there.
#include "RealDemo.h"
#include "RealWindow.h"
#include "WaitFor.h"

#include "assistant/panel/AIPanel.h"
#include "fx/FXTable.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "model/ViewChoices.h"
#include "pages/fx/FXPage.h"
#include "pages/fx/FXParamsPanel.h"
#include "pages/fx/FXPicker.h"
#include "pages/fx/FXSlotCard.h"
#include "pages/fx/FXStartingPointsPicker.h"
#include "pages/fx/FXTypeMenu.h"
#include "pages/fx/X32FXColumn.h"
#include "shell/MainWindow.h"
#include "shell/SideDrawer.h"
#include "topbar/ToolFace.h"
#include "topbar/TopBar.h"
#include "topbar/TopBarTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

QString sizeTag(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}


// ---- FX starting points: the picker, "Apply…", the confirmation, "적용" ----

// The slot's "Presets" key on the FX page: in the parameters panel under the
// chosen card (X Air), or in the slot's column (X32).
FXStartingPointsButton* presetsKey(RealDemo& demo, int slot)
{
    // Gives null when the page, the slot or its key is not found, which the caller asserts on. On
    // an X Air it also changes the page, since the slot's card has to be chosen before the panel
    // shows that slot.
    FXPage* page = demo.find<FXPage>();
    if (!page)
        return nullptr;
    if (!demo.model().profile().isX32()) {
        for (FXSlotCard* card : page->cards()) {
            if (card->slot() == slot)
                click(card, QPoint(6, 6));
        }
        // The result of the click is not looked at above; a click that failed to choose the card
        // shows up here as a panel still on another slot.
        return page->panel() && page->panel()->slot() == slot ? page->panel()->startingPointsButton() : nullptr;
    }
    for (X32FXColumn* column : page->columns()) {
        if (column->slot() == slot)
            return column->findChild<FXStartingPointsButton*>();
    }
    return nullptr;
}

class RealWindowStartingPoints : public RealWindowTestP<DemoCase> {};

TEST_P(RealWindowStartingPoints, ApplyAsksThenAppliesByClicks)
{
    const DemoCase w = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(w));
    MixerModel& m = demo.model();
    // Set before the page opens, so the page comes up without the detail view. The type chip test
    // below needs the opposite setting.
    m.viewChoices().setFxDetail(false);
    m.setPage(Page::fx);
    settle(12);

    FXStartingPointsButton* key = presetsKey(demo, 1);
    ASSERT_TRUE(key && key->isVisible());
    ASSERT_TRUE(click(key));
    FXStartingPointsPicker* picker = key->picker();
    ASSERT_TRUE(picker && exposed(picker)) << "the picker opens";
    // Becomes null if a later click deletes the picker, so the checks on it fail cleanly before
    // the raw pointer is used again.
    QPointer<FXStartingPointsPicker> guard = picker;
    auto* row = picker->findChild<QAbstractButton*>(QStringLiteral("fx preset delay-quarter"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(click(row));
    ASSERT_EQ(picker->selected(), QStringLiteral("delay-quarter"));
    // The key may be enabled some time after the row is selected, and a click on a disabled button
    // would do nothing.
    ASSERT_TRUE(waitFor([&] { return picker->applyButton()->isEnabled(); }));

    ASSERT_TRUE(click(picker->applyButton()));
    ASSERT_TRUE(guard) << "the picker stays open under its confirmation";
    ASSERT_TRUE(picker->isVisible() && picker->pending());
    QWidget* question = picker->confirmation();
    ASSERT_TRUE(question && question->isVisible()) << "the confirmation shows";
    // Maps the confirmation's top left corner into the picker's coordinates, then requires the
    // whole box to fit inside, so neither its text nor its keys are cut off.
    EXPECT_TRUE(picker->rect().contains(QRect(question->mapTo(picker, QPoint()), question->size())));
    // The Korean sentence is the lookup key for the translation, with the slot number put in for
    // {0}, so the same check holds for the English row.
    EXPECT_EQ(picker->confirmationTitle()->text(), L10n::text(QStringLiteral("FX {0}에 프리셋을 적용할까요?"), 1));
    keep(demo.shot(), QStringLiteral("real-fx-presets-confirm-%1.png").arg(QString::fromStdString(demoCaseName(w))));
    ASSERT_TRUE(click(picker->confirmButton()));
    ASSERT_TRUE(guard);
    EXPECT_FALSE(question->isVisible());
    // Both conditions are needed: not applying is also true before the work has begun, and only
    // the result text tells that it has ended.
    ASSERT_TRUE(waitFor([&] { return !picker->applying() && !picker->result().isEmpty(); }));
    EXPECT_TRUE(picker->result().startsWith(QStringLiteral("FX 1"))) << picker->result().toStdString();
    const std::optional<DorFXPreset> chosen = picker->choice();
    ASSERT_TRUE(chosen);
    // Resolves the preset again for the same console, slot and tempo instead of expecting a fixed
    // type number, because the table runs this test on different models.
    const std::optional<DorFXPreset::Resolved> resolved = chosen->resolve(m.profile(), 1, picker->bpm());
    ASSERT_TRUE(resolved);
    EXPECT_EQ(m.i(FXTable::typeAddress(1)), resolved->type) << "the console holds the delay";
    keep(demo.shot(), QStringLiteral("real-fx-presets-done-%1.png").arg(QString::fromStdString(demoCaseName(w))));
}

INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowStartingPoints,
                         ::testing::Values(DemoCase { "XR18", { 1280, 800 }, AppLanguage::korean },
                                           DemoCase { "X32", { 1280, 800 }, AppLanguage::english }),
                         [](const auto& info) { return demoCaseName(info.param); });

// ---- The FX type chip: its picker opens at every size ----------------------

struct ChipCase {
    DemoCase where;
    // Not part of the case name, so two rows that differ only in this size would collide.
    QSize then; // the window resized to this, and the chip clicked again
    friend void PrintTo(const ChipCase& c, std::ostream* os) { *os << demoCaseName(c.where); }
};

class RealWindowTypeChip : public RealWindowTestP<ChipCase> {};

TEST_P(RealWindowTypeChip, OpensItsPickerPaintedWhole)
{
    const ChipCase c = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(c.where));
    MixerModel& m = demo.model();
    m.setPage(Page::fx);
    m.viewChoices().setFxDetail(true);
    settle(12);

    // The same window serves both rounds. The first keeps the starting size and the second opens
    // the picker after a resize, for example from 1400x880 to 1600x980.
    for (const QSize size : { c.where.size, c.then }) {
        SCOPED_TRACE(sizeTag(size).toStdString());
        ASSERT_TRUE(demo.resize(size));
        // Looked up again in each round, so no pointer to the page, card or chip is carried across
        // a resize.
        FXPage* page = demo.find<FXPage>();
        ASSERT_TRUE(page);
        FXTypeMenu* chip = nullptr;
        for (FXSlotCard* card : page->cards()) {
            if (card->slot() == 1)
                chip = card->typeMenu();
        }
        ASSERT_TRUE(chip && chip->isVisible());
        // Taken before the click as the reference for the page after the picker has closed.
        const QImage before = demo.shot();
        ASSERT_TRUE(click(chip));
        FXPicker* picker = chip->picker();
        ASSERT_TRUE(picker) << "a click on the type chip opens its picker";
        // The picker sits in a top-level window of its own or is one; that window is what the
        // server places and what is compared below.
        QWidget* popup = picker->window();
        ASSERT_TRUE(exposed(popup));
        settle(12);
        const QRect onScreen = globalRect(popup);
        EXPECT_TRUE(QRect(0, 0, 1920, 1200).contains(onScreen)) << "the picker lies on the screen";
        // What the server shows is what the picker paints.
        const QImage shown = screen(onScreen);
        // grab() has the widget paint itself into an image without going through the screen.
        // Comparing that with the server's pixels finds a popup that is placed correctly but left
        // blank or half drawn there. Both need the same pixel format.
        const QImage painted = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_LT(differing(shown, painted), 0.03) << "the picker is painted where it stands";
        keep(demo.shot(), QStringLiteral("real-fx-chip-%1-%2.png")
                              .arg(QString::fromStdString(demoCaseName(c.where)), sizeTag(size)));
        // Closed by a direct call, not by a click, so nothing on the page beneath is pressed
        // before the comparison.
        chip->closePicker();
        settle(12);
        EXPECT_FALSE(chip->open());
        // The page beneath is drawn again as it was.
        EXPECT_LT(differing(demo.shot(), before), 0.02) << "the page is whole again after the picker";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealWindowTypeChip,
                         ::testing::Values(ChipCase { { "XR18", { 1280, 800 }, AppLanguage::korean }, { 1600, 980 } },
                                           ChipCase { { "XR18", { 1400, 880 }, AppLanguage::english }, { 1600, 980 } },
                                           ChipCase { { "X32", { 1280, 800 }, AppLanguage::korean }, { 1600, 980 } }),
                         [](const auto& info) { return demoCaseName(info.param.where); });

// ---- The AI panel's first paint --------------------------------------------

class RealWindowAIPanel : public RealWindowTestP<DemoCase> {};

TEST_P(RealWindowAIPanel, FirstOpeningPaintsTheWholePanel)
{
    const DemoCase w = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(w));
    demo.model().setPage(Page::channel);
    settle(12);
    auto* bar = demo.find<TopBar>();
    ASSERT_TRUE(bar);
    ToolFace* key = bar->tool(TopBarTools::Id::ai);
    ASSERT_TRUE(key && key->isVisible());
    // Nothing has opened the drawer earlier in this demo, so this click gives its first paint.
    // Opening it beforehand would hide the case tested here.
    ASSERT_TRUE(click(key));
    auto* drawer = demo.find<SideDrawer>();
    ASSERT_TRUE(drawer && drawer->isOpen());
    // Gives null if the drawer holds some other panel, so the test stops before measuring the
    // wrong one.
    auto* panel = qobject_cast<AIPanel*>(drawer->panel());
    ASSERT_TRUE(panel);
    // The fade ends; the pointer rests away from the panel.
    moveTo(QPoint(2, w.size.height() - 2));
    // A finished fade may leave the effect removed or merely disabled, and either will do. While
    // it still runs, the page shines through and the pixels would not match.
    ASSERT_TRUE(waitFor([&] { return !drawer->graphicsEffect() || !drawer->graphicsEffect()->isEnabled(); }));
    settle(20);

    const QRect area = globalRect(drawer);
    const QImage shown = screen(area);
    // Rendered off the screen as in the type chip test. If the server had not been given the
    // panel's pixels, the screen would still show the page and differ widely from this image.
    const QImage painted = drawer->grab().toImage().convertToFormat(QImage::Format_RGB32);
    keep(demo.shot(), QStringLiteral("real-ai-first-%1.png").arg(QString::fromStdString(demoCaseName(w))));
    EXPECT_LT(differing(shown, painted), 0.02) << "the screen shows the panel, not the page beneath";
    // Every key lies whole inside the drawer.
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
        // Hidden keys may keep a stale or unset position, so only the shown ones are measured.
        if (!b->isVisible())
            continue;
        const QRect r = globalRect(b);
        EXPECT_TRUE(area.contains(r)) << b->metaObject()->className() << " " << b->objectName().toStdString()
                                      << " '" << b->text().toStdString() << "' at " << r.x() << "," << r.y()
                                      << " " << r.width() << "x" << r.height();
    }
}

// One row for each kind of console, at different sizes and in different languages.
INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowAIPanel,
                         ::testing::Values(DemoCase { "XR18", { 1280, 800 }, AppLanguage::korean },
                                           DemoCase { "X32", { 1600, 980 }, AppLanguage::english }),
                         [](const auto& info) { return demoCaseName(info.param); });

} // namespace
