// The graphic-EQ fader editor over a recording model: the values it hands
// the face, drags (full rate, fine mode flipping mid-drag, past the ends),
// double-click, the wheel, its texts, and that a fader move redraws only
// the moving layer.
#include "../ControlFixture.h"
#include "../ControlsSupport.h"

#include "console/Law.h"
#include "controls/geq/GEQFaceEditor.h"
#include "controls/geq/GEQFaceLayers.h"
#include "fx/FXTable.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Parameters count from 1, with 32 to a bank: bands take 1 to 31 in bank 0 and 33 to 63 in bank 1,
// and 32 and 64 are left for the masters. Bank 1, band 17 is parameter 50.
QString geqPar(int bank, int band)
{
    return FXTable::par(1, bank * 32 + band + 1);
}

// Builds editors over the fixture's model on FX slot 1 and drives them with pointer events on the
// fixture's clock.
class GEQFaceEditorTest : public ControlFixture {
protected:
    // Without a master, Options::master stays unset, which is how the editor learns that the bank
    // has no level knob. The editor is sized and shown before it is returned, because the tests
    // read the geometry and span of its hit areas.
    std::unique_ptr<GEQFaceEditor> make(int banks, bool master)
    {
        GEQFaceEditor::Options o;
        o.banks = banks;
        o.band = geqPar;
        if (master)
            o.master = [](int bank) { return FXTable::par(1, bank * 32 + 32); };
        o.title = QStringLiteral("GEQ");
        o.accent = Theme::accent;
        auto editor = std::make_unique<GEQFaceEditor>(*m, o);
        editor->resize(1200, 400);
        editor->show();
        controls_test::settle(5);
        return editor;
    }
    // A drag step: the clock moves past the write pacing first.
    void step(QWidget* w, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        advance(0.02);
        moveTo(w, at, mods);
    }
    // A cell without a number gives -1, which lies outside the 0 to 1 range of a fader and so
    // cannot pass for a position.
    double value(const QString& address) { return m->box(address).peek()->asFloat().value_or(-1); }
};

// A value's slot is bank * 32 + band, with the master in the last slot of its bank, 31 or 63. A
// band that was not heard stays empty, whereas one that holds text counts as heard and reads 0.
// Without a master, slots 31 and 63 stay empty even though the model has heard values for both
// addresses.
TEST_F(GEQFaceEditorTest, ValuesHoldThirtyTwoSlotsABankAndNoneWithoutAValue)
{
    hear(geqPar(0, 0), OSC::Arg::f(0.25f));
    hear(geqPar(1, 30), OSC::Arg::i(1));
    hear(geqPar(1, 29), OSC::Arg::s(QStringLiteral("x")));
    // The value travels as a float, so the table expects double(0.8f), which is not equal to 0.8.
    hear(FXTable::par(1, 32), OSC::Arg::f(0.8f));
    hear(FXTable::par(1, 64), OSC::Arg::f(0.6f));
    struct Case {
        bool master;
        size_t slot;
        std::optional<double> value;
    };
    for (const Case& c : {
             Case { true, 0, 0.25 },
             Case { true, 1, std::nullopt },
             Case { true, 31, double(0.8f) },
             Case { true, 63, double(0.6f) },
             Case { true, 62, 1.0 },
             Case { true, 61, 0.0 },
             Case { false, 31, std::nullopt },
             Case { false, 63, std::nullopt },
         }) {
        const auto editor = make(2, c.master);
        const GEQValues vals = editor->vals();
        ASSERT_EQ(vals.size(), 64u);
        EXPECT_EQ(vals[c.slot], c.value) << "slot " << c.slot << (c.master ? " with" : " without") << " master";
        EXPECT_EQ(editor->face()->fields().values, vals);
    }
}

