#pragma once

#include "assistant/ModelAttachment.h"
#include "Dorvel/model/ModelFixture.h"
#include "FakeEngine.h"

#include "assistant/AIAssistant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <string>

// JSON as compact text: comparisons that fail show what the assistant said.
inline std::string json(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString();
}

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
        ModelAttachment::attach(*m, ai.get(), nullptr);
    }

    // Runs the delayed work that is due now (the queue check has no delay).
    void settle() { ai->runDue(); }
    // Lets time pass on the shared clock and runs what came due, the
    // model's follow-ups first (they are the console side of a change).
    void after(double seconds)
    {
        advance(seconds);
        m->runFollowUps();
        ai->runDue();
    }

    static QJsonObject change(const QString& path, const QJsonValue& value)
    {
        return QJsonObject { { QStringLiteral("path"), path }, { QStringLiteral("value"), value } };
    }
    QJsonArray propose(const QJsonArray& changes, const std::optional<QJsonObject>& scene = std::nullopt)
    {
        return ai->propose(changes, QStringLiteral("이유"), scene);
    }
    // The newest proposal of an address.
    std::optional<AIProposal> proposalOf(const QString& path) const
    {
        std::optional<AIProposal> found;
        for (const AIProposal& p : ai->pending()) {
            if (p.path == path)
                found = p;
        }
        return found;
    }
    // The last value the model handed to the link for an address.
    std::optional<OSC::Arg> lastSet(const QString& path) const
    {
        std::optional<OSC::Arg> value;
        for (const auto& [address, arg] : log.sets) {
            if (address == path)
                value = arg;
        }
        return value;
    }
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
