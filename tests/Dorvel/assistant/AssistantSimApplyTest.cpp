// A scripted AI session against the real model on the simulated console,
// both families: the AI reads, proposes (with a scene save), the user
// applies, the console confirms, someone changes a value on the console,
// the user restores. The assistant's delayed passes run on a driven clock;
// only the console's replies take real (short) time.
#include "assistant/ModelAttachment.h"
#include "FakeEngine.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "assistant/AIAssistant.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"
#include "ParamNames.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {


const QString fader1 = QStringLiteral("/ch/01/mix/fader");
const QString fader2 = QStringLiteral("/ch/02/mix/fader");
const QString phantom = QStringLiteral("/headamp/01/phantom");

QJsonObject change(const QString& path, const QJsonValue& value)
{
    return QJsonObject { { "path", path }, { "value", value } };
}

class AssistantSimApplyTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QString::fromUtf8(GetParam())));

        settings = std::make_unique<QSettings>(dir.filePath("defaults.ini"), QSettings::IniFormat);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), engines.factory() });
        ModelAttachment::attach(*m, ai.get(), nullptr);
    }
    void TearDown() override
    {
        ai.reset();
        m.reset();
        sim.reset();
    }

    // The assistant's delayed work after `seconds` on its clock.
    void pass(double seconds)
    {
        clock.advance(seconds);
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
    // The console has answered the proposal's last write.
    bool answered(const QString& path) const
    {
        const std::optional<AIProposal> p = proposalOf(path);
        const ParamBox* cell = m->existingBox(path);
        return p && cell && cell->heardAt > p->wroteAt;
    }
    // Proposes as the tool bridge does: the preflight first, repeated while
    // the console is read again.
    QJsonArray propose(const QJsonArray& changes, const std::optional<QJsonObject>& scene = std::nullopt)
    {
        std::optional<QJsonObject> gate;
        EXPECT_TRUE(waitFor([&] {
            gate = ai->contextMemory().preflight(changes, scene, *m, m->now());
            return !gate || !gate->value("reading").toBool();
        }));
        EXPECT_FALSE(gate) << (gate ? gate->value("error").toString().toStdString() : std::string());
        return ai->propose(changes, QStringLiteral("보컬을 조금 낮춤"), scene);
    }
    QString status(const QJsonArray& results, int i) const { return results[i].toObject()["status"].toString(); }

    ManualClock clock { 5000.0 };
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeEngines engines;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<AIAssistant> ai;
};

TEST_P(AssistantSimApplyTest, ProposeApplyVerifyOutsideChangeAndUndo)
{
    ASSERT_TRUE(m->known(fader1) && m->known(fader2));
    const OSC::Arg before1 = *m->box(fader1).peek();
    m->refreshSnapshots();
    const QString sceneName = QStringLiteral("/-snap/09/name");
    ASSERT_TRUE(waitFor([&] { return m->known(sceneName); }));

    // The AI reads two strips and proposes lower faders, with a scene save
    // of the mix as it stands.
    ASSERT_TRUE(ai->send("보컬 좀 낮춰줘"));
    ai->contextMemory().rememberRead({ fader1, fader2 }, *m);
    // The AI names a scene by the console's own number: the X32's desk
    // counts from 0, so its scene 8 is the model's slot 9.
    const int number = m->profile().isX32() ? 8 : 9;
    const QJsonObject save { { "slot", number }, { "name", "Before AI" }, { "overwrite", true } };
    const QJsonArray results = propose({ change(fader1, "-20 dB"), change(fader2, "-25 dB") }, save);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(status(results, 0), "pending (사용자 적용 대기. 다른 값보다 먼저 저장)");
    EXPECT_EQ(status(results, 1), "pending (사용자 적용 대기)");
    EXPECT_EQ(status(results, 2), "pending (사용자 적용 대기)");
    EXPECT_EQ(ai->pending().size(), 3u);

    // The user holds the apply button.
    ai->applyBatch(1);
    for (const AIProposal& p : ai->pending())
        EXPECT_TRUE(p.applied) << p.path.toStdString();
    ASSERT_TRUE(waitFor([&] { return answered(fader1) && answered(fader2) && answered(sceneName); }));
    pass(1.6);
    for (const AIProposal& p : ai->pending())
        EXPECT_EQ(p.check, AICheck::ok) << p.path.toStdString();
    EXPECT_TRUE(ai->verifyingBatches().isEmpty());
    EXPECT_EQ(sim->sceneName(9), "Before AI");
    EXPECT_FALSE(ai->lastError());

    // Someone pulls fader 2 on the console itself.
    const OSC::Arg moved = OSC::Arg::f(0.1f);
    sim->load({ { fader2, moved } });
    m->link()->ask({ fader2 });
    ASSERT_TRUE(waitFor([&] { return m->box(fader2).peek() == moved; }));
    ai->contextMemory().reconcile(*m, ai->pending());
    EXPECT_TRUE(ai->contextMemory().summary().contains("CURRENT VALUE CHANGED OUTSIDE THIS AI ACTION: " + fader2));
    EXPECT_FALSE(ai->contextMemory().summary().contains("CURRENT VALUE CHANGED OUTSIDE THIS AI ACTION: " + fader1));

    // The user restores the batch: fader 1 goes back, fader 2 stays where
    // the console put it, the scene save cannot be taken back.
    ai->undoBatch(1);
    EXPECT_EQ(proposalOf(fader1)->undo, AIUndoState::sending);
    EXPECT_EQ(proposalOf(fader2)->undoBlock, "적용 후 값 변경. 복원 제외");
    EXPECT_EQ(proposalOf(sceneName)->undoBlock, AIAssistant::sceneNoUndo());
    EXPECT_EQ(ai->lastError(), "적용 후 값 변경 · 연결 · 씬 변경으로 복원 제외 1개");
    ASSERT_TRUE(waitFor([&] { return answered(fader1); }));
    pass(1.6);
    EXPECT_EQ(proposalOf(fader1)->undo, AIUndoState::done);
    EXPECT_TRUE(AIAssistant::same(sim->appValue(fader1), before1, 0.003f));
    EXPECT_EQ(sim->appValue(fader2), moved);
    EXPECT_FALSE(ai->isApplying());
    EXPECT_TRUE(ai->contextMemory().summary().contains("RESTORE CONFIRMED: " + fader1 + " restored to "));
}