// Positions are measured in spans, the pointer travel that covers the whole range from 0 to 1.
// Each change between full rate and fine mode is made by a move that stays at the same point, so
// that the new anchor is the current value and the next move shows the new rate alone.
TEST_F(GEQFaceEditorTest, ADragSweepsTheTravelAndFineModeReanchorsWhereItIs)
{
    const QString a = geqPar(1, 17);
    hear(a, OSC::Arg::f(0.5f));
    const auto editor = make(2, true);
    GEQHitArea* hit = editor->hit(a);
    ASSERT_TRUE(hit);
    const double span = hit->span();
    // A span of more than 50 points keeps the one-point move that starts the drag small beside the
    // distances tested.
    ASSERT_GT(span, 50);
    const QPointF start(hit->width() / 2.0, hit->height() / 2.0);
    press(hit, start);
    // The first move starts the drag and does not count towards it: the value stays at 0.5, and
    // later distances are measured from this point, not from the press.
    const QPointF from = start - QPointF(0, 1);
    step(hit, from); // the drag begins and anchors here
    EXPECT_EQ(value(a), 0.5);
    step(hit, from - QPointF(0, 0.25 * span));
    EXPECT_NEAR(value(a), 0.75, 0.01) << "a quarter span up: a quarter of the range";
    EXPECT_EQ(editor->active(), a);
    // The fader's 0 to 1 maps to -15 to +15 dB, so 0.75 reads 30 * 0.75 - 15 = 7.5 dB.
    EXPECT_EQ(editor->bubbleText(), Law::dbText(30 * value(a) - 15, true) + QStringLiteral(" dB"));
    // A flip of the fine mode re-anchors at the move that carries it.
    step(hit, from - QPointF(0, 0.25 * span), Qt::AltModifier);
    // A further quarter span at a fifth of the rate adds 0.05, from 0.75 to 0.80.
    step(hit, from - QPointF(0, 0.5 * span), Qt::AltModifier);
    EXPECT_NEAR(value(a), 0.80, 0.01) << "Alt: a fifth of the rate from where it was";
    step(hit, from - QPointF(0, 0.5 * span));
    // A tenth of a span at full rate adds 0.10, to 0.90.
    step(hit, from - QPointF(0, 0.6 * span));
    EXPECT_NEAR(value(a), 0.90, 0.01) << "Alt let go: full rate from there";
    step(hit, from - QPointF(0, 0.6 * span), Qt::ShiftModifier);
    // A fifth of a span in fine mode adds 0.04, to 0.94.
    step(hit, from - QPointF(0, 0.8 * span), Qt::ShiftModifier);
    EXPECT_NEAR(value(a), 0.94, 0.01) << "Shift is fine mode too";
    step(hit, from - QPointF(0, 0.8 * span));
    // Far beyond either end the value stops at exactly 1 or 0.
    step(hit, from - QPointF(0, 3 * span));
    EXPECT_EQ(value(a), 1.0) << "past the top";
    step(hit, from + QPointF(0, 3 * span));
    EXPECT_EQ(value(a), 0.0) << "past the bottom";
    release(hit, from + QPointF(0, 3 * span));
    // Letting go clears the active address, and the bubble text goes with it.
    EXPECT_FALSE(editor->active());
    EXPECT_TRUE(editor->bubbleText().isEmpty());
}

// The double-click lands 10 points below the top of the hit area, so the 0.5 it writes, which is 0
// dB, does not come from the pointer's place.
TEST_F(GEQFaceEditorTest, DoubleClickWritesZeroDBAndTheWheelSteps)
{
    const QString a = geqPar(0, 3);
    hear(a, OSC::Arg::f(0.9f));
    const auto editor = make(1, false);
    GEQHitArea* hit = editor->hit(a);
    ASSERT_TRUE(hit);
    doubleClick(hit, QPointF(hit->width() / 2.0, 10));
    EXPECT_EQ(value(a), 0.5);
    // The model is asked for the next wheel value before the wheel turns, since the step is
    // counted from the current 0.5.
    const std::optional<double> up = m->wheelValue(a, 1, false);
    ASSERT_TRUE(up);
    advance(1);
    wheel(hit, QPointF(hit->width() / 2.0, 10), 1);
    EXPECT_NEAR(value(a), *up, 1e-6);
}

