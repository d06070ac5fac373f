#include "RequestId.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A cursor over JSON text that may end anywhere; every step says whether
// the token it stepped over was whole.
class Cursor {
public:
    explicit Cursor(const QByteArray& text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }
    qsizetype at() const { return at_; }
    void step() { ++at_; }

    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++at_;
    }

    // A string token from its opening quote to just past its closing one.
    bool skipString()
    {
        ++at_; // the opening quote
        while (!atEnd()) {
            const char c = text_[at_++];
            if (c == '\\') {
                if (atEnd())
                    return false;
                ++at_;
            } else if (c == '"') {
                return true;
            }
        }
        return false;
    }

    // An object or array with everything inside it.
    bool skipContainer()
    {
        int depth = 0;
        while (!atEnd()) {
            const char c = peek();
            if (c == '"') {
                if (!skipString())
                    return false;
                continue;
            }
            ++at_;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }

    // A number or literal: it is whole only once something follows it.
    bool skipBare()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
                return true;
            ++at_;
        }
        return false;
    }

    bool skipValue()
    {
        if (atEnd())
            return false;
        const char c = peek();
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[')
            return skipContainer();
        return skipBare();
    }

private:
    const QByteArray& text_;
    qsizetype at_ = 0;
};

// One JSON value from its text, or none when the text is not exactly one.
std::optional<QJsonValue> parseOne(const QByteArray& token)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson('[' + token + ']', &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

bool isIdKey(const QByteArray& token)
{
    if (token == "\"id\"")
        return true;
    // Only a key written with escapes needs decoding ("\u0069d" is "id").
    if (!token.contains('\\'))
        return false;
    const std::optional<QJsonValue> key = parseOne(token);
    return key && key->toString() == QLatin1String("id");
}

} // namespace

RequestId::RequestId(const QJsonValue& value) : value_(value) {}

std::optional<RequestId> RequestId::scan(const QByteArray& text)
{
    Cursor c(text);
    c.skipSpace();
    if (c.atEnd() || c.peek() != '{')
        return std::nullopt;
    c.step();
    std::optional<RequestId> found;
    for (;;) {
        c.skipSpace();
        if (c.atEnd() || c.peek() != '"')
            return found;
        const qsizetype keyStart = c.at();
        if (!c.skipString())
            return found;
        const QByteArray key = text.mid(keyStart, c.at() - keyStart);
        c.skipSpace();
        if (c.atEnd() || c.peek() != ':')
            return found;
        c.step();
        c.skipSpace();
        const qsizetype valueStart = c.at();
        if (!c.skipValue())
            return found;
        if (isIdKey(key)) {
            // The last member of a name wins, as when the line is parsed whole.
            const QByteArray token = text.mid(valueStart, c.at() - valueStart);
            const std::optional<QJsonValue> value = parseOne(token);
            if (value && (value->isString() || value->isNull() || value->isDouble())) {
                RequestId id(*value);
                if (value->isDouble())
                    id.numberText_ = token;
                found = id;
            } else {
                found.reset();
            }
        }
        c.skipSpace();
        if (c.atEnd() || c.peek() != ',')
            return found;
        c.step();
    }
}

QByteArray RequestId::line(QJsonObject reply) const
{
    reply.remove(QStringLiteral("id"));
    const QByteArray rest = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    if (rest.size() < 2)
        return {};
    QByteArray id = numberText_;
    if (id.isEmpty()) {
        id = QJsonDocument(QJsonArray { value_ }).toJson(QJsonDocument::Compact);
        id = id.mid(1, id.size() - 2);
    }
    QByteArray out = "{\"id\":" + id;
    if (rest != "{}")
        out += ',' + rest.mid(1);
    else
        out += '}';
    return out + '\n';
}
