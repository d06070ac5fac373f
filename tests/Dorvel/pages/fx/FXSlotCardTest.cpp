// The FX slot card: its variants per family and slot, selection, the
// narrow fall-backs and the X32 return mirror.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/ChoiceMenu.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "pages/fx/FXSendRow.h"
#include "controls/ShrinkLabel.h"
#include "pages/fx/FXSlotCard.h"
#include "pages/fx/FXTapButton.h"
#include "rack/FXImage.h"
#include "rack/FXRack.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Builds one slot card at a time on a recorded model, feeds it console values through hear() and
// checks what the card then shows. make() replaces the card and lets events settle before handing
// it back. A test that needs another console calls build() before make(), so that the card is
// created on the right model. Values heard while a card exists reach it through the event loop,
// hence the settle() before most later checks.
class FXSlotCardTest : public ControlFixture {
protected:
    void TearDown() override { card.reset(); }
    FXSlotCard& make(int slot, int width = 420)
    {
        // The old card is destroyed before the new one is constructed; assigning alone would build
        // the second while the first still lived. Any reference from an earlier make() is invalid
        // from here on.
        card.reset();
        card = std::make_unique<FXSlotCard>(*m, slot);
        card->resize(width, 150);
        card->show();
        settle();
        return *card;
    }
    std::unique_ptr<FXSlotCard> card;
};

TEST_F(FXSlotCardTest, VariantsPerFamilyAndSlot)
{
    struct Case {
        const char* model;
        int slot;
        int type;
        QString returnName;
        QStringList levels;  // addresses of the level rows
        int menus;           // source menus
        bool tap;
    };
    // On the X32, slot 2 has its level row on return 3 and slot 1 on return 1, that is 2 x slot -
    // 1, while on the XR18 slot 3 uses return 3. X32 slot 6 is an insert slot and has neither
    // level rows nor source menus. Type 10 is the delay, the one case here with a Tap key.
    const std::vector<Case> cases {
        { "XR18", 3, 10, "", { "/fxsend/3/mix/fader", "/rtn/3/mix/fader" }, 0, true },
        { "X32", 2, 0, "", { "/rtn/3/mix/fader" }, 2, false },
        { "X32", 6, 0, "Insert", {}, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.slot));
        // The previous case's card must be gone before build() sets up the model for the next
        // console, because a card works on the model it was given by reference.
        card.reset();
        build(QString::fromLatin1(c.model));
        hear(FXTable::typeAddress(c.slot), OSC::Arg::i(c.type));
        FXSlotCard& k = make(c.slot);
        EXPECT_EQ(k.returnLabel()->fullText(), c.returnName);
        QStringList levels;
        for (FXSendRow* row : k.levelRows())
            levels << row->address();
        // QStringList compares order as well as content, so the send row has to come before the
        // return row.
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(int(k.routingRow()->findChildren<ChoiceMenu*>().size()), c.menus);
        EXPECT_EQ(k.tapButton() != nullptr, c.tap);
    }
}

// An X32 insert slot's card says where the effect is inserted, and how to
// insert it only while it is nowhere.
TEST_F(FXSlotCardTest, X32InsertSlotSaysWhereItIsInserted)
{
    build(QStringLiteral("X32"));
    hear(QStringLiteral("/ch/01/insert/sel"), OSC::Arg::i(9)); // FX5L
    // The channel already selects this slot, but its insert is off. The card counts that as
    // inserted nowhere and shows the instruction.
    hear(QStringLiteral("/ch/01/insert/on"), OSC::Arg::i(0));
    FXSlotCard& k = make(5);
    auto* hint = k.routingRow()->findChild<QLabel*>(QStringLiteral("insertHint"));
    ASSERT_NE(hint, nullptr);
    const QString assign = L10n::text(QStringLiteral("아래 Insert 단추로 걸기"));
    EXPECT_EQ(hint->text(), assign);
    hear(QStringLiteral("/ch/01/insert/on"), OSC::Arg::i(1));
    settle();
    // The label found at the start is read again after each change, so the card has to change its
    // text in place and not replace the label.
    EXPECT_NE(hint->text(), assign);
    EXPECT_TRUE(hint->text().contains(QLatin1String("Ch 01"))) << hint->text().toStdString();
    EXPECT_EQ(hint->text(), k.insertHint());
    hear(QStringLiteral("/ch/01/insert/on"), OSC::Arg::i(0));
    settle();
    EXPECT_EQ(hint->text(), assign);
}

