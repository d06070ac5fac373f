#pragma once

#include "Dorvel/model/ModelFixture.h"
#include "FakeEngine.h"

#include "assistant/AIAssistant.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// The mixer model of ModelFixture (a connected XR18 over a fake link on a
// driven clock) with an assistant attached: fake engines, user defaults in a
// temporary folder, delayed work run by the test (`settle`).
class AssistantFixture : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        makeAssistant();
    }

    void makeAssistant()
    {
        ai.reset();
        engines = std::make_unique<FakeEngines>();
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), engines->factory() });
        m->attach(ai.get(), nullptr);
    }

    // Runs the delayed work that is due now (the queue check has no delay).
    void settle() { ai->runDue(); }
    FakeEngine& engine() { return static_cast<FakeEngine&>(ai->currentEngine()); }

    QStringList roles() const
    {
        QStringList out;
        for (const AIMessage& line : ai->messages())
            out << line.role;
        return out;
    }
    QStringList texts(const QString& role) const
    {
        QStringList out;
        for (const AIMessage& line : ai->messages()) {
            if (line.role == role)
                out << line.text;
        }
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<FakeEngines> engines;
    std::unique_ptr<AIAssistant> ai;
};
