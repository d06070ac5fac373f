// What the Gemini service said, made readable: errors as one sentence with
// the service's status and message, and the tool's retry notices as a note
// for the working line.
#include "assistant/engines/GeminiEngine.h"

#include "assistant/FailureWords.h"
#include "l10n/L10n.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The HTTP status behind the service's status names.
std::optional<int> httpOf(const QString& status)
{
    static const QHash<QString, int> codes {
        { QStringLiteral("INVALID_ARGUMENT"), 400 }, { QStringLiteral("UNAUTHENTICATED"), 401 },
        { QStringLiteral("PERMISSION_DENIED"), 403 }, { QStringLiteral("NOT_FOUND"), 404 },
        { QStringLiteral("RESOURCE_EXHAUSTED"), 429 }, { QStringLiteral("INTERNAL"), 500 },
        { QStringLiteral("UNAVAILABLE"), 503 }, { QStringLiteral("DEADLINE_EXCEEDED"), 504 },
    };
    const auto it = codes.constFind(status);
    return it == codes.constEnd() ? std::nullopt : std::optional(*it);
}

struct Said {
    std::optional<int> code;
    QString status;
    QString message;
};

// The service's error object inside `text`: {"error": {"code", "status",
// "message"}}, where the message may itself be such a body.
std::optional<Said> errorBody(const QString& text, int depth = 0)
{
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close <= open || depth > 3)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.mid(open, close - open + 1).toUtf8());
    const QJsonValue error = doc.object().value(QStringLiteral("error"));
    if (!error.isObject())
        return std::nullopt;
    const QJsonObject e = error.toObject();
    Said said;
    if (e.value(QStringLiteral("code")).isDouble())
        said.code = e.value(QStringLiteral("code")).toInt();
    said.status = e.value(QStringLiteral("status")).toString();
    said.message = e.value(QStringLiteral("message")).toString().trimmed();
    if (const std::optional<Said> inner = errorBody(said.message, depth + 1)) {
        said.message = inner->message;
        if (!said.code)
            said.code = inner->code;
        if (said.status.isEmpty() || !httpOf(said.status))
            said.status = inner->status;
    }
    return said;
}

// Advice meant for someone at the tool's own prompt: Dorvel runs the tool
// with an environment of its own, so setting variables does nothing.
bool advice(const QString& line)
{
    return line.contains(QLatin1String("GOOGLE_CLOUD_PROJECT"));
}

} // namespace

FailureText GeminiEngine::serviceError(const QString& raw)
{
    if (std::optional<FailureText> sentence = serviceSentence(raw))
        return *std::move(sentence);
    QStringList kept;
    for (const QString& line : raw.split(QLatin1Char('\n'))) {
        if (!advice(line))
            kept << line;
    }
    return FailureText::words(kept.join(QLatin1Char('\n')));
}

std::optional<FailureText> GeminiEngine::serviceSentence(const QString& raw)
{
    QStringList kept;
    for (const QString& line : raw.split(QLatin1Char('\n'))) {
        if (!advice(line) && !line.trimmed().isEmpty())
            kept << line.trimmed();
    }
    const QString text = kept.join(QLatin1Char(' '));
    std::optional<Said> said = errorBody(text);
    // "[API Error: message (Status: NAME)]", the tool's own short form.
    static const QRegularExpression apiError(QStringLiteral(R"(\[API Error: (.*?)(?: \(Status: ([A-Z_]+)\))?\])"));
    if (!said) {
        const QRegularExpressionMatch m = apiError.match(text);
        if (m.hasMatch())
            said = Said { std::nullopt, m.captured(2), m.captured(1).trimmed() };
    }
    if (!said)
        return std::nullopt;
    if (!said->code)
        said->code = httpOf(said->status);
    // A key the service does not take, a sign-in run out: said in the
    // screen's language, as for the other tools, with the service's status
    // and words.
    if (std::optional<FailureText> signIn = FailureWords::signInFailure(said->message, AIAccount::SignIn::unknown,
                                                                        said->code, said->message))
        return *std::move(signIn);
    const QString status = said->code ? QStringLiteral("HTTP ") + QString::number(*said->code)
                                      : (said->status.isEmpty() ? QString() : said->status);
    if (status.isEmpty()) {
        if (said->message.isEmpty())
            return std::nullopt;
        return FailureText(QStringLiteral("Gemini 서비스 오류")).said(said->message);
    }
    return FailureText(TranslationText { QStringLiteral("Gemini 서비스 오류 ({0})"), { status } }).said(said->message);
}

std::optional<QString> GeminiEngine::retryNote(const QString& line)
{
    // "Attempt 2 failed with status 429. Retrying with backoff...",
    // "Attempt 3 failed with 5xx error. Retrying…", "Attempt 1 failed. Retrying…"
    static const QRegularExpression attempt(
        QStringLiteral(R"(Attempt (\d+) failed(?: with status (\d{3})| with (\d{3}|5xx) error[^.]*)?\. Retrying)"));
    const QRegularExpressionMatch m = attempt.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    QString note = L10n::text(TranslationText { QStringLiteral("다시 시도 {0}"), { m.captured(1) } });
    const QString status = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    if (!status.isEmpty())
        note += QStringLiteral(" · HTTP ") + status;
    return note;
}