TEST_F(FXSlotCardTest, ClickSelectsOnce)
{
    FXSlotCard& k = make(2);
    EXPECT_FALSE(k.selected());
    click(&k, QPointF(3, 3));
    settle();
    EXPECT_EQ(m->fxSlot(), 2);
    EXPECT_TRUE(k.selected());
    int changes = 0;
    // Connected only after the first click, so the counter sees nothing but the second one.
    // Clicking a slot that is already selected must not announce a change.
    QObject::connect(m.get(), &MixerModel::fxSlotChanged, [&] { ++changes; });
    click(&k, QPointF(3, 3));
    EXPECT_EQ(changes, 0);
}

TEST_F(FXSlotCardTest, ArtRowShowsTheSlotsLiveRackFace)
{
    hear(FXTable::typeAddress(2), OSC::Arg::i(0));
    FXSlotCard& k = make(2);
    FXRack* face = k.rackFace();
    // The face is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(face);
    EXPECT_EQ(face->face().slot, 2);
    EXPECT_EQ(face->face().type.id, m->fxType(2)->id);
    EXPECT_EQ(face->face().height, 34);
    EXPECT_FALSE(face->face().fixed) << "live, not a frozen picture";

    // A new type gets its own face.
    hear(FXTable::typeAddress(2), OSC::Arg::i(10));
    settle();
    // The face is fetched again after the type change, because the pointer taken above belongs to
    // the face of the old type.
    ASSERT_TRUE(k.rackFace());
    EXPECT_EQ(k.rackFace()->face().type.id, m->fxType(2)->id);

    // The face takes no clicks: what lies under its middle, as the window
    // system finds it, is the card's, and a click there selects the slot.
    FXRack* rack = k.rackFace();
    // childAt() expects card coordinates, so the middle of the face is mapped from the face to the
    // card first.
    const QPoint middle = rack->mapTo(&k, rack->rect().center());
    QWidget* hit = k.childAt(middle);
    EXPECT_FALSE(hit && (hit == rack || rack->isAncestorOf(hit)));
    // childAt() gives null where no child takes the point. The card itself is then what the window
    // system would click.
    QWidget* target = hit ? hit : &k;
    click(target, target->mapFrom(&k, middle));
    settle();
    EXPECT_EQ(m->fxSlot(), 2);

    // A type value naming no effect: the plain artwork.
    hear(FXTable::typeAddress(2), OSC::Arg::i(9999));
    settle();
    EXPECT_FALSE(k.rackFace());
    EXPECT_TRUE(k.artRow()->findChild<FXImage*>());
}

TEST_F(FXSlotCardTest, NarrowCardDropsNameAndTitles)
{
    hear(FXTable::typeAddress(1), OSC::Arg::i(0));
    FXSlotCard& wide = make(1, 520);
    EXPECT_TRUE(wide.artNamed());
    EXPECT_TRUE(wide.routingLabelled());
    // This second make() destroys the wide card, so everything about `wide` has to be checked
    // before it.
    FXSlotCard& narrow = make(1, 200);
    EXPECT_FALSE(narrow.artNamed());
    EXPECT_FALSE(narrow.routingLabelled());
}

TEST_F(FXSlotCardTest, X32ReturnMirrorFollowsTheLink)
{
    build(QStringLiteral("X32"));
    hear(FXTable::typeAddress(1), OSC::Arg::i(0));
    FXSlotCard& k = make(1);
    ASSERT_EQ(k.levelRows().size(), 1u);
    // Without a link the row of slot 1 writes return 1 and mirrors it to return 2, which keeps
    // both sides of the stereo return level.
    EXPECT_EQ(k.levelRows()[0]->mirror(), QStringLiteral("/rtn/2/mix/fader"));
    hear(QStringLiteral("/config/fxlink/1-2"), OSC::Arg::i(1));
    settle();
    // The rows are asked for again after the link changes, and no row pointer is kept across it,
    // so the card may rebuild them. The mirror has to go, but the one row has to stay.
    ASSERT_EQ(k.levelRows().size(), 1u);
    EXPECT_EQ(k.levelRows()[0]->mirror(), std::nullopt);
}

} // namespace
