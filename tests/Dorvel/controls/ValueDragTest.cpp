// The value drag shared by the sliders, pans and knobs: each feel's rate,
// fine mode and anchoring, drags past the ends, the double-click reset and
// the wheel, on a bare control with a 100-point travel.
#include "ControlFixture.h"

#include "controls/ValueDrag.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ControlEvents;

const QString gain = QStringLiteral("/ch/01/eq/1/g");

// The smallest control that can be dragged: it supplies an address, or none, and a travel of 100,
// so that one point of movement at full rate is 0.01 of the value.
class Probe : public ValueDrag {
public:
    Probe(MixerModel& model, Feel feel, bool bound) : ValueDrag(model, feel), bound_(bound) { resize(400, 400); }

protected:
    std::optional<QString> dragAddress() const override
    {
        // Without an address there is nothing to write to, and the gestures must then leave the
        // model alone.
        return bound_ ? std::optional<QString>(gain) : std::nullopt;
    }
    double dragTravel() const override { return 100; }

private:
    bool bound_;
};

class ValueDragTest : public ControlFixture {
protected:
    void SetUp() override { build(QStringLiteral("X32")); }

    std::unique_ptr<Probe> probe(ValueDrag::Feel feel, bool bound = true)
    {
        auto p = std::make_unique<Probe>(*m, feel, bound);
        p->show();
        settle();
        return p;
    }
    // Read from the model, not the control, so the checks see what was really written.
    double value() { return m->f(gain); }
};

using Feel = ValueDrag::Feel;