// A band that was not heard reads as -15 dB, the same as one heard at 0. The master is plain LEVEL
// with one bank and gets a letter with two. The language is shared by the whole process, so the
// test puts Korean back before it ends.
TEST_F(GEQFaceEditorTest, LabelsAndTooltips)
{
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
    hear(geqPar(0, 17), OSC::Arg::f(0.75f));
    hear(geqPar(0, 18), OSC::Arg::f(0.0f));
    struct Case {
        int banks;
        QString address;
        QString label;
        double dB;
    };
    for (const Case& c : {
             Case { 1, geqPar(0, 17), QStringLiteral("1k Hz"), 7.5 },
             Case { 1, geqPar(0, 18), QStringLiteral("1.25k Hz"), -15 },
             Case { 1, geqPar(0, 0), QStringLiteral("20 Hz"), -15 },
             Case { 1, FXTable::par(1, 32), QStringLiteral("LEVEL"), -15 },
             Case { 2, FXTable::par(1, 32), QStringLiteral("LEVEL A"), -15 },
             Case { 2, FXTable::par(1, 64), QStringLiteral("LEVEL B"), -15 },
         }) {
        const auto editor = make(c.banks, true);
        GEQHitArea* hit = editor->hit(c.address);
        ASSERT_TRUE(hit) << c.address.toStdString();
        EXPECT_EQ(hit->label(), c.label);
        const QString tip = hit->tooltip();
        EXPECT_TRUE(tip.startsWith(c.label + QStringLiteral(" · ") + Law::dbText(c.dB, true) + QStringLiteral(" dB")))
            << tip.toStdString();
        EXPECT_TRUE(tip.contains(QStringLiteral("Alt"))) << tip.toStdString();
    }
    LanguageSettings::shared().setLanguage(AppLanguage::english);
    const auto editor = make(1, false);
    // The text is fetched while English is set and checked after the switch back, so a failed
    // check cannot leave English behind.
    const QString tip = editor->hit(geqPar(0, 17))->tooltip();
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
    EXPECT_FALSE(tip.contains(QStringLiteral("끌기"))) << tip.toStdString();
}

// Each grab paints the widget, and drawn() counts how often a layer was really painted, so the
// counts are taken after a first grab. A new value must add one to the moving layer and nothing to
// the panel, and a new highlight the other way round.
TEST_F(GEQFaceEditorTest, AFaderMoveRedrawsOnlyTheMovingLayer)
{
    const QString a = geqPar(0, 5);
    hear(a, OSC::Arg::f(0.5f));
    const auto editor = make(2, true);
    editor->grab();
    GEQFace* face = editor->face();
    const int panel = face->panelLayer()->drawn();
    const int moving = face->movingLayer()->drawn();
    ASSERT_GE(panel, 1);
    report(a, OSC::Arg::f(0.7f));
    // The event loop has to run before the face takes over the reported value.
    controls_test::settle(5);
    ASSERT_EQ(face->fields().values[5], double(0.7f)) << "the face follows the cell";
    editor->grab();
    EXPECT_EQ(face->panelLayer()->drawn(), panel);
    EXPECT_EQ(face->movingLayer()->drawn(), moving + 1);
    editor->setHighlight({ 5 });
    editor->grab();
    EXPECT_EQ(face->panelLayer()->drawn(), panel + 1);
    EXPECT_EQ(face->movingLayer()->drawn(), moving + 1);
}

// The 64 areas are 31 bands and one knob for each of the two banks. A rectangle's right() is its
// last column, so left == right + 1 means that neighbours touch without a gap or an overlap.
TEST_F(GEQFaceEditorTest, HitAreasCoverTheColumnsAndKnobs)
{
    const auto editor = make(2, true);
    const GEQArt::Layout l = GEQArt::Layout::fit(editor->size(), 2);
    ASSERT_EQ(editor->hits().size(), 64u);
    for (int b = 0; b < 2; ++b) {
        for (int j = 1; j < 31; ++j)
            EXPECT_EQ(editor->hit(geqPar(b, j))->geometry().left(), editor->hit(geqPar(b, j - 1))->geometry().right() + 1)
                << "bank " << b << " band " << j;
        const QRect knob = editor->hit(FXTable::par(1, b * 32 + 32))->geometry();
        // Hit areas lie on whole points while the layout is fractional, hence the tolerance of one
        // point.
        EXPECT_NEAR(knob.center().x(), l.knobCentre(b).x(), 1.0);
        EXPECT_NEAR(knob.width(), 140 * l.k, 1.0);
        // The knob's full range takes 1.2 times the pointer travel of a fader's.
        EXPECT_NEAR(editor->hit(FXTable::par(1, b * 32 + 32))->span(), 1.2 * editor->hit(geqPar(b, 0))->span(), 1e-9);
    }
}

} // namespace
