// The main output page on a recording model: its form per strip and
// console family, the main output card's addresses and texts, card widths,
// and the X32 panning-mode keys and main bus card.
#include "../../controls/ControlFixture.h"
#include "../../controls/ControlsSupport.h"

#include "controls/Knob.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/Page.h"
#include "pages/main/MainOutputCard.h"
#include "pages/main/MainPage.h"
#include "pages/main/PanBowTie.h"
#include "pages/main/X32MainBusCard.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// The model is rebuilt inside the tests when a case needs another console, so a page or card is
// made after build() and works on the new model.
class MainPageTest : public ControlFixture {
protected:
    // Takes the newest write to the address; earlier ones are passed over, and no write at all
    // gives an empty result.
    std::optional<int64_t> lastInt(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it)
            if (it->first == address)
                return it->second.asInt();
        return std::nullopt;
    }
};

TEST_F(MainPageTest, FormsPerStripAndFamily)
{
    using Form = MainPage::Form;
    struct Case {
        QString model;
        Strip strip;
        Form form;
    };
    // LR is the case that depends on the console: without a mono bus it only loses the assignment
    // part, with one it gets the main bus form. A DCA has no groups to join, while a matrix keeps
    // the ordinary cards.
    for (const Case& c : {
             Case { QStringLiteral("XR18"), Strip::ch(3), Form::cards },
             Case { QStringLiteral("XR18"), Strip::bus(2), Form::cards },
             Case { QStringLiteral("XR18"), Strip::dca(2), Form::noGroups },
             Case { QStringLiteral("XR18"), Strip::lr(), Form::noAssign },
             Case { QStringLiteral("X32"), Strip::lr(), Form::mainBus },
             Case { QStringLiteral("X32"), Strip::mono(), Form::mainBus },
             Case { QStringLiteral("X32"), Strip::mtx(1), Form::cards },
         }) {
        build(c.model);
        // The page takes its strip from the model's selection, so this comes before the page is
        // built.
        m->setSelected(c.strip);
        MainPage page(*m);
        page.resize(900, 500);
        page.show();
        controls_test::settle(5);
        EXPECT_EQ(page.shownForm(), c.form) << c.model.toStdString() << " " << c.strip.label().toStdString();
        // Checks the static rule against the live page. hasMono is all it learns about the
        // console, and it is what separates the two LR cases.
        EXPECT_EQ(MainPage::form(c.strip, m->profile().hasMono), c.form);
    }
    // The loop above left an X32 model behind, so the XR18 is built again.
    build(QStringLiteral("XR18"));
    m->setSelected(Strip::ch(1));
    MainPage page(*m);
    page.resize(900, 500);
    page.show();
    controls_test::settle(5);
    m->setSelected(Strip::dca(1));
    controls_test::settle(5);
    EXPECT_EQ(page.shownForm(), MainPage::Form::noGroups) << "the page follows the selection";
    struct Width {
        double page;
        double card;
    };
    // Two cards share the page after 66 points are taken off: (300 - 66) / 2 = 117 and (900 - 66)
    // / 2 = 417. For 40 the result would be -13, so the width never falls below 1 in the narrow
    // cases.
    for (const Width& w : { Width { 300, 117 }, Width { 900, 417 }, Width { 40, 1 }, Width { 0, 1 } })
        EXPECT_EQ(MainPage::cardWidth(w.page), w.card) << w.page;
}

TEST_F(MainPageTest, OutputCardAddressesAndTexts)
{
    struct Case {
        QString model;
        Strip strip;
        std::optional<QString> lr;
        std::optional<QString> mono;
        QString panTitle;
        bool pan;
    };
    // An address is empty where the strip has no such switch, and the card then has no such key.
    // An XR18 bus has neither, while an X32 bus has both. The title is Balance for the aux and
    // effects returns, and it is set even for strips without a pan.
    for (const Case& c : {
             Case { QStringLiteral("XR18"), Strip::ch(3), QStringLiteral("/ch/03/mix/lr"), std::nullopt, QStringLiteral("Panorama"), true },
             Case { QStringLiteral("XR18"), Strip::bus(2), std::nullopt, std::nullopt, QStringLiteral("Panorama"), true },
             Case { QStringLiteral("XR18"), Strip::aux(), QStringLiteral("/rtn/aux/mix/lr"), std::nullopt, QStringLiteral("Balance"), true },
             Case { QStringLiteral("XR18"), Strip::fxsend(1), std::nullopt, std::nullopt, QStringLiteral("Panorama"), false },
             Case { QStringLiteral("X32"), Strip::bus(2), QStringLiteral("/bus/2/mix/lr"), QStringLiteral("/bus/2/mix/mono"), QStringLiteral("Panorama"), true },
             Case { QStringLiteral("X32"), Strip::fxrtn(1), QStringLiteral("/rtn/1/mix/lr"), QStringLiteral("/rtn/1/mix/mono"), QStringLiteral("Balance"), true },
             Case { QStringLiteral("X32"), Strip::mtx(2), std::nullopt, std::nullopt, QStringLiteral("Panorama"), false },
         }) {
        build(c.model);
        EXPECT_EQ(MainOutputCard::lrAddress(c.strip, m->profile()), c.lr) << c.strip.label().toStdString();
        EXPECT_EQ(MainOutputCard::monoAddress(c.strip, m->profile()), c.mono) << c.strip.label().toStdString();
        MainOutputCard card(*m, c.strip);
        card.resize(400, 460);
        card.show();
        controls_test::settle(5);
        EXPECT_EQ(MainOutputCard::panTitle(c.strip), c.panTitle);
        // The accessors return null for a part the card does not have, so presence is tested
        // before anything is read from them.
        EXPECT_EQ(bool(card.pan()), c.pan);
        EXPECT_EQ(bool(card.lrKey()), c.lr.has_value());
        EXPECT_EQ(bool(card.monoKey()), c.mono.has_value());
        // The panning-mode keys come together with the mono key and follow the same condition.
        EXPECT_EQ(bool(card.modeKeys()), c.mono.has_value());
        if (card.pan()) {
            // A card has either a pan control or a line of text saying that the strip has none, so
            // only the one that exists is read.
            EXPECT_EQ(card.pan()->address(), c.strip.base() + QStringLiteral("/mix/pan"));
        } else {
            EXPECT_EQ(card.noPanText()->text(), L10n::text(QStringLiteral("{0} 에는 팬이 없습니다"), m->profile().label(c.strip)));
        }
        if (card.monoKey()) {
            EXPECT_EQ(card.monoLevel()->address(), c.strip.base() + QStringLiteral("/mix/mlevel"));
        }
    }
    // Level 0 means fully off and is written as minus infinity instead of a number of decibels.
    EXPECT_EQ(MainOutputCard::monoLevelText(0), QStringLiteral("-oo"));
}

