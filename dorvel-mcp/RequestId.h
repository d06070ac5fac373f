#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// The id of a JSON-RPC request as the client wrote it. A client matches a
// reply to its request by the id alone, so the reply must carry it exactly:
// a number is echoed as its own text (12345678901234567890 would lose digits
// as a double), and an id is found even at the head of a line cut short.
class RequestId {
public:
    RequestId() = default;
    // A text or null id, or a number known only as a double.
    explicit RequestId(const QJsonValue& value);

    // The top-level "id" member of a request object, read from its text. The
    // text may stop anywhere: a member whose value is whole before the cut is
    // found all the same. None when the text is no object or names no id
    // whose value is a text, a number or null.
    static std::optional<RequestId> scan(const QByteArray& text);

    const QJsonValue& value() const { return value_; }

    // The reply as one compact JSON line with this id as its "id" member and
    // a line feed; empty when the reply cannot be written as JSON.
    QByteArray line(QJsonObject reply) const;

private:
    QJsonValue value_ = QJsonValue::Null;
    QByteArray numberText_; // the client's own digits, for a number
};
