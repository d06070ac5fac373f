#pragma once
// One HTTP request as the stand-in servers of the tests read it off a
// connection: enough of HTTP/1.1 for the program's own client (a head, then
// as many body bytes as Content-Length says; no chunks, no keep-alive).
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <map>
#include <optional>

struct HttpRequest {
    QByteArray method;
    QByteArray path; // as sent, with any query
    QByteArray body;
    std::map<QByteArray, QByteArray> headers; // names in lower case

    QByteArray header(const QByteArray& name) const
    {
        const auto it = headers.find(name.toLower());
        return it == headers.end() ? QByteArray() : it->second;
    }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }

    // The request at the start of `buffer`, none until it has come in whole.
    static std::optional<HttpRequest> read(const QByteArray& buffer)
    {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        HttpRequest r;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = r.header("content-length").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return std::nullopt;
        r.body = buffer.mid(headEnd + 4, length);
        return r;
    }
};
