// A proposed batch on the simulated XR18, worked only through its card in
// the conversation: the apply button writes it, the console holds the new
// values and the card confirms them; holding restore brings the old values
// back on the console. The hold and the assistant's passes run on a driven
// clock; only the console's replies take real (short) time.
#include "Dorvel/assistant/FakeEngine.h"
#include "Dorvel/controls/ControlEvents.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "assistant/panel/MessageRow.h"
#include "controls/HoldButton.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes one batch of two fader changes from a request to its restore. The request and the
// remembered reads come first, then `propose` puts the changes in the assistant's pending list and
// a "proposal" message in its transcript, and the row built from that message holds the card. From
// there the test acts on the card and checks three places against each other: the card's text, the
// pending proposals and the values the simulated console holds. Assistant, card and hold share one
// driven clock.
const QString cardFader1 = QStringLiteral("/ch/01/mix/fader");
const QString cardFader2 = QStringLiteral("/ch/02/mix/fader");

class BatchCardSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QStringLiteral("XR18")));
        settings = std::make_unique<QSettings>(dir.filePath("defaults.ini"), QSettings::IniFormat);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), engines.factory() });
        ModelAttachment::attach(*m, ai.get(), nullptr);
    }
    void TearDown() override
    {
        // The row was built with references to the assistant and the model, and the assistant is
        // attached to the model, so each goes before what it refers to.
        row.reset();
        ai.reset();
        m.reset();
        sim.reset();
    }
    // Moves the driven time first and then runs what has come due, so work that falls due within
    // `seconds` is done before the caller looks.
    void pass(double seconds)
    {
        timer.advance(seconds);
        ai->runDue();
    }
    std::optional<AIProposal> proposalOf(const QString& path) const
    {
        for (const AIProposal& p : ai->pending()) {
            if (p.path == path)
                return p;
        }
        return std::nullopt;
    }
    // True once the console was heard on `path` later than the proposal's last write. A value
    // heard before the write does not count, and neither does a path with no proposal or no cell.
    bool answered(const QString& path) const
    {
        const std::optional<AIProposal> p = proposalOf(path);
        const ParamBox* cell = m->existingBox(path);
        return p && cell && cell->heardAt > p->wroteAt;
    }

    ManualClock clock { 5000.0 };
    ManualTaskTimer timer { clock };
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeEngines engines;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<MessageRow> row;
};

} // namespace

TEST_F(BatchCardSimTest, ApplyAndRestoreThroughTheCard)
{
    ASSERT_TRUE(m->known(cardFader1) && m->known(cardFader2));
    const OSC::Arg before1 = *m->box(cardFader1).peek();
    const OSC::Arg before2 = *m->box(cardFader2).peek();
    ASSERT_TRUE(ai->send(QStringLiteral("보컬 좀 낮춰줘")));
    ai->contextMemory().rememberRead({ cardFader1, cardFader2 }, *m);
    const QJsonArray changes { QJsonObject { { "path", cardFader1 }, { "value", "-20 dB" } },
                               QJsonObject { { "path", cardFader2 }, { "value", "-25 dB" } } };
    // Asks again while the answer says values are still being read. No answer, or one without a
    // true "reading", ends the wait.
    ASSERT_TRUE(waitFor([&] {
        const std::optional<QJsonObject> gate = ai->contextMemory().preflight(changes, std::nullopt, *m, m->now());
        return !gate || !gate->value("reading").toBool();
    }));
    ai->propose(changes, QStringLiteral("보컬을 조금 낮춤"), std::nullopt);

    std::optional<AIMessage> line;
    for (const AIMessage& msg : ai->messages()) {
        if (msg.role == QLatin1String("proposal"))
            line = msg;
    }
    ASSERT_TRUE(line);
    row = std::make_unique<MessageRow>(*line, *ai, *m, BatchCard::Options { settings.get(), &clock, &timer });
    row->resize(380, 200);
    row->show();
    BatchCard* card = row->card();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->applyButton()->isEnabled());

    card->applyButton()->click();
    // The console is compared with the encoded value, not with the text "-20 dB".
    const OSC::Arg proposed1 = proposalOf(cardFader1)->arg;
    ASSERT_TRUE(waitFor([&] { return answered(cardFader1) && answered(cardFader2); }));
    pass(1.6);
    card->refresh();
    EXPECT_TRUE(card->statusText().startsWith(L10n::text("적용 확인")));
    EXPECT_TRUE(AIAssistant::same(sim->appValue(cardFader1), proposed1, 0.003f));
    // The same tolerance must tell the new value from the old one, or the check above would also
    // pass on a fader that never moved.
    EXPECT_FALSE(AIAssistant::same(sim->appValue(cardFader1), before1, 0.003f));

    HoldButton* restore = card->restoreHold();
    ASSERT_TRUE(restore->isVisibleTo(card));
    const QPointF centre = QRectF(restore->rect()).center();
    ControlEvents::press(restore, centre);
    // The hold runs out between 1.1 and 1.2 seconds: at 1.1 nothing has started, and after 0.1
    // more the restore is being sent.
    timer.advance(1.1);
    EXPECT_EQ(proposalOf(cardFader1)->undo, AIUndoState::none) << "not held long enough yet";
    timer.advance(0.1);
    ControlEvents::release(restore, centre);
    EXPECT_EQ(proposalOf(cardFader1)->undo, AIUndoState::sending);
    ASSERT_TRUE(waitFor([&] { return answered(cardFader1) && answered(cardFader2); }));
    pass(1.6);
    card->refresh();
    EXPECT_EQ(card->statusText().toStdString(), L10n::text("복원 확인").toStdString());
    EXPECT_TRUE(AIAssistant::same(sim->appValue(cardFader1), before1, 0.003f));
    EXPECT_TRUE(AIAssistant::same(sim->appValue(cardFader2), before2, 0.003f));
    EXPECT_FALSE(restore->isVisibleTo(card));
}
