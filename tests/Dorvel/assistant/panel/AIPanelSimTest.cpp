// The whole road through the AI panel on the simulated XR18: the engineer
// types a request and presses Return, the engine proposes 22 fader moves,
// the batch card in the conversation asks for a hold, a 1.2 s hold on the
// driven clock applies them and the console holds the new faders.
#include "Dorvel/assistant/FakeEngine.h"
#include "Dorvel/controls/ControlEvents.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIRequestInput.h"
#include "assistant/panel/MessageRow.h"
#include "controls/HoldButton.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs one request through the real assistant, panel and mixer model against a simulated console,
// with the engine alone faked. The test plays the engine's part itself: it reads the faders,
// proposes changes and ends the turn. Time for the hold comes from a manual clock, while traffic
// with the console is waited for with waitFor. The console has to be synced before the assistant
// is attached to the model, and the panel is built last in the test body.
class AIPanelSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QStringLiteral("XR18")));
        settings = std::make_unique<QSettings>(dir.filePath("defaults.ini"), QSettings::IniFormat);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), engines.factory() });
        ModelAttachment::attach(*m, ai.get(), nullptr);
        ai->setProvider(AIProvider::claude);
        ai->setShowVenueSetup(false);
    }
    void TearDown() override
    {
        // Taken down from the user's end to the console: the panel was built over the assistant
        // and the model, and the model is synced with the simulator.
        panel.reset();
        ai.reset();
        m.reset();
        sim.reset();
    }

    // Declared first and so destroyed last: the timer, the assistant and the cards are given this
    // clock's address.
    ManualClock clock { 5000.0 };
    ManualTaskTimer timer { clock };
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeEngines engines;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<AIPanel> panel;
};

} // namespace

TEST_F(AIPanelSimTest, TypedRequestToHeldFadersOnTheConsole)
{
    AIPanel::Options options;
    // The cards get the manual clock and timer, so the hold below advances only when the test
    // says.
    options.cards = { settings.get(), &clock, &timer };
    panel = std::make_unique<AIPanel>(*ai, *m, options);
    panel->resize(AIPanel::panelWidth, 800);
    panel->show();
    ASSERT_TRUE(panel->input()->isVisibleTo(panel.get()));

    panel->setText(QStringLiteral("모든 채널과 버스를 -20 dB 로"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(panel->input()->field(), &enter);
    // The assistant makes its engine through this factory, so the fake is looked up here after the
    // request was sent.
    FakeEngine* engine = engines.made[AIProvider::claude];
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->prompts.size(), 1u);
    EXPECT_TRUE(engine->prompts[0].contains(QStringLiteral("모든 채널과 버스를 -20 dB 로")));
    EXPECT_TRUE(panel->text().isEmpty());

    // The engine's side: it reads the faders, proposes, and ends its turn.
    QStringList paths;
    // Channels are padded to two digits (/ch/01/mix/fader), buses are not (/bus/1/mix/fader); 16
    // and 6 make the 22 paths.
    for (int ch = 1; ch <= 16; ++ch)
        paths << QStringLiteral("/ch/%1/mix/fader").arg(ch, 2, 10, QLatin1Char('0'));
    for (int bus = 1; bus <= 6; ++bus)
        paths << QStringLiteral("/bus/%1/mix/fader").arg(bus);
    ASSERT_EQ(paths.size(), 22);
    QJsonArray changes;
    for (const QString& path : paths) {
        ASSERT_TRUE(m->known(path)) << path.toStdString();
        changes.append(QJsonObject { { "path", path }, { "value", "-20 dB" } });
    }
    ai->contextMemory().rememberRead(paths, *m);
    // preflight answers with "reading" while fader values are still on their way; proposing before
    // that ends would not get the card this test needs.
    ASSERT_TRUE(waitFor([&] {
        const std::optional<QJsonObject> gate = ai->contextMemory().preflight(changes, std::nullopt, *m, m->now());
        return !gate || !gate->value("reading").toBool();
    }));
    ai->propose(changes, QStringLiteral("전체를 조금 낮춤"), std::nullopt);
    engine->answer(QStringLiteral("22개 페이더를 제안했습니다."));
    QApplication::processEvents();
    panel->chat()->refresh();

    BatchCard* card = nullptr;
    for (MessageRow* row : panel->chat()->rows()) {
        if (row->card())
            card = row->card();
    }
    ASSERT_TRUE(card) << "the proposal shows as a card in the conversation";
    card->refresh();
    HoldButton* hold = card->applyHold();
    ASSERT_TRUE(hold->isVisibleTo(card)) << "22 changes ask for a hold";
    ASSERT_TRUE(hold->isEnabled());

    const QPointF centre = QRectF(hold->rect()).center();
    ControlEvents::press(hold, centre);
    // 1.1 s is short of the 1.2 s hold; the 0.1 s below completes it while the button is still
    // pressed.
    timer.advance(1.1);
    EXPECT_FALSE(ai->pending().front().applied) << "not held long enough yet";
    timer.advance(0.1);
    ControlEvents::release(hold, centre);

    // The writes reach the simulator some time after the hold, hence the wait. The size check
    // keeps an empty list from passing, and 0.003 allows for rounding of the fader value.
    ASSERT_TRUE(waitFor([&] {
        for (const AIProposal& p : ai->pending()) {
            if (!p.applied || !AIAssistant::same(sim->appValue(p.path), p.arg, 0.003f))
                return false;
        }
        return ai->pending().size() == 22;
    })) << "the console holds the 22 new faders";
}
