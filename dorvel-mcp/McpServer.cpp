#include "McpServer.h"

#include "LineReader.h"
#include "RequestId.h"

#include "control/AITools.h"
#include "runtime/FileReplace.h"

#include <QJsonDocument>

#include <cerrno>
#include <unistd.h>

namespace {

// The protocol versions this server speaks, oldest first: the tools it offers
// and the replies it gives are the same in all of them.
const char* const kProtocols[] = { "2024-11-05", "2025-03-26", "2025-06-18" };

// Scene names and an effect slot read while the console is being read:
// asked again every 0.4 s, at most 10 more times.
// A read under way is asked again for at most 0.8 s: an AI tool's call
// waits no longer than a second, and one still reading says so.
constexpr int kReadRetries = 4;
constexpr std::chrono::microseconds kReadWait(200000);
// Proposals waiting for a fresh console read: every 0.2 s, at most 60 more times.
constexpr int kProposalRetries = 60;
constexpr std::chrono::microseconds kProposalWait(200000);

bool isTrue(const QJsonValue& v)
{
    return v.isBool() && v.toBool();
}

// The argument as the AI sent it, whatever its JSON type, or the default.
QJsonValue argument(const QJsonObject& arguments, const QString& key, const QJsonValue& fallback)
{
    return arguments.contains(key) ? arguments.value(key) : fallback;
}

// The client's version when this server speaks it, else the newest it speaks.
QString protocolFor(const QJsonValue& asked)
{
    for (const char* known : kProtocols) {
        if (asked.isString() && asked.toString() == QLatin1String(known))
            return asked.toString();
    }
    return QLatin1String(std::end(kProtocols)[-1]);
}

// Names the bound, so whoever sent the line knows what would have gone.
QByteArray tooLongMessage()
{
    return "request line too long: a line holds at most " + QByteArray::number(LineReader::kDefaultMaxLine) + " bytes";
}

QByteArray errorLine(const RequestId& id, int code, const char* message)
{
    const QJsonObject reply { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                              { QStringLiteral("error"),
                                QJsonObject { { QStringLiteral("code"), code },
                                              { QStringLiteral("message"), QLatin1String(message) } } } };
    return id.line(reply);
}

} // namespace

McpServer::McpServer(CallApp callApp, Sleep sleep) : callApp_(std::move(callApp)), sleep_(std::move(sleep)) {}

int McpServer::run(int inFd, int outFd)
{
    LineReader reader(inFd);
    while (const std::optional<LineReader::Line> line = reader.next()) {
        // The client waits for an answer with its id: when the kept head of
        // an overlong line names one, the error carries it.
        const std::optional<QByteArray> reply =
            line->tooLong ? std::optional(errorLine(RequestId::scan(line->text).value_or(RequestId()), -32600,
                                                    tooLongMessage().constData()))
                          : handle(line->text);
        // A closed output means the AI tool is gone; nobody is left to answer.
        if (reply && !FileReplace::writeAll(outFd, *reply))
            return 1;
    }
    return 0;
}

