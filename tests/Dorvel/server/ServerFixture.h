#pragma once

#include "assistant/ModelAttachment.h"
#include "Dorvel/model/ModelFixture.h"
#include "assistant/AIAssistant.h"
#include "server/ControlServer.h"
#include "server/ControlWire.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A control server (not listening) over a model on a driven clock and a
// fake link, with a real assistant on the same clock.
class ServerFixture : public ModelFixture {
protected:
    void SetUp() override { rebuild(QStringLiteral("XR18")); }

    void rebuild(const QString& model)
    {
        server.reset();
        ai.reset();
        build(model);
        AIAssistant::Options o;
        o.clock = &clock;
        o.timers = false;
        ai = std::make_unique<AIAssistant>(std::move(o));
        ModelAttachment::attach(*m, ai.get(), nullptr);
        server = std::make_unique<ControlServer>(m.get(), ai.get(), false);
    }

    // One request line as the server's wire takes it: judged without the
    // model, then answered by the server when it is a request.
    QJsonObject handle(const QByteArray& line)
    {
        ControlWire::Verdict verdict = ControlWire::inspect(line, server->token().toUtf8());
        if (verdict.kind == ControlWire::Verdict::Kind::request)
            return server->respond(verdict.object);
        return verdict.object;
    }
    // One request through the whole envelope: token added, line encoded.
    QJsonObject call(QJsonObject request)
    {
        request.insert(QStringLiteral("token"), server->token());
        return handle(QJsonDocument(request).toJson(QJsonDocument::Compact));
    }
    QJsonObject op(const QString& name, QJsonObject args = {})
    {
        args.insert(QStringLiteral("op"), name);
        return call(args);
    }

    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<ControlServer> server;
};
