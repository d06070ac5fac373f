// The assistant with a fake engine against the real model on the simulated
// console, both families: requests queue, start, get answered and recorded;
// the session memory sees the AI's reads and changes made on the console;
// the preflight's fresh read completes against the console's replies.
#include "assistant/ModelAttachment.h"
#include "FakeEngine.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "assistant/AIAssistant.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "ParamNames.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {


const QString fader = QStringLiteral("/ch/01/mix/fader");

class AssistantSimTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QString::fromUtf8(GetParam())));

        settings = std::make_unique<QSettings>(dir.filePath("defaults.ini"), QSettings::IniFormat);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { nullptr, true, settings.get(), engines.factory() });
        ModelAttachment::attach(*m, ai.get(), nullptr);
    }
    void TearDown() override
    {
        ai.reset();
        m.reset();
        sim.reset();
    }

    FakeEngine& engine() { return static_cast<FakeEngine&>(ai->currentEngine()); }
    // Repeats the proposal as the tool bridge does until the answer is final.
    std::optional<QJsonObject> propose(const QString& path)
    {
        const QJsonArray changes { QJsonObject { { "path", path }, { "value", "-5 dB" } } };
        std::optional<QJsonObject> reply = ai->contextMemory().preflight(changes, std::nullopt, *m, m->now());
        EXPECT_TRUE(reply && reply->value("reading").toBool()); // the first call always asks the console
        const bool final = waitFor([&] {
            reply = ai->contextMemory().preflight(changes, std::nullopt, *m, m->now());
            return !reply || !reply->value("reading").toBool();
        });
        EXPECT_TRUE(final);
        return reply;
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeEngines engines;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<AIAssistant> ai;
};

TEST_P(AssistantSimTest, ARequestIsQueuedStartedAnsweredAndRecorded)
{
    ASSERT_TRUE(m->known(fader));
    ASSERT_TRUE(ai->send("첫 요청"));
    ASSERT_TRUE(ai->send("둘째 요청"));
    ASSERT_EQ(engine().prompts.size(), 1u);
    EXPECT_EQ(ai->queuedRequests().size(), 1u);
    EXPECT_TRUE(engine().prompts[0].startsWith(*ai->screenContext() + "\n[Dorvel event session "));
    EXPECT_TRUE(engine().prompts[0].endsWith("\n첫 요청"));
    const std::optional<QUuid> firstTurn = ai->contextMemory().turn();
    ASSERT_TRUE(firstTurn);

    // The AI reads the strip, then proposes on what it read: the fresh read
    // comes back from the console unchanged, so the proposal may go ahead.
    ai->contextMemory().rememberRead({ fader }, *m);
    EXPECT_FALSE(propose(fader));

    engine().answer("첫 답");
    ASSERT_TRUE(waitFor([&] { return engine().prompts.size() == 2; }));
    EXPECT_TRUE(ai->queuedRequests().empty());
    EXPECT_NE(ai->contextMemory().turn(), firstTurn);
    engine().answer("둘째 답");
    ASSERT_TRUE(waitFor([&] { return !ai->running(); }));

    QStringList transcript;
    for (const AIMessage& line : ai->messages())
        transcript << line.role + ": " + line.text;
    EXPECT_EQ(transcript, (QStringList { "user: 첫 요청", "assistant: 첫 답", "user: 둘째 요청", "assistant: 둘째 답" }));
}

TEST_P(AssistantSimTest, ChangesOnTheConsoleReachTheMemoryAndStopStaleProposals)
{
    ASSERT_TRUE(ai->send("EQ 봐줘"));
    ai->contextMemory().rememberRead({ fader }, *m);
    const OSC::Arg before = *m->box(fader).peek();

    // Someone moves the fader on the console itself.
    const OSC::Arg moved = OSC::Arg::f(before.asFloat().value_or(0) > 0.5f ? 0.25f : 0.75f);
    sim->load({ { fader, moved } });
    m->link()->ask({ fader });
    ASSERT_TRUE(waitFor([&] { return m->box(fader).peek() == moved; }));

    const std::optional<QJsonObject> reply = propose(fader);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->value("refreshRequired").toBool());
    EXPECT_TRUE(reply->value("currentValues").toObject().contains(fader));

    ai->contextMemory().reconcile(*m, ai->pending());
    const QString summary = ai->contextMemory().summary();
    EXPECT_TRUE(summary.contains("PROPOSAL BLOCKED: current mixer values changed since the AI read them."));
    EXPECT_TRUE(summary.contains("CURRENT VALUE CHANGED OUTSIDE THIS AI ACTION: " + fader + " "));
}

INSTANTIATE_TEST_SUITE_P(Families, AssistantSimTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