TEST_F(MainPageTest, TheLRKeyTogglesAndThePanValueWaits)
{
    const auto card = std::make_unique<MainOutputCard>(*m, Strip::ch(3));
    card->resize(400, 460);
    card->show();
    controls_test::settle(5);
    // Checked before a pan value has been fed in, so the card must show the waiting text and not a
    // made-up position.
    EXPECT_EQ(card->panValue()->text(), L10n::text(QStringLiteral("대기")));
    hear(QStringLiteral("/ch/03/mix/lr"), OSC::Arg::i(1));
    // The assignment was fed in as 1, so the click must write its opposite, 0.
    card->lrKey()->click();
    EXPECT_EQ(lastInt(QStringLiteral("/ch/03/mix/lr")), 0);
}

TEST_F(MainPageTest, PanningModeKeys)
{
    build(QStringLiteral("X32"));
    const QString mode = QStringLiteral("/config/mono/mode");
    struct Case {
        std::optional<int> value;
        bool lrMono;
        bool lcr;
        bool enabled;
    };
    // Mode 0 selects the first key and 1 the second. An unlisted mode such as 5 selects neither
    // but leaves the keys usable. With no value the first key looks selected, yet the keys are
    // disabled and dimmed to 0.45.
    for (const Case& c : { Case { 1, false, true, true }, Case { 5, false, false, true }, Case { 0, true, false, true },
                           Case { std::nullopt, true, false, false } }) {
        // The model lives through all the cases, so the empty case has to drop the value that the
        // case before it left.
        if (c.value)
            report(mode, OSC::Arg::i(*c.value));
        else
            m->box(mode).forget();
        X32PanModeKeys keys(*m);
        keys.show();
        controls_test::settle(5);
        EXPECT_EQ(keys.selected(0), c.lrMono) << c.value.value_or(-1);
        EXPECT_EQ(keys.selected(1), c.lcr) << c.value.value_or(-1);
        EXPECT_EQ(keys.keys()[0]->isEnabled(), c.enabled);
        EXPECT_EQ(keys.opacity(), c.enabled ? 1.0 : 0.45);
    }
    // Starts from mode 0 so that the click on the second key is a real change.
    report(mode, OSC::Arg::i(0));
    X32PanModeKeys keys(*m);
    keys.show();
    controls_test::settle(5);
    // The mark must lead to the same widget as the index, so that a lookup by name and one by
    // position agree.
    ASSERT_EQ(TestMark::find(&keys, QStringLiteral("pan-mode:1")), keys.keys()[1]);
    keys.keys()[1]->click();
    EXPECT_EQ(lastInt(mode), 1) << "LCR";
    EXPECT_FALSE(m->manualEdits().entry().has_value()) << "not undoable";
}

TEST_F(MainPageTest, MainBusCardLinkAndMatrixKeys)
{
    build(QStringLiteral("X32"));
    const QString link = QStringLiteral("/config/mono/link");
    hear(link, OSC::Arg::i(1));
    X32MainBusCard card(*m, Strip::lr());
    card.resize(700, 300);
    card.show();
    controls_test::settle(5);
    EXPECT_TRUE(card.linkKey()->isLit());
    card.linkKey()->click();
    EXPECT_EQ(lastInt(link), 0);
    EXPECT_EQ(card.matrixKey()->toolTip(),
              L10n::text(QStringLiteral("{0} → 매트릭스 1~6 센드는 Sends 탭"), m->profile().label(Strip::lr())));
    // Set to another page first, so that the sends page below can only come from the click.
    m->setPage(Page::main);
    card.matrixKey()->click();
    EXPECT_EQ(m->page(), Page::sends);
}

} // namespace
