// A typed text the address cannot take: the value stays, and a line under
// the field where it was typed says why, in the screen's language.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/EditRefusalTip.h"
#include "controls/EntryField.h"
#include "l10n/L10n.h"
#include "pages/eq/EQValueField.h"
#include "strips/FaderReadout.h"

#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// One refused entry with the full line expected in each language. The lines are compared whole, so
// any change to the wording or to the range shown must be made here too.
struct RefusalCase {
    const char* field; // "fader" (the dB box) or "freq" (an EQ frequency field)
    const char* typed;
    const char* korean;
    const char* english;
};

// "1,5" is read as 1.5 Hz and refused for lying below 20, while "1,000" is refused as ambiguous
// because three digits follow the comma. "1 000" counts as a plain number, too high for a fader.
const RefusalCase refusalCases[] = {
    { "fader", "1,000",
      "'1,000' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 (예: 1000, 1.5) (-inf ~ +10 dB)",
      "'1,000': the comma could be a thousands separator or a decimal point; write it without a comma (e.g. 1000, "
      "1.5) (-inf ~ +10 dB)" },
    { "fader", "1 000", "페이더 · 센드 범위는 -inf ~ +10 dB", "Faders and sends go from -inf to +10 dB" },
    { "fader", "loud", "'loud' 을(를) dB 레벨로 읽을 수 없음 (예: -10, -inf)",
      "Cannot read 'loud' as a level in dB (e.g. -10, -inf)" },
    { "freq", "1,5", "범위 밖 (20.0 ~ 20000 Hz)", "Out of range (20.0 ~ 20000 Hz)" },
    { "freq", "1,000",
      "'1,000' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 (예: 1000, 1.5) (20.0 ~ 20000 Hz)",
      "'1,000': the comma could be a thousands separator or a decimal point; write it without a comma (e.g. 1000, "
      "1.5) (20.0 ~ 20000 Hz)" },
    { "freq", "3 dB", "'3 dB' 은(는) 주파수가 아님: 이 값의 단위는 Hz (20.0 ~ 20000 Hz)",
      "'3 dB' is not a frequency: this value takes Hz (20.0 ~ 20000 Hz)" },
};

class TypedRefusalLine : public ControlFixture {
protected:
    void SetUp() override
    {
        // The model has to exist before the two fields, which are built on it.
        build(QStringLiteral("XR18"));
        readout = std::make_unique<FaderReadout>(*m);
        readout->setAddress(fader);
        readout->resize(56, FaderReadout::boxHeight);
        readout->show();
        freqField = std::make_unique<EQValueField>(
            *m, freq, [](double x) { return QString::number(x, 'f', 1); }, QStringLiteral("Hz"), Qt::white, false);
        freqField->resize(100, 24);
        freqField->show();
        // Both addresses get a known value, which the test later expects to find untouched.
        hear(fader, OSC::Arg::f(0.5f));
        hear(freq, OSC::Arg::f(0.3f));
        settle();
    }
    void TearDown() override
    {
        // The tip belongs to the application, not to these fields, so it is taken down here and
        // cannot show up in the next test.
        QToolTip::hideText();
        L10n::setLanguage(AppLanguage::korean);
        readout.reset();
        freqField.reset();
    }

    // Types `text` into the field as a person does: a double press, the
    // text, Return.
    void type(const RefusalCase& c)
    {
        const bool dB = QLatin1String(c.field) == QLatin1String("fader");
        // The two fields are of unrelated widget classes, so one branch is cast to give the
        // conditional a common type.
        QWidget* owner = dB ? static_cast<QWidget*>(readout.get()) : freqField.get();
        doubleClick(owner, QPointF(20, 10));
        EntryField* field = dB ? readout->field() : freqField->entry();
        // A failed ASSERT leaves only this helper; the test that called it goes on with its own
        // checks.
        ASSERT_TRUE(field) << "no field opened";
        // Selecting everything makes the typed text replace the value the field opened with
        // instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }

    const QString fader = QStringLiteral("/ch/01/mix/fader");
    const QString freq = QStringLiteral("/ch/01/eq/2/f");
    std::unique_ptr<FaderReadout> readout;
    std::unique_ptr<EQValueField> freqField;
};

TEST_F(TypedRefusalLine, SaysWhyInTheScreensLanguageAndKeepsTheValue)
{
    // The same two fields serve all cases in both languages. That works because a refused entry
    // must leave the field closed and the value as it was.
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        for (const RefusalCase& c : refusalCases) {
            SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\""
                         + (language == AppLanguage::english ? " in English" : " in Korean"));
            // The old line and the old writes are cleared first, so a refusal that shows nothing
            // cannot pass on the tip of the case before it.
            QToolTip::hideText();
            rec.sets.clear();
            type(c);
            EXPECT_FALSE(readout->editing());
            EXPECT_FALSE(freqField->editing());
            EXPECT_EQ(EditRefusalTip::shown(),
                      QString::fromUtf8(language == AppLanguage::english ? c.english : c.korean));
            // Nothing may be written, not even the old value again; the two checks below then look
            // at the model itself.
            EXPECT_TRUE(rec.sets.empty());
            EXPECT_FLOAT_EQ(m->box(fader).peek()->floatValue(), 0.5f);
            EXPECT_FLOAT_EQ(m->box(freq).peek()->floatValue(), 0.3f);
        }
    }
    // A text it takes writes and says nothing.
    QToolTip::hideText();
    // The comma is a decimal point here and k means thousand: 1.5 times 1000 is 1500 Hz, well
    // inside 20 to 20000. The two empty texts are not read by type().
    type({ "freq", "1,5k", "", "" });
    EXPECT_EQ(EditRefusalTip::shown(), QString());
    // type() does not clear the recorded writes, and the last refused case left none, so this one
    // write comes from the accepted entry.
    EXPECT_EQ(writes(freq), 1);
}

} // namespace
