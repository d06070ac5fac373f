/*
 * Builds the setting for top bar tests: a MixerModel on a hand-driven clock, with its timers off
 * and a recording port as its link. SetUp makes the model first and then the AppEnvironment from
 * it; a test then plays link states through report() or connectDesk(), and session changes through
 * ScriptedOffline::set(). ScriptedOffline answers from plain fields and notes what it was asked,
 * so a test can steer it and check it. TearDown drops the environment before the model it was
 * built from.
 */
#pragma once

#include "ScopedEnv.h"
#include "Dorvel/assistant/FakeEngine.h"
#include "Dorvel/model/RecordingLinkPort.h"

#include "feedback/FeedbackCore.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "environment/AppHooks.h"
#include "environment/AssistantHandle.h"
#include "environment/OfflineControl.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>

// An offline session a test drives: its state, its answers, and what was
// asked of it.
class ScriptedOffline : public OfflineControl {
    Q_OBJECT
public:
    uint16_t sessionPort = 0;
    bool isDemo = false;
    QString title;
    std::optional<QString> file;
    int changes = 0;
    bool agree = true;
    // What the connection views asked.
    int counted = 0;
    int asked = 0;
    int detached = 0;
    QStringList demos;

    uint16_t port() const override { return sessionPort; }
    bool demo() const override { return isDemo; }
    QString fileName() const override { return title; }
    std::optional<QString> url() const override { return file; }
    int changedCount(MixerModel&) override
    {
        ++counted;
        return changes;
    }
    bool confirmDiscard(MixerModel&) override
    {
        ++asked;
        return agree;
    }
    void detach(MixerModel&) override
    {
        // Goes through set(), so a detach also emits changed(). `file` and `changes` keep their
        // values.
        ++detached;
        set(0, false, QString());
    }
    // A call without a model adds a null string, so the list grows by one either way. The session
    // itself stays as it was.
    void startDemo(MixerModel&, const std::optional<QString>& model) override { demos << model.value_or(QString()); }

    void set(uint16_t port, bool demo, const QString& name)
    {
        // The three fields are written before the signal, so a slot that reads port(), demo() or
        // fileName() sees the new session whole.
        sessionPort = port;
        isDemo = demo;
        title = name;
        emit changed();
    }
};


// A model over a recording link, not yet connected, with the feedback
// controller, the assistant and an offline session a test drives: the
// environment a top bar is made in.
class TopBarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::make_unique<RecordingLinkPort>(&record);
        o.timers = false;
        m = std::make_unique<MixerModel>(std::move(o));
        // The port moved into the model with the options, so it is fetched back here. The model
        // owns it: `link` must not be used once `m` is reset.
        link = static_cast<RecordingLinkPort*>(m->link());
        env = std::make_unique<AppEnvironment>(AppEnvironment { *m, feedback, handle, offline, hooks });
    }
    void TearDown() override
    {
        env.reset();
        m.reset();
    }

    // The link reports a console of `model` named "Desk".
    MixerInfo desk(const QString& model = QStringLiteral("XR18")) const
    {
        return MixerInfo { QStringLiteral("192.168.1.20"), 10024, QStringLiteral("Desk"), model, QStringLiteral("1.17") };
    }
    void report(MixerModel::Status status, const std::optional<MixerInfo>& info = std::nullopt)
    {
        m->handleStatus(status, info);
    }
    void connectDesk(const QString& model = QStringLiteral("XR18"))
    {
        report(MixerModel::Status::connecting);
        report(MixerModel::Status::syncing, desk(model));
        report(MixerModel::Status::connected, desk(model));
    }

    // The model is given a pointer to `clock` and the link one to `record`. Both are declared
    // before `m`, so they are destroyed after it.
    ManualClock clock { 1000.0 };
    RecordingLinkPort::Record record;
    RecordingLinkPort* link = nullptr;
    std::unique_ptr<MixerModel> m;
    FeedbackCore feedback;
    FakeEngines engines;
    AIAssistant assistant { AIAssistant::Options { nullptr, false, nullptr, engines.factory() } };
    AssistantHandle handle { &assistant };
    ScriptedOffline offline;
    AppHooks hooks;
    std::unique_ptr<AppEnvironment> env;
};
