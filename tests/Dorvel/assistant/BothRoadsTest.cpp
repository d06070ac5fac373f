// One text, one reading: what an AI tool proposes for an address and what a
// person types into the address's field come to the same value, or to the
// same refusal, the one the person reads under the field.
#include "ProposalFixture.h"

#include "Dorvel/controls/ControlEvents.h"

#include "console/MixerGrid.h"
#include "controls/EditRefusalTip.h"
#include "controls/EntryField.h"
#include "l10n/L10n.h"
#include "pages/eq/EQValueField.h"
#include "strips/FaderReadout.h"

#include <QTest>
#include <QToolTip>

namespace {

class BothRoads : public ProposalFixture {
protected:
    void TearDown() override
    {
        QToolTip::hideText();
        ProposalFixture::TearDown();
    }

    // The argument typed text writes at the address, or none; `said` gets
    // the line shown under the field.
    std::optional<OSC::Arg> typeInto(const QString& address, const QString& text, QString& said)
    {
        QToolTip::hideText();
        log.sets.clear();
        if (address == fader) {
            FaderReadout readout(*m);
            readout.setAddress(address);
            readout.resize(56, FaderReadout::boxHeight);
            readout.show();
            readout.commit(text);
            said = EditRefusalTip::shown();
        } else {
            EQValueField field(*m, address, [](double x) { return QString::number(x); }, QStringLiteral("Hz"),
                               Qt::white, false);
            field.resize(100, 24);
            field.show();
            ControlEvents::settle();
            field.grab(); // drawn over a known value, so a double press opens the entry
            ControlEvents::doubleClick(&field, QPointF(30, 12));
            if (!field.entry()) {
                ADD_FAILURE() << "no field opened";
                return std::nullopt;
            }
            field.entry()->setText(text);
            QTest::keyClick(field.entry(), Qt::Key_Return);
            ControlEvents::settle();
            said = EditRefusalTip::shown();
        }
        return lastSet(address);
    }

    const QString eqFreq = QStringLiteral("/ch/01/eq/2/f");
};

TEST_F(BothRoads, AProposalAndTheSameTextTypedComeToOneValueOrOneRefusal)
{
    const struct {
        const QString address;
        const char* text;
        bool taken;
    } cases[] = {
        { fader, "-12,5 dB", true }, { fader, "-12.5", true },  { fader, "-100 dB", true }, { fader, "-\u221E", true },
        { fader, "1 000", false },   { fader, "1,000", false }, { fader, "1e9", false },    { fader, "--3", false },
        { eqFreq, "1,5k", true },    { eqFreq, "2,25 kHz", true }, { eqFreq, "1000", true },
        { eqFreq, "1,5", false },    { eqFreq, "1,000", false },   { eqFreq, "NaN", false },
    };
    hear(eqFreq, OSC::Arg::f(0.3f));
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.address.toStdString() + " \"" + c.text + "\"");
        const QJsonObject proposed = propose({ change(c.address, text) })[0].toObject();
        QString said;
        const std::optional<OSC::Arg> typed = typeInto(c.address, text, said);
        if (!c.taken) {
            EXPECT_EQ(proposed["status"].toString(), QStringLiteral("rejected"));
            EXPECT_FALSE(typed);
            EXPECT_FALSE(said.isEmpty());
            EXPECT_EQ(said, proposed["why"].toString());
            continue;
        }
        ASSERT_NE(proposed["status"].toString(), QStringLiteral("rejected")) << proposed["why"].toString().toStdString();
        const std::optional<AIProposal> p = proposalOf(c.address);
        ASSERT_TRUE(p);
        ASSERT_TRUE(typed);
        // The same step of the console: a field writes on the console's grid.
        EXPECT_EQ(*typed, MixerGrid::snap(p->arg, c.address, m->profile()));
        EXPECT_TRUE(said.isEmpty());
        // Back as the console held it before, for the next row.
        reply(c.address, c.address == fader ? OSC::Arg::f(0.75f) : OSC::Arg::f(0.3f));
    }
}

} // namespace
