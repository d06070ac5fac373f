// The FX starting points reached through the FX page itself on the built-in
// XR18 demo over loopback: the selected slot's parameters panel carries the
// "Presets" key, its picker opens over the page, and a confirmed delay ends
// on the console. With DORVEL_FX_SHOTS naming a folder the page with the
// picker open is written there, in Korean and English.
#include "Dorvel/controls/ControlEvents.h"
#include "ProgramLook.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/MixerModel.h"
#include "pages/fx/FXPage.h"
#include "pages/fx/FXParamsPanel.h"
#include "pages/fx/FXSlotCard.h"
#include "pages/fx/FXStartingPointsPicker.h"
#include "sim/FakeXAir.h"

#include <QAbstractButton>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// The fixture connects a model to a simulated XR18, and openPicker walks the route a user takes:
// page, card, panel, key, picker. The tests then work on the picker it returns and compare the
// outcome with the picker's own state and with the value stored in the simulator. The X32 test
// throws the XR18 setup away and builds its own. Language is a global setting, so TearDown puts it
// back to Korean for the tests that follow.
class FXPageStartingPointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Theme::installFonts();
        FakeXAir::Options options;
        options.model = QStringLiteral("XR18");
        options.demo = true;
        options.meters = false;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    void TearDown() override
    {
        page.reset();
        m.reset();
        sim.reset();
        L10n::setLanguage(AppLanguage::korean);
    }

    // The page in a window, slot `slot` chosen by a click on its card, and
    // the panel's "Presets" key pressed.
    FXStartingPointsPicker* openPicker(int slot)
    {
        page = std::make_unique<FXPage>(*m);
        page->resize(1280, 720);
        page->show();
        settle();
        // The cards are searched by slot number, so their order in the row does not matter. A slot
        // without a card ends in a null return, which the callers assert on.
        FXSlotCard* card = nullptr;
        for (FXSlotCard* c : page->cards())
            if (c->slot() == slot)
                card = c;
        if (!card)
            return nullptr;
        // The slot is chosen through the card and not with setFxSlot, so the page's own selection
        // is part of what is tested. The check below makes sure the panel really followed to that
        // slot before its key is pressed.
        click(card, QPointF(4, 4));
        settle();
        FXParamsPanel* panel = page->panel();
        if (!panel || panel->slot() != slot || !panel->startingPointsButton())
            return nullptr;
        panel->startingPointsButton()->click();
        settle();
        return panel->startingPointsButton()->picker();
    }

    // The page with the picker drawn where it opened.
    QImage pageWithPicker(FXStartingPointsPicker* picker) const
    {
        QImage image = page->grab().toImage();
        QPainter p(&image);
        // The picker's corner goes through global coordinates and back into the page's, so it is
        // painted where it stands on screen even when it is not a child that the page's own grab
        // would include.
        p.drawImage(page->mapFromGlobal(picker->mapToGlobal(QPoint(0, 0))), picker->grab().toImage());
        return image;
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<FXPage> page;
};

TEST_F(FXPageStartingPointsTest, APickerOpenedFromThePageAppliesADelay)
{
    ProgramLook look;
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(language == AppLanguage::korean ? "ko" : "en");
        // Set before openPicker, which builds a new page, so that page and picker are created in
        // this language from the start.
        L10n::setLanguage(language);
        FXStartingPointsPicker* picker = openPicker(2);
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->isVisible());
        auto* row = picker->findChild<QAbstractButton*>(QStringLiteral("fx preset delay-quarter"));
        ASSERT_TRUE(row);
        // A click on a row only selects the starting point. The loop closes the picker without
        // applying it, so both languages go through the same steps from an unapplied state.
        row->click();
        settle();
        EXPECT_EQ(picker->selected(), QStringLiteral("delay-quarter"));
        // The picker lies whole on the page.
        const QRect onPage(page->mapFromGlobal(picker->mapToGlobal(QPoint(0, 0))), picker->size());
        EXPECT_TRUE(page->rect().contains(onPage));
        const QString folder = qEnvironmentVariable("DORVEL_FX_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            pageWithPicker(picker).save(QDir(folder).filePath(
                QStringLiteral("fx-page-presets-") + (language == AppLanguage::english ? "en" : "ko") + ".png"));
        }
        picker->close();
        // The next pass starts from newly built widgets, not from a page made in the previous
        // language.
        page.reset();
    }

    // English, the loop's last language, is still set here. This second part goes on from
    // selecting to applying.
    FXStartingPointsPicker* picker = openPicker(2);
    ASSERT_TRUE(picker);
    picker->findChild<QAbstractButton*>(QStringLiteral("fx preset delay-quarter"))->click();
    // The apply key stays off until the slot's data has come in over the network, and a click on a
    // disabled button does nothing, so the test must wait before pressing it.
    ASSERT_TRUE(waitFor([&] { return picker->applyButton()->isEnabled(); }))
        << "the slot's type and parameters arrive";
    // Applying takes two steps. This click only brings up the question and sets pending; the
    // change itself starts with confirmButton.
    picker->applyButton()->click();
    ASSERT_TRUE(picker->pending());
    QWidget* question = picker->confirmation();
    ASSERT_TRUE(question && question->isVisible());
    picker->confirmButton()->click();
    // Applying runs on after the click returns. The result text and the console are read only once
    // it has ended.
    ASSERT_TRUE(waitFor([&] { return !picker->applying(); }));
    EXPECT_TRUE(picker->result().startsWith(QStringLiteral("FX 2"))) << picker->result().toStdString();
    // The type is read from the simulator and not from the model, which shows that the change
    // crossed the connection.
    const std::optional<OSC::Arg> type = sim->appValue(FXTable::typeAddress(2));
    ASSERT_TRUE(type && type->asInt());
    EXPECT_EQ(*type->asInt(), 10) << "the console holds the delay";
}

TEST_F(FXPageStartingPointsTest, X32DetailPanelOffersThePresetsKey)
{
    // SetUp has already connected an XR18. The page and the model go before sim is replaced below,
    // the same order as in TearDown.
    page.reset();
    m.reset();
    FakeXAir::Options options;
    options.model = QStringLiteral("X32");
    options.demo = true;
    options.meters = false;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server);
    sim = std::move(created.server);
    m = std::make_unique<MixerModel>(MixerModel::Options {});
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitSynced(*m));
    page = std::make_unique<FXPage>(*m);
    page->resize(1280, 720);
    page->show();
    settle();
    // 1 and 5 are the first slots of the two banks, so one pass meets a slot up to 4 with the key
    // enabled and the other a slot above 4 with the key disabled.
    for (const int first : { 1, 5 }) {
        SCOPED_TRACE(first);
        page->bankKey(first)->click();
        page->viewKey(true)->click();
        settle();
        // Fetched again in each pass, since the bank and view keys change what the page shows. The
        // slot is read from the panel, because a click on the bank already shown keeps the
        // selected slot.
        FXParamsPanel* panel = page->panel();
        ASSERT_TRUE(panel && panel->startingPointsButton());
        // Send effects take starting points; insert effects do not.
        EXPECT_EQ(panel->startingPointsButton()->isEnabled(), panel->slot() <= 4);
        if (panel->slot() <= 4) {
            panel->startingPointsButton()->click();
            settle();
            ASSERT_TRUE(panel->startingPointsButton()->picker());
            EXPECT_TRUE(panel->startingPointsButton()->picker()->isVisible());
            panel->startingPointsButton()->picker()->close();
        }
    }
}

} // namespace
