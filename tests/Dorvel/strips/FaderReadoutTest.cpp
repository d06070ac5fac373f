// The dB readout under a fader: its text, the typed levels it writes, and
// when a double-click opens the field.
#include "Dorvel/controls/ControlFixture.h"

#include "console/Law.h"
#include "controls/EntryField.h"
#include "l10n/L10n.h"
#include "strips/FaderReadout.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Checks FaderReadout both ways: fader position to text, and typed text to fader position through
// Law::faderValue. The fixture builds an XR18 model and a readout on this one address; hear and
// report bring in console values, and writes() counts what the readout sends, from the record in
// rec.sets. Until a value has been heard the readout shows a waiting word and will not open its
// entry field, so a test that types through the field calls hear first.
const QString fader = QStringLiteral("/ch/01/mix/fader");

class FaderReadoutTest : public ControlFixture {
protected:
    void SetUp() override
    {
        build(QStringLiteral("XR18"));
        readout = std::make_unique<FaderReadout>(*m);
        readout->setAddress(fader);
        readout->resize(56, FaderReadout::boxHeight);
        readout->show();
        // Counts taps, so the tests can see that clicks are still passed on whether or not the
        // field opens.
        readout->setOnTap([this] { ++taps; });
        settle();
    }
    // The readout was built on the fixture's model, so it goes first, while the model is still
    // there.
    void TearDown() override { readout.reset(); }

    std::unique_ptr<FaderReadout> readout;
    int taps = 0;
};