TEST_P(AssistantSimApplyTest, AutoApplyDefersANewEffectsValuesAndLeavesPhantomPower)
{
    ai->setAutoApply(true);
    const QString type = QStringLiteral("/fx/1/type");
    const QString par = QStringLiteral("/fx/1/par/03");
    ASSERT_TRUE(m->known(type) && m->known(phantom));
    if (m->box(type).peek() != OSC::Arg::i(0)) {
        sim->load({ { type, OSC::Arg::i(0) } });
        m->link()->ask({ type });
        ASSERT_TRUE(waitFor([&] { return m->box(type).peek() == OSC::Arg::i(0); }));
    }
    const int64_t next = 1; // the third value of this type runs from 2 to 100

    QJsonObject typeChange = change(type, qint64(next));
    typeChange["user_asked"] = true;
    const QJsonArray results = propose({ change(par, 50), typeChange, change(phantom, "on") });
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(status(results, 0), "pending (FX 종류가 바뀐 뒤 들어감)");
    EXPECT_EQ(status(results, 1), "applied");
    EXPECT_EQ(status(results, 2), "pending (사용자 적용 대기)");
    EXPECT_EQ(results[2].toObject()["why"].toString(), AIAssistant::phantomNeedsUser());
    EXPECT_NE(sim->appValue(phantom), OSC::Arg::i(1));

    // Deferral passes every 0.4 s until the console has sent the new type's
    // values; then the value goes in and the batch is verified.
    for (int n = 0; n < 15 && !ai->deferring().isEmpty(); ++n) {
        waitFor([&] { return m->existingBox(par) && m->existingBox(par)->peek(); });
        pass(0.4);
    }
    ASSERT_TRUE(proposalOf(par));
    EXPECT_TRUE(proposalOf(par)->applied);
    EXPECT_EQ(sim->appValue(type), OSC::Arg::i(int32_t(next)));
    ASSERT_TRUE(waitFor([&] { return answered(par) && answered(type); }));
    pass(1.6);
    EXPECT_EQ(proposalOf(par)->check, AICheck::ok);
    EXPECT_EQ(proposalOf(type)->check, AICheck::ok);
    EXPECT_FALSE(ai->lastError());

    // Phantom power only with the user's hand.
    ai->applyBatch(1);
    ASSERT_TRUE(waitFor([&] { return sim->appValue(phantom) == OSC::Arg::i(1); }));
}

INSTANTIATE_TEST_SUITE_P(Families, AssistantSimApplyTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
