/*
 * Accepts HTTP connections on a loopback port and answers each complete request with a fixed reply
 * in the wire format its path calls for. Bytes gather per socket in `read` until a whole request
 * is there; the request is then logged and handed to `answer`, which branches on path and mode. No
 * conversation state is kept between requests: the next move is worked out from the tool results
 * the client sends back in its own history. The log is shared state, since its size numbers the
 * ids in the replies, so a request has to be logged before its answer is built. Everything runs
 * from socket signals, so nothing is answered unless the event loop of the owning thread turns.
 */
#pragma once

// A stand-in for the AI services the real tools talk to, on 127.0.0.1
// (port 0): Anthropic's Messages API (POST …/v1/messages, streamed or not)
// for Claude Code, OpenAI's Responses API (POST …/responses, streamed) for
// Codex, and Google's generateContent (…:streamGenerateContent) for Gemini
// CLI. Each request is answered as `mode` says:
//   script  the model of a mixer turn: to a request whose tools hold
//           Dorvel's, it calls mixer_overview first, propose_changes once the
//           overview's result is back (one fader of the first channel to
//           -20 dB), then answers `finalText`; a request that offers only
//           the code tool of Codex's code mode ("exec", where MCP tools are
//           deferred) gets the same calls as scripts for it; to any other
//           request (a title, a quota check) it answers a short text
//   error   every request gets `errorStatus` with `errorBody`
//   hold    the answer's head and first event go out, then nothing: a model
//           that thinks until the tool is stopped
// Every request is kept in `log`. One request per connection (answered with
// "Connection: close"), as the tools take it.

#include "HttpRequest.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <optional>
#include <vector>

class StandInModelServer : public QObject {
public:
    // The mode matters only for a POST to a model path. Other requests, such as a listing of
    // models, are answered the same way in each mode.
    enum class Mode { script, error, hold };
    using Request = HttpRequest;

    // Read when a request is answered, so a test may change it between two requests of the same
    // run.
    Mode mode = Mode::script;
    int errorStatus = 500;
    // Sent as application/json whatever it holds; a test that wants a realistic failure supplies
    // the service's own error shape.
    QByteArray errorBody;
    // The text that closes a scripted turn, once two tool results have come back.
    QString finalText = QStringLiteral("Channel 1 a little lower, as asked.");
    // In order of arrival, including requests that were answered with 404 or an error.
    std::vector<Request> log;