TEST_F(FaderReadoutTest, ShowsTheLevelWithoutSign)
{
    // Positions run from 0 to 1 and the text has one decimal: 0.75 is 0 dB, 0.5 is -10 dB and 1.0
    // is +10 dB, shown without a plus. Position 0 has no finite level and shows as "-oo".
    const struct {
        double position;
        const char* text;
    } cases[] = {
        { 0.75, "0.0" }, { Law::faderValue(0), "0.0" }, { 0.0, "-oo" }, { 0.5, "-10.0" },
        { Law::faderValue(-6), "-6.0" }, { 1.0, "10.0" }, { Law::faderValue(3), "3.0" },
        { Law::faderValue(-12.5), "-12.5" }, { Law::faderValue(-45), "-45.0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaderReadout::levelText(c.position), QString::fromLatin1(c.text)) << c.position;

    L10n::setLanguage(AppLanguage::english);
    // Nothing has been heard on the address yet, so this is the waiting word; it follows the
    // language at once, with no settle in between.
    EXPECT_EQ(readout->shownText(), QStringLiteral("Wait"));
    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(readout->shownText(), QStringLiteral("대기"));
    hear(fader, OSC::Arg::f(0.5f));
    EXPECT_EQ(readout->shownText(), QStringLiteral("-10.0"));
    readout->setAddress(std::nullopt);
    EXPECT_EQ(readout->shownText(), QString());
}

TEST_F(FaderReadoutTest, TypedLevelsAreWrittenOnTheFaderLaw)
{
    const struct {
        const char* typed;
        std::optional<double> dB; // none: nothing written; −∞ writes 0
    } cases[] = {
        { "-6", -6.0 }, { "+3", 3.0 }, { "3 dB", 3.0 }, { "3DB", 3.0 }, { "3,0", 3.0 },
        { "-inf", -INFINITY }, { "off", -INFINITY }, { "-∞", -INFINITY }, { "-100", -INFINITY },
        { "∞", -INFINITY }, { "inf", -INFINITY }, { "oo", -INFINITY },
        // Past the top is no level the fader holds, not its top; neither is
        // a plus infinity.
        { "12", std::nullopt }, { "1 000", std::nullopt }, { "+inf", std::nullopt },
        { "abc", std::nullopt },
        // A unit of another quantity is no level: nothing is written.
        { "50 %", std::nullopt }, { "5k", std::nullopt }, { "1k", std::nullopt }, { "20 Hz", std::nullopt },
        { "0x5", std::nullopt }, { "-6 ms", std::nullopt },
    };
    for (const auto& c : cases) {
        // Puts the fader on a level that no case types, so a value left by the previous case
        // cannot pass for a fresh write. The record is cleared afterwards so that it holds only
        // what commit sends.
        report(fader, OSC::Arg::f(0.3f));
        rec.sets.clear();
        readout->commit(QString::fromUtf8(c.typed));
        SCOPED_TRACE(c.typed);
        if (!c.dB) {
            EXPECT_EQ(writes(fader), 0);
            continue;
        }
        ASSERT_EQ(writes(fader), 1);
        EXPECT_FLOAT_EQ(m->box(fader).peek()->floatValue(), float(Law::faderValue(*c.dB)));
    }
}

TEST_F(FaderReadoutTest, DoubleClickOpensTheFieldOnlyOverAKnownValue)
{
    click(readout.get(), QPointF(20, 10));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(readout->editing());

    doubleClick(readout.get(), QPointF(20, 10)); // never heard
    // Each press of a double-click counts as a tap, so the total goes from 1 to 3 here and to 5
    // below, whether the field opens or not.
    EXPECT_EQ(taps, 3);
    EXPECT_FALSE(readout->editing());

    hear(fader, OSC::Arg::f(0.5f));
    doubleClick(readout.get(), QPointF(20, 10));
    EXPECT_EQ(taps, 5);
    ASSERT_TRUE(readout->editing());
    EntryField* field = readout->field();
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("-10.0"));

    // Typing a level and pressing Return writes it and puts the readout back.
    field->setText(QStringLiteral("-6"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
    settle();
    EXPECT_FALSE(readout->editing());
    EXPECT_FLOAT_EQ(m->box(fader).peek()->floatValue(), float(Law::faderValue(-6)));
}

TEST_F(FaderReadoutTest, TypedInAnotherUnitTheFaderStaysAndAShownLevelReadsBack)
{
    hear(fader, OSC::Arg::f(0.75f));
    // Enters a text the way a user does: open the field, replace what it holds, press Return.
    // selectAll matters because the field opens with the current level in it, and the keys would
    // otherwise be added to that text.
    const auto type = [&](const QString& text) {
        doubleClick(readout.get(), QPointF(20, 10));
        EntryField* field = readout->field();
        // The double-click may have opened nothing; returning here keeps the lines below from
        // using a null field.
        if (!field) {
            ADD_FAILURE() << "no field";
            return;
        }
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    };
    rec.sets.clear();
    type(QStringLiteral("50 %"));
    EXPECT_FALSE(readout->editing());
    EXPECT_EQ(writes(fader), 0);
    EXPECT_FLOAT_EQ(m->box(fader).peek()->floatValue(), 0.75f);
    EXPECT_EQ(readout->shownText(), QStringLiteral("0.0"));

    // A level typed with its unit shows as the console holds it, and the
    // text shown, typed back, stands for the same step.
    type(QStringLiteral("-12.5 dB"));
    // The record was not cleared after "50 %", so a count of 1 also confirms that the rejected
    // text sent nothing.
    EXPECT_EQ(writes(fader), 1);
    const float held = m->box(fader).peek()->floatValue();
    EXPECT_FLOAT_EQ(held, float(Law::faderValue(-12.5)));
    EXPECT_EQ(readout->shownText(), QStringLiteral("-12.5"));
    type(readout->shownText());
    EXPECT_FLOAT_EQ(m->box(fader).peek()->floatValue(), held);
}

TEST_F(FaderReadoutTest, WithoutAnAddressItIsAnInertBox)
{
    readout->setAddress(std::nullopt);
    hear(fader, OSC::Arg::f(0.5f));
    doubleClick(readout.get(), QPointF(20, 10));
    // Taps are reported even without an address; only the editing is off.
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(readout->editing());
    // grab() paints the widget, and the tool tip is read after a paint both here and once the
    // address is back.
    readout->grab();
    EXPECT_TRUE(readout->toolTip().isEmpty());
    readout->setAddress(fader);
    readout->grab();
    EXPECT_EQ(readout->toolTip(), QStringLiteral("두 번 눌러 dB 입력 (예: -6, +3, -inf)"));
}

} // namespace