std::optional<QByteArray> McpServer::handle(const QByteArray& line)
{
    // Blank lines between messages are not messages.
    if (line.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError) {
        // The JSON reader takes only objects and arrays at the top; a lone
        // number or text is still JSON, just not a request.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + line + "]", &error);
        const bool scalar = error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
        return scalar ? errorLine(RequestId(), -32600, "invalid request") : errorLine(RequestId(), -32700, "parse error");
    }
    if (!doc.isObject())
        return errorLine(RequestId(), -32600, "invalid request");
    const QJsonObject message = doc.object();
    const QJsonValue methodValue = message.value(QStringLiteral("method"));
    // A client's answer to a request of ours: this server sends none, and a
    // response is never answered.
    if (!message.contains(QStringLiteral("method"))
        && (message.contains(QStringLiteral("result")) || message.contains(QStringLiteral("error"))))
        return std::nullopt;
    // Notifications are never carried out, whatever they name.
    if (!message.contains(QStringLiteral("id")))
        return std::nullopt;

    const QJsonValue idValue = message.value(QStringLiteral("id"));
    // An id is a text or a number (null tolerated); anything else cannot be
    // echoed as the client's key, so the request is refused without it.
    if (idValue.isObject() || idValue.isArray() || idValue.isBool())
        return errorLine(RequestId(), -32600, "invalid request");
    // A number goes back in the client's own digits, not as a double.
    const std::optional<RequestId> written = RequestId::scan(line);
    const RequestId id = written && written->value() == idValue ? *written : RequestId(idValue);
    if (!methodValue.isString())
        return errorLine(id, -32600, "invalid request");
    const QString method = methodValue.toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();

    QJsonObject reply { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") } };
    if (method == QLatin1String("initialize")) {
        reply.insert(QStringLiteral("result"),
                     QJsonObject {
                         { QStringLiteral("protocolVersion"), protocolFor(params.value(QStringLiteral("protocolVersion"))) },
                         { QStringLiteral("capabilities"), QJsonObject { { QStringLiteral("tools"), QJsonObject() } } },
                         { QStringLiteral("serverInfo"),
                           QJsonObject { { QStringLiteral("name"), QStringLiteral("dorvel") },
                                         { QStringLiteral("version"), QStringLiteral("0.1") } } },
                     });
    } else if (method == QLatin1String("tools/list")) {
        reply.insert(QStringLiteral("result"), QJsonObject { { QStringLiteral("tools"), tools() } });
    } else if (method == QLatin1String("tools/call")) {
        const QJsonValue name = params.value(QStringLiteral("name"));
        const ToolResult result = toolCall(name.isString() ? name.toString() : QString(),
                                           params.value(QStringLiteral("arguments")).toObject());
        const QJsonObject content { { QStringLiteral("type"), QStringLiteral("text") },
                                    { QStringLiteral("text"), result.text } };
        reply.insert(QStringLiteral("result"),
                     QJsonObject { { QStringLiteral("content"), QJsonArray { content } },
                                   { QStringLiteral("isError"), result.isError } });
    } else if (method == QLatin1String("ping")) {
        reply.insert(QStringLiteral("result"), QJsonObject());
    } else {
        reply.insert(QStringLiteral("error"),
                     QJsonObject { { QStringLiteral("code"), -32601 },
                                   { QStringLiteral("message"), QStringLiteral("method not found") } });
    }

    QByteArray bytes = id.line(reply);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QJsonArray McpServer::tools()
{
    const QJsonObject reply = callApp_(QJsonObject { { QStringLiteral("op"), QStringLiteral("status") } });
    const QJsonValue status = reply.value(QStringLiteral("status"));
    return AITools::list(AITools::family(status.isObject() ? std::optional(status.toObject()) : std::nullopt));
}

McpServer::ToolResult McpServer::toolCall(const QString& name, const QJsonObject& arguments)
{
    const auto op = [](const char* op) { return QJsonObject { { QStringLiteral("op"), QLatin1String(op) } }; };
    const QString strip = QStringLiteral("strip");

    QJsonObject reply;
    if (name == QLatin1String("mixer_status")) {
        reply = callApp_(op("status"));
    } else if (name == QLatin1String("mixer_overview")) {
        reply = callApp_(op("overview"));
    } else if (name == QLatin1String("strip_detail")) {
        QJsonObject request = op("strip");
        request.insert(strip, argument(arguments, strip, QString()));
        reply = callApp_(request);
    } else if (name == QLatin1String("fx_detail")) {
        QJsonObject request = op("fx");
        request.insert(QStringLiteral("slot"), argument(arguments, QStringLiteral("slot"), 0));
        reply = callWhileReading(request, QStringLiteral("fx"));
    } else if (name == QLatin1String("meters")) {
        reply = callApp_(op("meters"));
    } else if (name == QLatin1String("signal_check")) {
        QJsonObject request = op("signal");
        request.insert(strip, argument(arguments, strip, QString()));
        reply = callApp_(request);
    } else if (name == QLatin1String("fx_catalog")) {
        QJsonObject request = op("fxcat");
        request.insert(QStringLiteral("types"), argument(arguments, QStringLiteral("types"), QJsonArray()));
        reply = callApp_(request);
    } else if (name == QLatin1String("scene_list")) {
        reply = callWhileReading(op("scenes"), QStringLiteral("scenes"));
    } else if (name == QLatin1String("propose_changes")) {
        QJsonObject request = op("propose");
        request.insert(QStringLiteral("changes"), argument(arguments, QStringLiteral("changes"), QJsonArray()));
        request.insert(QStringLiteral("reason"), argument(arguments, QStringLiteral("reason"), QString()));
        if (arguments.contains(QStringLiteral("scene_save")))
            request.insert(QStringLiteral("scene_save"), arguments.value(QStringLiteral("scene_save")));
        reply = callProposal(request);
    } else {
        return { QStringLiteral("모르는 도구 ") + name, true };
    }

    // Compact (keys sorted all the same): indenting doubles what the AI
    // tool must pass on, and the tightest tools cut long results.
    const QString text = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    return { text, !isTrue(reply.value(QStringLiteral("ok"))) };
}

QJsonObject McpServer::callWhileReading(const QJsonObject& request, const QString& part)
{
    QJsonObject reply = callApp_(request);
    for (int i = 0; i < kReadRetries; ++i) {
        const QJsonValue answer = reply.value(part);
        if (!answer.isObject() || !isTrue(answer.toObject().value(QStringLiteral("reading"))))
            break;
        sleep_(kReadWait);
        reply = callApp_(request);
    }
    // After the last re-ask the reply stands, reading or not.
    return reply;
}

QJsonObject McpServer::callProposal(QJsonObject request)
{
    QJsonObject reply = callApp_(request);
    const QJsonValue requestID = reply.value(QStringLiteral("requestID"));
    if (requestID.isString())
        request.insert(QStringLiteral("requestID"), requestID);
    for (int i = 0; i < kProposalRetries; ++i) {
        if (!isTrue(reply.value(QStringLiteral("reading"))))
            break;
        sleep_(kProposalWait);
        reply = callApp_(request);
    }
    if (isTrue(reply.value(QStringLiteral("reading"))))
        return QJsonObject { { QStringLiteral("ok"), false },
                             { QStringLiteral("error"),
                               QStringLiteral("Mixer verification did not finish. No changes were sent.") } };
    return reply;
}