    StandInModelServer()
    {
        // Port 0 lets the system pick a free port, so several servers can run at once. The result
        // is not kept here; listening() tells whether it worked.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop
            // until none is left.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                // The socket frees itself once the connection is gone, so a pointer kept to it
                // elsewhere must be able to notice that.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    bool listening() const { return server_.isListening(); }
    // Meaningful only while listening() holds; otherwise the port reads as 0.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    // Requests whose path holds `part`.
    int count(const QByteArray& part) const
    {
        // A case-sensitive substring match on the path, whatever the method and whatever the
        // answer was.
        int n = 0;
        for (const Request& r : log)
            n += r.path.contains(part) ? 1 : 0;
        return n;
    }

private:
    // Where a mixer turn stands: none when the request carries no tool of
    // Dorvel's, else how many of Dorvel's tool results came back since the
    // user's last text, and the names the tool gave Dorvel's two tools.
    struct Turn {
        // Picks the move: 0 calls the overview, 1 calls the proposal, 2 or more ends the turn with
        // text.
        int results = 0;
        // The full name as the client offered it, prefix included, because a call has to use
        // exactly that name to be recognised.
        QString overview;
        QString propose;
        bool code = false; // the tools are reached through a script
    };

    // Searches the whole tree under `value` for the two tools, so one routine serves both a flat
    // tool list and Gemini's names nested under functionDeclarations. Names are matched by their
    // ending, which lets a client put any prefix before them. The outputs stay as they were when
    // nothing matches, and a later match replaces an earlier one.
    static void names(const QJsonValue& value, QString& overview, QString& propose)
    {
        if (value.isArray()) {
            for (const QJsonValue& item : value.toArray())
                names(item, overview, propose);
            return;
        }
        if (!value.isObject())
            return;
        const QJsonObject object = value.toObject();
        const QString name = object.value(QStringLiteral("name")).toString();
        if (name.endsWith(QStringLiteral("mixer_overview")))
            overview = name;
        else if (name.endsWith(QStringLiteral("propose_changes")))
            propose = name;
        // Goes on into nested values even after a match, since a tool's declaration may itself sit
        // inside another named object.
        for (const QJsonValue& inner : object)
            if (inner.isArray() || inner.isObject())
                names(inner, overview, propose);
    }

    // Whether the request offers the code tool through which a tool in code
    // mode (Codex) reaches its MCP tools: a freeform "exec" whose script
    // calls them as `tools.mcp__<server>__<tool>(…)`.
    static bool codeTool(const QJsonValue& value)
    {
        if (value.isArray()) {
            for (const QJsonValue& item : value.toArray())
                if (codeTool(item))
                    return true;
            return false;
        }
        if (!value.isObject())
            return false;
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("custom"))
            && object.value(QStringLiteral("name")) == QJsonValue(QStringLiteral("exec")))
            return true;
        // Unlike names(), descends through arrays and the "tools" key alone. A missing key gives
        // an undefined value, which ends the recursion with false.
        return codeTool(object.value(QStringLiteral("tools")));
    }

    // Reads the turn's state from the request alone. Both tool names are needed; with one missing
    // there is no turn, and the caller gives a plain text answer.
    static std::optional<Turn> turnOf(const QJsonObject& request)
    {
        Turn turn;
        names(request.value(QStringLiteral("tools")), turn.overview, turn.propose);
        // Tools offered directly win; the code tool is looked for only when one of the names is
        // missing. The input items are searched too, so a code tool listed under an item's "tools"
        // counts as offered.
        if ((turn.overview.isEmpty() || turn.propose.isEmpty())
            && (codeTool(request.value(QStringLiteral("tools"))) || codeTool(request.value(QStringLiteral("input"))))) {
            // The request does not have to spell these names out, so they are fixed here in the
            // form a script uses to reach them. Both are set together, replacing a name that may
            // have been found alone.
            turn.overview = QStringLiteral("mcp__dorvel__mixer_overview");
            turn.propose = QStringLiteral("mcp__dorvel__propose_changes");
            turn.code = true;
        }
        if (turn.overview.isEmpty() || turn.propose.isEmpty())
            return std::nullopt;
        // Anthropic's messages: a user message with tool results, or the
        // Responses API's items: a function call's output.
        const QJsonArray items = request.contains(QStringLiteral("messages")) ? request.value(QStringLiteral("messages")).toArray()
                                                                              : request.value(QStringLiteral("input")).toArray();
        // The history is walked from oldest to newest, and the count that remains is that of the
        // latest user text. User text, output, output gives 0, 1, 2; a further user text brings it
        // back to 0, so the next request begins with the overview again.
        for (const QJsonValue& value : items) {
            const QJsonObject item = value.toObject();
            const QString type = item.value(QStringLiteral("type")).toString();
            // Matches both function_call_output and custom_tool_call_output, so direct calls and
            // scripts are counted alike. Each such item adds one, whichever tool it answers.
            if (type.endsWith(QStringLiteral("_output"))) {
                ++turn.results;
                continue;
            }
            // The model's own messages leave the count as it is.
            if (item.value(QStringLiteral("role")).toString() != QLatin1String("user"))
                continue;
            const QJsonValue content = item.value(QStringLiteral("content"));
            bool result = false;
            // Content may also be a plain string; toArray() then gives an empty array, `result`
            // stays false and the message counts as new user text.
            for (const QJsonValue& block : content.toArray())
                result = result || block.toObject().value(QStringLiteral("type")) == QJsonValue(QStringLiteral("tool_result"));
            // One user message adds one however many tool_result blocks it holds.
            turn.results = result ? turn.results + 1 : 0;
        }
        return turn;
    }

    // The arguments of the one change this model proposes, shared by all three services so that a
    // test can expect the same proposal from each. Compact JSON is also a valid JavaScript
    // expression, which lets step() paste it into a script.
    QByteArray proposal() const
    {
        const QJsonObject change { { QStringLiteral("path"), QStringLiteral("/ch/01/mix/fader") },
                                   { QStringLiteral("value"), QStringLiteral("-20 dB") } };
        const QJsonObject args { { QStringLiteral("changes"), QJsonArray { change } },
                                 { QStringLiteral("reason"), QStringLiteral("channel 1 a little lower") } };
        return QJsonDocument(args).toJson(QJsonDocument::Compact);
    }

    // What the model does now: a call of one of Dorvel's tools with its
    // arguments, or a text.
    struct Step {
        // Empty when the step is a text; the answer builders branch on that.
        QString tool;
        QByteArray arguments; // a script for the code tool
        QString text;
        // True when `arguments` holds a script rather than a JSON object, so it must be sent as
        // raw text.
        bool code;
    };
    // Chooses the next move for the Messages and Responses formats; gemini() makes the same choice
    // from its own history layout.
    Step step(const QJsonObject& request) const
    {
        const std::optional<Turn> turn = turnOf(request);
        if (!turn)
            return Step { {}, {}, QStringLiteral("OK"), false };
        // Not an exact 2, so that extra results in the same turn still end it instead of starting
        // another proposal.
        if (turn->results >= 2)
            return Step { {}, {}, finalText, false };
        const QString tool = turn->results == 0 ? turn->overview : turn->propose;
        const QByteArray arguments = turn->results == 0 ? QByteArray("{}") : proposal();
        if (!turn->code)
            return Step { tool, arguments, {}, false };
        // The Dorvel tool moves into the script and the call itself goes to "exec". With no
        // results yet the first line reads: const result = await
        // tools.mcp__dorvel__mixer_overview({}); and the second line hands the result back as
        // text, which returns as an output item and raises the count to 1.
        return Step { QStringLiteral("exec"),
                      "const result = await tools." + tool.toUtf8() + "(" + arguments + ");\ntext(JSON.stringify(result));\n",
                      {}, true };
    }

    // Frames one server-sent event. The blank line ends it, and compact JSON holds no raw line
    // breaks, so a single data line is enough.
    static QByteArray event(const QByteArray& name, const QJsonObject& data)
    {
        return "event: " + name + "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n";
    }

    // Anthropic's Messages API, as a stream of events or one message.
    QByteArray anthropic(const QJsonObject& request, bool* stream) const
    {
        // `stream` is set from the request (false when the field is absent) and tells the caller
        // which content type and closing to use for the returned body.
        const Step now = step(request);
        const QString model = request.value(QStringLiteral("model")).toString();
        *stream = request.value(QStringLiteral("stream")).toBool();
        const QJsonObject usage { { QStringLiteral("input_tokens"), 10 }, { QStringLiteral("output_tokens"), 5 } };
        // "tool_use" is what makes the client run the tool and come back with its result;
        // "end_turn" finishes the exchange.
        const QString stop = now.tool.isEmpty() ? QStringLiteral("end_turn") : QStringLiteral("tool_use");
        // The request is already in the log, so the first one gets toolu_1. A growing log keeps
        // ids distinct between requests, which the client needs to pair results with calls.
        const QString id = QStringLiteral("toolu_%1").arg(log.size());
        if (!*stream) {
            // A whole message carries the tool's input as a JSON object, so the argument bytes are
            // parsed back here; the stream below sends them as text.
            QJsonObject block = now.tool.isEmpty()
                ? QJsonObject { { QStringLiteral("type"), QStringLiteral("text") }, { QStringLiteral("text"), now.text } }
                : QJsonObject { { QStringLiteral("type"), QStringLiteral("tool_use") }, { QStringLiteral("id"), id },
                                { QStringLiteral("name"), now.tool },
                                { QStringLiteral("input"), QJsonDocument::fromJson(now.arguments).object() } };
            return QJsonDocument(QJsonObject { { QStringLiteral("id"), QStringLiteral("msg_%1").arg(log.size()) },
                                               { QStringLiteral("type"), QStringLiteral("message") },
                                               { QStringLiteral("role"), QStringLiteral("assistant") },
                                               { QStringLiteral("model"), model },
                                               { QStringLiteral("content"), QJsonArray { block } },
                                               { QStringLiteral("stop_reason"), stop },
                                               { QStringLiteral("stop_sequence"), QJsonValue::Null },
                                               { QStringLiteral("usage"), usage } })
                .toJson(QJsonDocument::Compact);
        }
        QByteArray out = anthropicStart(model);
        if (now.tool.isEmpty()) {
            out += event("content_block_start", { { "type", "content_block_start" }, { "index", 0 },
                                                  { "content_block", QJsonObject { { "type", "text" }, { "text", "" } } } });
            out += event("content_block_delta", { { "type", "content_block_delta" }, { "index", 0 },
                                                  { "delta", QJsonObject { { "type", "text_delta" }, { "text", now.text } } } });
        } else {
            // The block opens with an empty input, and the arguments follow as a JSON string in a
            // single delta. The client joins such pieces and parses them when the block stops.
            out += event("content_block_start",
                         { { "type", "content_block_start" }, { "index", 0 },
                           { "content_block", QJsonObject { { "type", "tool_use" }, { "id", id }, { "name", now.tool },
                                                            { "input", QJsonObject() } } } });
            out += event("content_block_delta",
                         { { "type", "content_block_delta" }, { "index", 0 },
                           { "delta", QJsonObject { { "type", "input_json_delta" },
                                                    { "partial_json", QString::fromUtf8(now.arguments) } } } });
        }
        out += event("content_block_stop", { { "type", "content_block_stop" }, { "index", 0 } });
        // The stop reason arrives here, after the block is closed; message_start carried null in
        // its place.
        out += event("message_delta", { { "type", "message_delta" },
                                        { "delta", QJsonObject { { "stop_reason", stop }, { "stop_sequence", QJsonValue::Null } } },
                                        { "usage", QJsonObject { { "output_tokens", 5 } } } });
        out += event("message_stop", { { "type", "message_stop" } });
        return out;
    }
    // Kept apart from anthropic() because hold mode sends this event alone: the client sees an
    // answer begin and then waits.
    QByteArray anthropicStart(const QString& model) const
    {
        const QJsonObject message { { "id", QStringLiteral("msg_%1").arg(log.size()) }, { "type", "message" }, { "role", "assistant" },
                                    { "model", model }, { "content", QJsonArray() }, { "stop_reason", QJsonValue::Null },
                                    { "stop_sequence", QJsonValue::Null },
                                    { "usage", QJsonObject { { "input_tokens", 10 }, { "output_tokens", 1 } } } };
        return event("message_start", { { "type", "message_start" }, { "message", message } });
    }

    // OpenAI's Responses API, as a stream of events.
    QByteArray responses(const QJsonObject& request) const
    {
        // Streams whatever the request says, as its "stream" field is not read here.
        const Step now = step(request);
        const QString id = QStringLiteral("resp_%1").arg(log.size());
        QByteArray out = event("response.created", { { "type", "response.created" }, { "response", QJsonObject { { "id", id } } } });
        QJsonObject item;
        if (now.tool.isEmpty()) {
            item = { { "type", "message" }, { "role", "assistant" }, { "id", QStringLiteral("msg_%1").arg(log.size()) },
                     { "content", QJsonArray { QJsonObject { { "type", "output_text" }, { "text", now.text } } } } };
            // The text travels three times: in the added item, as one delta, and in the done item
            // further down. The delta names the item's id so that the client can attach it.
            out += event("response.output_item.added", { { "type", "response.output_item.added" }, { "item", item } });
            out += event("response.output_text.delta", { { "type", "response.output_text.delta" }, { "delta", now.text },
                                                          { "item_id", item.value("id") } });
        } else if (now.code) {
            // A custom tool takes free text under "input", so the script goes out unparsed.
            item = { { "type", "custom_tool_call" }, { "id", QStringLiteral("ctc_%1").arg(log.size()) },
                     { "call_id", QStringLiteral("call_%1").arg(log.size()) }, { "name", now.tool },
                     { "input", QString::fromUtf8(now.arguments) } };
        } else {
            // Here the arguments are a string holding JSON, not a nested object as in a whole
            // Messages reply.
            item = { { "type", "function_call" }, { "id", QStringLiteral("fc_%1").arg(log.size()) },
                     { "call_id", QStringLiteral("call_%1").arg(log.size()) }, { "name", now.tool },
                     { "arguments", QString::fromUtf8(now.arguments) } };
        }
        // Shared by all three kinds of item. A tool call is announced by this event alone, with no
        // added event or deltas before it.
        out += event("response.output_item.done", { { "type", "response.output_item.done" }, { "item", item } });
        const QJsonObject usage { { "input_tokens", 10 }, { "input_tokens_details", QJsonValue::Null }, { "output_tokens", 5 },
                                  { "output_tokens_details", QJsonValue::Null }, { "total_tokens", 15 } };
        // Closes the response under the same id that response.created gave it; the usage travels
        // inside, with a total of 10 + 5 = 15.
        out += event("response.completed",
                     { { "type", "response.completed" }, { "response", QJsonObject { { "id", id }, { "usage", usage } } } });
        return out;
    }

    // Google's generateContent, streamed as server-sent data lines.
    QByteArray gemini(const QJsonObject& request) const
    {
        // Gemini's request names its tools under functionDeclarations and
        // its turns under contents, with function responses as parts.
        Turn turn;
        // The name search is shared with turnOf(), but the code tool is not considered for this
        // service.
        names(request.value(QStringLiteral("tools")), turn.overview, turn.propose);
        for (const QJsonValue& value : request.value(QStringLiteral("contents")).toArray()) {
            const QJsonObject content = value.toObject();
            if (content.value(QStringLiteral("role")).toString() != QLatin1String("user"))
                continue;
            bool result = false;
            for (const QJsonValue& part : content.value(QStringLiteral("parts")).toArray())
                result = result || part.toObject().contains(QStringLiteral("functionResponse"));
            // The same rule as for user messages in turnOf(): a message with function responses
            // adds one, and a user message without them starts again at 0.
            turn.results = result ? turn.results + 1 : 0;
        }
        QJsonObject part;
        // Text is the answer when either tool is missing or the turn is done. Without an overview
        // tool it is "OK"; in the other cases it is `finalText`.
        if (turn.overview.isEmpty() || turn.propose.isEmpty() || turn.results >= 2)
            part = { { "text", turn.overview.isEmpty() ? QStringLiteral("OK") : finalText } };
        else if (turn.results == 0)
            part = { { "functionCall", QJsonObject { { "name", turn.overview }, { "args", QJsonObject() } } } };
        else
            part = { { "functionCall", QJsonObject { { "name", turn.propose },
                                                     { "args", QJsonDocument::fromJson(proposal()).object() } } } };
        const QJsonObject candidate { { "content", QJsonObject { { "role", "model" }, { "parts", QJsonArray { part } } } },
                                      { "finishReason", "STOP" }, { "index", 0 } };
        const QJsonObject answer { { "candidates", QJsonArray { candidate } },
                                   { "usageMetadata", QJsonObject { { "promptTokenCount", 10 }, { "candidatesTokenCount", 5 },
                                                                    { "totalTokenCount", 15 } } } };
        // The whole answer is one data line with no event name, ended by a blank line.
        return "data: " + QJsonDocument(answer).toJson(QJsonDocument::Compact) + "\r\n\r\n";
    }

    // Runs each time bytes arrive, since a request may come in several pieces.
    void read(QTcpSocket* s)
    {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const std::optional<Request> read = HttpRequest::read(buffer);
        // Not a whole request yet: the bytes stay in the map and the next readyRead adds to them.
        if (!read)
            return;
        const Request r = *read;
        // `buffer` refers into this entry and must not be used after this. Erasing before the
        // answer also means no entry is left under the socket's address when the socket is closed
        // and deleted.
        buffers_.erase(s);
        // Must come before answer(), which numbers its ids by the log's size: logged afterwards,
        // the first reply would be number 0.
        log.push_back(r);
        answer(s, r);
    }

    void answer(QTcpSocket* s, const Request& r)
    {
        // With `close` the body gets its length and the connection is closed here. Without it no
        // length is sent, so the end of the connection marks the end of the body and the caller
        // has to close it.
        const auto send = [s](int status, const QByteArray& type, const QByteArray& body, bool close = true) {
            s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\nContent-Type: " + type
                     + (close ? "\r\nContent-Length: " + QByteArray::number(body.size()) : QByteArray()) + "\r\n\r\n" + body);
            // Pending bytes are still written before the socket closes, so the reply is not cut
            // short.
            if (close)
                s->disconnectFromHost();
        };
        const QJsonObject request = r.json();
        // "enerateContent" matches both generateContent and streamGenerateContent. This test comes
        // before the one for "/models" because a Gemini path may hold both, as in
        // /models/<name>:streamGenerateContent.
        const bool model = r.method == "POST"
            && (r.path.contains("/messages") || r.path.contains("/responses") || r.path.contains("enerateContent"));
        if (!model) {
            if (r.path.contains("/models"))
                send(200, "application/json", "{\"object\":\"list\",\"data\":[],\"models\":[]}");
            else if (r.path.contains("count_tokens"))
                send(200, "application/json", "{\"input_tokens\":10}");
            else
                send(404, "application/json", "{}");
            return;
        }
        // Checked before any scripted step is worked out, so the request's tools and history play
        // no part in a failure.
        if (mode == Mode::error) {
            send(errorStatus, "application/json", errorBody);
            return;
        }
        const bool sse = r.path.contains("/responses") || r.path.contains("alt=sse") || request.value("stream").toBool();
        if (mode == Mode::hold) {
            // Head and the first event only; the connection stays open.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n\r\n");
            // Messages clients alone get a first event; for the other services the head is all
            // that is sent.
            if (r.path.contains("/messages"))
                s->write(anthropicStart(request.value("model").toString()));
            // Nothing on this path closes the socket, so the client stays in its wait until it
            // hangs up or the server goes away.
            held_.push_back(s);
            return;
        }
        if (r.path.contains("/messages")) {
            bool stream = false;
            const QByteArray body = anthropic(request, &stream);
            // A single message has a known length, so `send` closes the connection itself and the
            // shared close at the end is skipped.
            if (!stream) {
                send(200, "application/json", body);
                return;
            }
            send(200, "text/event-stream", body, false);
        } else if (r.path.contains("/responses")) {
            send(200, "text/event-stream", responses(request), false);
        } else {
            send(200, sse ? "text/event-stream" : "application/json", gemini(request), false);
        }
        // Ends the replies sent without a length; left out, the client would go on waiting for
        // more of the body.
        s->disconnectFromHost();
    }

    QTcpServer server_;
    // Bytes of requests still arriving; an entry is made on a socket's first bytes and removed
    // once its request is whole.
    std::map<QTcpSocket*, QByteArray> buffers_;
    // QPointer, because the sockets delete themselves on disconnect: an entry then turns null
    // instead of dangling.
    std::vector<QPointer<QTcpSocket>> held_;
};
