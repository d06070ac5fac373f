// One line of `gemini --output-format stream-json` into one engine event.
// Pure functions; any thread.
#include "assistant/engines/GeminiEngine.h"

#include "l10n/L10n.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// An absent key and a value of another type both come back as nullopt, while an empty string is
// still a value, so callers that mind emptiness test for it themselves.
std::optional<QString> stringField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

QString unnamedError()
{
    return L10n::text(QStringLiteral("오류"));
}

} // namespace

// Yields nullopt for a line that is not a JSON object, has no string "type", has a type not
// handled below, or lacks a field its event needs.
std::optional<GeminiEngine::Event> GeminiEngine::parse(const QByteArray& line)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const std::optional<QString> type = stringField(object, QStringLiteral("type"));
    if (!type)
        return std::nullopt;

    if (*type == QLatin1String("init")) {
        if (const std::optional<QString> id = stringField(object, QStringLiteral("session_id")))
            return Session { *id };
        return std::nullopt;
    }
    if (*type == QLatin1String("message")) {
        const std::optional<QString> content = stringField(object, QStringLiteral("content"));
        // A missing role is an empty optional, which compares unequal to any string, so such a
        // message is dropped like one from another role.
        if (stringField(object, QStringLiteral("role")) == QStringLiteral("assistant") && content && !content->isEmpty())
            return Text { *content };
        return std::nullopt;
    }
    if (*type == QLatin1String("tool_use")) {
        if (const std::optional<QString> name = stringField(object, QStringLiteral("tool_name")))
            return Tool { toolName(*name) };
        return std::nullopt;
    }
    if (*type == QLatin1String("error")) {
        const QString message = stringField(object, QStringLiteral("message")).value_or(unnamedError());
        if (stringField(object, QStringLiteral("severity")) == QStringLiteral("error"))
            return Failed { message };
        // Any other severity, or none, counts as a warning.
        return Warning { message };
    }
    if (*type == QLatin1String("result")) {
        // A result without a status also lands here: only the exact word "error" makes it a
        // failure.
        if (stringField(object, QStringLiteral("status")) != QStringLiteral("error"))
            return Result {};
        // If "error" is not an object, toObject() gives an empty one, and the unnamed error below
        // is used.
        const QJsonObject details = object.value(QStringLiteral("error")).toObject();
        if (const std::optional<QString> message = stringField(details, QStringLiteral("message")))
            return Result { *message };
        return Result { unnamedError(), true };
    }
    return std::nullopt;
}

QString GeminiEngine::toolName(const QString& name)
{
    static const QString prefixes[] = { QStringLiteral("mcp_dorvel_"), QStringLiteral("mcp__dorvel__"),
                                        QStringLiteral("dorvel__") };
    // At most one prefix comes off, and only at the start: "mcp__dorvel__play" becomes "play",
    // while a name with none of them passes unchanged.
    for (const QString& prefix : prefixes) {
        if (name.startsWith(prefix))
            return name.mid(prefix.size());
    }
    return name;
}