// One movement of a drag: the pointer's offset from the press.
struct Move {
    // Counted from the press, not from the movement before. Screen y grows downwards, so a
    // negative y is an upward drag.
    QPointF by;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

TEST_F(ValueDragTest, DragsFollowEachFeel)
{
    // Each feel changes only the members it names; the rest keep their defaults, which the first
    // cases pin down as vertical with a fine share of 0.2.
    const Feel vertical;
    const Feel horizontal { .axis = Qt::Horizontal };
    const Feel knob { .fine = 0.15 };
    const Feel fixedRate { .axis = Qt::Horizontal, .reanchor = false };
    const Feel noFine { .axis = Qt::Horizontal, .fine = 1, .reanchor = false };
    const Feel fromMove { .fromPress = false };
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const struct {
        const char* name;
        Feel feel;
        std::vector<Move> moves;
        // Each case starts at 0.5. "fine flip re-anchors": 20 up gives 0.7, Alt anchors there, and
        // 50 more at a fifth adds 0.1, so 0.8. "re-anchoring at the end": the value is held at
        // 1.0, Alt anchors there, and 50 back takes off 0.1, so 0.9. "fine flip in place": all 70
        // points count at a fifth, so 0.5 + 0.14 = 0.64. "from the first movement": only the 20
        // points after the first one count, so 0.7.
        double expected;
    } cases[] = {
        { "up raises", vertical, { { { 0, -25 } } }, 0.75 },
        { "down lowers", vertical, { { { 0, 10 } } }, 0.4 },
        { "sideways moves nothing", vertical, { { { 30, 0 } } }, 0.5 },
        { "right raises", horizontal, { { { 25, 0 } } }, 0.75 },
        { "left lowers, up moves nothing", horizontal, { { { -10, -40 } } }, 0.4 },
        { "Alt: a fifth", vertical, { { { 0, -50 }, alt } }, 0.6 },
        { "Shift: a fifth", vertical, { { { 0, -50 }, Qt::ShiftModifier } }, 0.6 },
        { "the knob's fine share", knob, { { { 0, -100 }, alt } }, 0.65 },
        { "no fine mode", noFine, { { { 30, 0 }, alt } }, 0.8 },
        { "past the top, clamped", vertical, { { { 0, -90 } } }, 1.0 },
        { "past the bottom, clamped", horizontal, { { { -300, 0 } } }, 0.0 },
        // The anchor stays: coming back from past the end first undoes the overshoot.
        { "back from past the top", vertical, { { { 0, -80 } }, { { 0, -60 } }, { { 0, -40 } } }, 0.9 },
        // Fine pressed halfway: the value continues from where it is.
        { "fine flip re-anchors", vertical, { { { 0, -20 } }, { { 0, -20 }, alt }, { { 0, -70 }, alt } }, 0.8 },
        { "and back to full rate", vertical,
          { { { 0, -20 } }, { { 0, -20 }, alt }, { { 0, -70 }, alt }, { { 0, -70 } }, { { 0, -80 } } }, 0.9 },
        { "re-anchoring at the end", vertical, { { { 0, -90 } }, { { 0, -90 }, alt }, { { 0, -40 }, alt } }, 0.9 },
        // Without re-anchoring the rate changes about the press.
        { "fine flip in place", fixedRate, { { { 20, 0 } }, { { 70, 0 }, alt } }, 0.64 },
        // Anchored on the first movement, not the press.
        { "from the first movement", fromMove, { { { 0, -10 } }, { { 0, -30 } } }, 0.7 },
    };
    for (const auto& c : cases) {
        // The start value is put back before each new probe, so no case depends on the one before.
        report(gain, OSC::Arg::f(0.5f));
        const auto p = probe(c.feel);
        const QPointF from(200, 200);
        press(p.get(), from);
        for (const Move& move : c.moves) {
            advance(0.1);
            moveTo(p.get(), from + move.by, move.modifiers);
        }
        // Looked at before the release, while the edit must still be open. This holds for the
        // sideways drag too, which opens an edit though its value does not change.
        EXPECT_FALSE(m->manualEdits().gestures.isEmpty()) << c.name << ": the drag is one open edit";
        // The button goes up where the last movement ended, so the release adds no travel of its
        // own and must not disturb a value reached in fine mode.
        release(p.get(), from + c.moves.back().by);
        EXPECT_NEAR(value(), c.expected, 1e-6) << c.name;
        EXPECT_TRUE(m->manualEdits().gestures.isEmpty()) << c.name;
    }
}

TEST_F(ValueDragTest, DoubleClickWritesTheReset)
{
    const struct {
        const char* name;
        Feel feel;
        bool bound;
        double expected;
    } cases[] = {
        { "centre", Feel {}, true, 0.5 },
        { "the control's own reset", Feel { .reset = 0.75 }, true, 0.75 },
        { "no reset", Feel { .reset = std::nullopt }, true, 0.2 },
        { "no address", Feel {}, false, 0.2 },
    };
    for (const auto& c : cases) {
        // The start of 0.2 differs from both reset values, so a reset that wrongly happens, or
        // fails to happen, shows in the value.
        report(gain, OSC::Arg::f(0.2f));
        const auto p = probe(c.feel, c.bound);
        // A plain click comes first on the same probe, to show that it takes the double press to
        // write.
        click(p.get(), QPointF(10, 10));
        EXPECT_NEAR(value(), 0.2, 1e-6) << c.name << ": a single click writes nothing";
        doubleClick(p.get(), QPointF(10, 10));
        EXPECT_NEAR(value(), c.expected, 1e-6) << c.name;
    }
}

TEST_F(ValueDragTest, TheWheelStepsOnTheGrid)
{
    // The EQ gain, ±15 dB: a notch is 0.5 dB, a fine one 0.1 dB.
    const double dB = 1.0 / 30;
    const struct {
        const char* name;
        bool bound;
        double from;
        double notches;
        Qt::KeyboardModifiers modifiers;
        double expected;
    } cases[] = {
        { "a notch up", true, 0.5, 1, Qt::NoModifier, 0.5 + 0.5 * dB },
        { "two notches down", true, 0.5, -2, Qt::NoModifier, 0.5 - 1 * dB },
        { "fine", true, 0.5, 1, Qt::AltModifier, 0.5 + 0.1 * dB },
        { "past the top", true, 1.0, 3, Qt::NoModifier, 1.0 },
        { "past the bottom", true, 0.0, -1, Qt::NoModifier, 0.0 },
        { "no address", false, 0.5, 1, Qt::NoModifier, 0.5 },
    };
    for (const auto& c : cases) {
        // The value passes through the model as a float, which is why the results are compared to
        // within 1e-6.
        report(gain, OSC::Arg::f(float(c.from)));
        const auto p = probe(Feel {}, c.bound);
        // The wheel must be taken even at an end of the range or without an address. One notch up
        // from 0.5 is 0.5 / 30, giving about 0.5167, and the fine one gives about 0.5033.
        EXPECT_TRUE(wheel(p.get(), QPointF(10, 10), c.notches, c.modifiers)) << c.name << ": the wheel is taken";
        EXPECT_NEAR(value(), c.expected, 1e-6) << c.name;
    }
}

} // namespace
