// The FX insert bar: what each side shows in each state, and its gestures.
#include "Dorvel/model/RecordingModel.h"

#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/FXInsertStage.h"
#include "rack/FXInsertBar.h"

#include <gtest/gtest.h>

namespace {

class FXInsertBarTest : public RecordingModel {
protected:
    void TearDown() override { bar.reset(); }
    void ins(const Strip& s, int sel, int on)
    {
        hear(s.base() + QStringLiteral("/insert/sel"), OSC::Arg::i(sel));
        hear(s.base() + QStringLiteral("/insert/on"), OSC::Arg::i(on));
    }
    FXInsertBar& make(int slot)
    {
        bar.reset();
        bar = std::make_unique<FXInsertBar>(*m, slot, false, 92, stage);
        return *bar;
    }
    static QColor faded(double opacity)
    {
        QColor c = Theme::text;
        c.setAlphaF(float(c.alphaF() * opacity));
        return c;
    }
    FXInsertStage stage;
    std::unique_ptr<FXInsertBar> bar;
};

TEST_F(FXInsertBarTest, SideStates)
{
    ins(Strip::ch(1), 0, 0);
    ins(Strip::ch(2), 0, 0);
    ins(Strip::bus(1), 0, 0);

    // Inserted nowhere, nothing aimed, nothing staged.
    FXInsertBar& b = make(1);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(b.side(side).title, "OFF");
        EXPECT_EQ(b.side(side).titleColour, faded(0.55));
        EXPECT_FALSE(b.side(side).staged);
    }
    EXPECT_FALSE(b.insertKey()->isEnabled());
    EXPECT_FALSE(b.on());

    // Staging channel 2 on side A.
    b.choose(0, Strip::ch(2));
    b.refresh();
    EXPECT_TRUE(rec.sets.empty());
    EXPECT_EQ(b.side(0).title, "Ch 02");
    EXPECT_EQ(b.side(0).titleColour, faded(0.92));
    EXPECT_TRUE(b.side(0).staged);
    EXPECT_TRUE(b.side(0).help.endsWith(L10n::text(QStringLiteral(" (고름 · 아직 안 걸림)"))));
    EXPECT_TRUE(b.insertKey()->isEnabled());
    // The other side's menu leaves out the strip side A shows.
    EXPECT_EQ(b.side(1).strips, (std::vector<Strip> { Strip::ch(1) }));
    EXPECT_EQ(b.side(0).strips, (std::vector<Strip> { Strip::ch(1), Strip::ch(2), Strip::bus(1) }));

    // Insert: channel 2 goes live on A, its title turns accent.
    b.pressInsert();
    b.refresh();
    EXPECT_TRUE(b.on());
    EXPECT_EQ(b.side(0).titleColour, Theme::accent);
    EXPECT_FALSE(b.side(0).staged);

    // A bus takes FX 2 whole: side B is locked.
    ins(Strip::bus(1), 2, 1);
    FXInsertBar& whole = make(2);
    EXPECT_EQ(whole.side(0).title, "Bus 1");
    EXPECT_TRUE(whole.side(1).locked);
    EXPECT_EQ(whole.side(1).title, L10n::text(QStringLiteral("대기")));
    EXPECT_EQ(whole.side(1).help, L10n::text(QStringLiteral("스테레오 인서트(버스 · LR)는 FX {0}을(를) 통째로 씀"), 2));
}

TEST_F(FXInsertBarTest, ItemTitlesAndTheNote)
{
    hear(QStringLiteral("/ch/03/config/name"), OSC::Arg::s(QStringLiteral("Vox")));
    ins(Strip::ch(3), 3, 1); // FX2A
    ins(Strip::ch(4), 0, 0);
    FXInsertBar& b = make(1);
    EXPECT_EQ(b.itemTitle(Strip::ch(3)), QStringLiteral("Ch 03 · Vox") + L10n::text(QStringLiteral(" (지금 {0})"), QStringLiteral("FX2A")));
    EXPECT_EQ(b.itemTitle(Strip::ch(4)), "Ch 04");
    EXPECT_TRUE(b.noteText().isEmpty());

    // X32: three strips insert FX 5, two of them on L.
    bar.reset();
    build(QStringLiteral("X32"));
    ins(Strip::ch(1), 9, 1);
    ins(Strip::ch(2), 9, 1);
    ins(Strip::ch(3), 10, 1);
    FXInsertBar& x = make(5);
    EXPECT_EQ(x.side(0).title, "Ch 01");
    EXPECT_EQ(x.noteText(), FXInsertBar::more(1));
    EXPECT_EQ(x.noteHelp(), "Ch 01 L · Ch 02 L · Ch 03 R");
}

} // namespace
