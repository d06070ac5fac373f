// The Gemini engine's turns: one fenced child per request, its stream of
// events into the transcript, the watch for an ignored admin policy, the end
// of a turn with its retry and sign-in cases, and the ways a turn is cut
// short.
#include "assistant/AIProvider.h"
#include "assistant/engines/GeminiEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "assistant/ErrTail.h"
#include "assistant/FailureWords.h"
#include "assistant/engines/LineBuffer.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "assistant/engines/ToolEnvironment.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

// The error output a turn keeps: the tool reports each failed try with
// the service's answer on one line and a stack of about 1.5 kB after it,
// so the last try's line stays within it.
constexpr int errorKept = 8192;
// Bytes of one error output line looked at for a retry notice.
constexpr qsizetype retryLineKept = 512;
// The tool's exit status when it needs a new sign-in.
constexpr int needsSignIn = 41;

bool lineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool horizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// What Gemini CLI writes to its error output at every start where no
// terminal draws its screen (tests/support/recorded/gemini-0.61.0-quit.txt).
bool startNotice(const QString& line)
{
    return line.startsWith(QStringLiteral("Warning: 256-color support not detected"))
        || line.startsWith(QStringLiteral("Ripgrep is not available"));
}

QString trimHorizontal(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && horizontalSpace(text[from]))
        ++from;
    while (to > from && horizontalSpace(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

} // namespace

QString GeminiEngine::chatInput(const QString& prompt)
{
    QString text = prompt;
    text.replace(QLatin1Char('@'), QStringLiteral("\\@"));
    if (text.startsWith(QLatin1Char('/')))
        text.prepend(QLatin1Char(' '));
    return text;
}

QStringList GeminiEngine::chatArgs(const QString& model, const std::optional<QString>& session, const QString& policy)
{
    // Without -p the tool reads its request from standard input, which is
    // not a terminal here: it answers once, without asking anything.
    QStringList args { QStringLiteral("--output-format"), QStringLiteral("stream-json") };
    if (!model.isEmpty())
        args << QStringLiteral("--model") << model;
    args << QStringLiteral("--admin-policy") << policy << QStringLiteral("--allowed-mcp-server-names")
         << QStringLiteral("dorvel");
    if (session)
        args << QStringLiteral("--resume") << *session;
    return args;
}

QString GeminiEngine::lastLine(const QString& text)
{
    static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*m"));
    QString plain = text;
    plain.remove(colour);
    QString last;
    qsizetype from = 0;
    // The fields of an error object the runtime prints after its stack
    // ("    at … {", "  status: 500", "}").
    bool fields = false;
    for (qsizetype at = 0; at <= plain.size(); ++at) {
        if (at < plain.size() && !lineBreak(plain[at]))
            continue;
        const QString line = trimHorizontal(QStringView(plain).mid(from, at - from));
        from = at + 1;
        if (fields) {
            fields = line != QLatin1String("}");
            continue;
        }
        if (line.startsWith(QStringLiteral("at ")) && line.endsWith(QStringLiteral(" {"))) {
            fields = true;
            continue;
        }
        // Stack frames, the closing lines of an error object and the
        // notices the tool writes at every start say nothing of its end.
        if (line.isEmpty() || line.startsWith(QStringLiteral("at ")) || line == QLatin1String("}")
            || line.startsWith(QStringLiteral("exitCode")) || startNotice(line))
            continue;
        last = line;
    }
    return last;
}

void GeminiEngine::send(const QString& prompt)
{
    const QPointer<AIAssistant> ai = ai_;
    if (!ai)
        return;
    const std::optional<QString> gemini = findGemini();
    if (!gemini) {
        ai->setLastError(L10n::text(QStringLiteral("Gemini CLI(gemini) 를 못 찾음. 터미널에서  npm install -g @google/gemini-cli")));
        return;
    }
    if (!mayRun(*gemini)) {
        // The request stays, to be sent again once the tool's place is mended.
        ai->turnFailed(trust_.line());
        return;
    }
    // A sign-out (or a sign-in as someone else) made elsewhere since the
    // account was read is read before the request goes out.
    signIn_.request(
        ai, [this, gemini = *gemini](std::function<void()> then) { readStatus(gemini, std::move(then)); },
        [this, prompt, gemini = *gemini] { startTurn(prompt, gemini); },
        [](const AIAccount& now) {
            return now.note.value_or(L10n::text(QStringLiteral("Gemini 로그인이 필요합니다. 위에서 다시 로그인하세요")));
        });
}

void GeminiEngine::startTurn(const QString& prompt, const QString& geminiPath)
{
    const QPointer<AIAssistant> ai = ai_;
    if (!ai)
        return;
    const std::optional<QString> gemini = geminiPath;
    const std::optional<QString> mcpPath = mcp();
    if (!mcpPath) {
        ai->setLastError(L10n::text(QStringLiteral("dorvel-mcp 를 못 찾음")));
        return;
    }
    if (const std::optional<QString> conflict = policyConflict(options_.systemPolicies)) {
        ai->setLastError(*conflict);
        return;
    }
    const Paths paths(base_);
    if (!prepare(mcpPath, AIShared::manualText(ai->manualFamily()))) {
        ai->setLastError(L10n::text(TranslationText { QStringLiteral("Gemini 설정 폴더를 못 씀: {0}"), { paths.work } }));
        return;
    }

    ChildProcess::Spec spec;
    spec.program = *gemini;
    spec.tool = AIProviders::rawValue(AIProvider::gemini);
    spec.arguments = chatArgs(model_.peek(), sessionID_, paths.policy);
    spec.writableInput = true;
    spec.workingDirectory = paths.work;
    spec.environment = environment(ToolEnvironment::forTool(AIProvider::gemini), paths.home,
                                   AIShared::childPATH(QFileInfo(*gemini).absolutePath()));

    textOpen_ = false;
    QString error;
    const QPointer<ChildProcess> child = ChildProcess::start(spec, &error);
    if (!child) {
        ai->setLastError(L10n::text(TranslationText { QStringLiteral("실행 실패: {0}"), { error } }));
        return;
    }
    child->write(chatInput(prompt).toUtf8());
    child->closeInput();

    const int gen = ++runGen_;
    const bool resumed = sessionID_.has_value();
    process_ = child;
    ai->setRunning(true);

    auto lines = std::make_shared<LineBuffer>();
    auto errors = std::make_shared<ErrTail>(errorKept);
    auto errorLines = std::make_shared<LineBuffer>(retryLineKept);
    auto markerSeen = std::make_shared<bool>(false);
    const auto emitLines = [this, gen](const std::vector<QByteArray>& cut) {
        for (const QByteArray& line : cut) {
            if (const std::optional<Event> event = parse(line))
                handle(*event, gen);
        }
    };
    connect(child, &ChildProcess::output, this, [lines, emitLines](const QByteArray& chunk) { emitLines(lines->feed(chunk)); });
    connect(child, &ChildProcess::errorChunk, this, [this, gen, errors, errorLines, markerSeen](const QByteArray& chunk) {
        errors->append(chunk);
        // The tool tells of its retries only here: each shows on the
        // working line.
        for (const QByteArray& line : errorLines->feed(chunk)) {
            if (const std::optional<QString> note = retryNote(QString::fromUtf8(line));
                note && gen == runGen_ && process_ && ai_)
                ai_->setTurnNote(note);
        }
        // The whole kept tail is searched, so a marker split over two
        // chunks is found too.
        if (!*markerSeen && errors->text().contains(policyIgnoredMarker())) {
            *markerSeen = true;
            policyIgnored(gen);
        }
    });
    ChildProcess* raw = child.data();
    connect(child, &ChildProcess::ended, this,
            [this, raw, gen, lines, errors, emitLines, resumed, prompt](int code, bool bySignal) {
                // A last line without its line feed still counts.
                emitLines(lines->feed(QByteArrayLiteral("\n")));
                finished(raw, gen, code, bySignal, errors->text(), resumed, prompt);
            });
}

void GeminiEngine::policyIgnored(int gen)
{
    if (gen != runGen_ || !process_)
        return;
    abandonRun();
    if (ai_)
        ai_->setLastError(policyIgnoredError(options_.systemPolicies));
}

void GeminiEngine::handle(const Event& event, int gen)
{
    if (gen != runGen_ || !process_ || !ai_)
        return;
    AIAssistant& ai = *ai_;
    if (const auto* session = std::get_if<Session>(&event)) {
        sessionID_ = session->id;
    } else if (const auto* text = std::get_if<Text>(&event)) {
        ai.setTurnNote(std::nullopt); // the service answers: a retry is over
        const std::vector<AIMessage>& lines = ai.messages();
        if (textOpen_ && !lines.empty() && lines.back().role == QLatin1String("assistant"))
            ai.setMessageText(lines.back().id, lines.back().text + text->text);
        else
            ai.appendMessage(QStringLiteral("assistant"), text->text);
        textOpen_ = true;
    } else if (const auto* tool = std::get_if<Tool>(&event)) {
        textOpen_ = false;
        ai.appendMessage(QStringLiteral("tool"), AIShared::toolLabel().value(tool->name, tool->name));
    } else if (const auto* failed = std::get_if<Failed>(&event)) {
        ai.turnFailed(serviceError(failed->message));
    } else if (const auto* result = std::get_if<Result>(&event)) {
        if (result->error)
            markCutText();
        textOpen_ = false;
        // A run that fails without saying why keeps the specific error the
        // stream reported before it.
        if (result->error && !(result->unnamed && ai.lastError()))
            ai.turnFailed(serviceError(*result->error));
    }
    // A warning is not shown: the turn goes on and may still succeed.
}

void GeminiEngine::finished(ChildProcess* child, int gen, int code, bool bySignal, const QString& errors, bool resumed,
                            const QString& prompt)
{
    // A child that a later turn, a reset or a shutdown replaced ends unnoticed.
    if (gen != runGen_ || !process_ || process_.data() != child)
        return;
    process_ = nullptr;
    // The tool may have renewed its sign-in while the turn ran.
    signIn_.files().note();
    if (ai_)
        ai_->setRunning(false);
    // A stopped child ends quietly, however the tool leaves.
    if (!child->failed(code, bySignal)) {
        if (code == 0 && !bySignal)
            signIn_.turnWorked();
        return;
    }

    if (resumed && errors.contains(QStringLiteral("Error resuming session"))) {
        // The tool no longer has the conversation: start a new one.
        sessionID_.reset();
        if (ai_)
            ai_->appendMessage(QStringLiteral("tool"), L10n::text(QStringLiteral("이어갈 대화를 못 찾아 새 대화로")));
        send(prompt);
        return;
    }
    if (code == needsSignIn) {
        if (ai_)
            ai_->setLastError(L10n::text(QStringLiteral("Gemini 로그인이 필요합니다. 위에서 다시 로그인하세요")));
        refresh();
        return;
    }
    if (resumed)
        sessionID_.reset();
    markCutText();
    // An error the stream already reported stays: it says more.
    if (ai_ && !ai_->lastError()) {
        ai_->turnFailed(endLine(code, child->crashSignal(code, bySignal), errors));
    }
    refresh();
}

FailureText GeminiEngine::endLine(int code, std::optional<int> crash, const QString& errors)
{
    FailureText message = crash ? FailureText(crashSentence(QStringLiteral("Gemini"), *crash))
                                : FailureText(TranslationText { QStringLiteral("Gemini 종료 {0}"), { QString::number(code) } });
    QString last;
    if (crash) {
        // The last thing the tool said before it died (a failed try with the
        // service's answer, say), without a runtime's report after it.
        last = shownErrors(FailureWords::withoutCrashNoise(lastLine(FailureWords::withoutCrashReport(errors))));
    }
    const QString& from = crash ? last : errors;
    if (std::optional<FailureText> sentence = serviceSentence(from))
        return message.append(QStringLiteral(": "), *sentence);
    return message.said(crash ? last : lastLine(shownErrors(errors)));
}

void GeminiEngine::markCutText()
{
    // Answer text still open when the run fails was cut off.
    if (!textOpen_ || !ai_)
        return;
    textOpen_ = false;
    const std::vector<AIMessage>& lines = ai_->messages();
    if (!lines.empty() && lines.back().role == QLatin1String("assistant"))
        ai_->markUnfinished(lines.back().id);
}

void GeminiEngine::stop()
{
    // Stopped while the account was read: nothing went out.
    if (signIn_.cancel() && ai_)
        ai_->setRunning(false);
    if (!process_)
        return;
    process_->terminate(options_.killGrace);
}

void GeminiEngine::reset()
{
    sessionID_.reset();
    if (process_)
        abandonRun();
}

void GeminiEngine::abandonRun()
{
    ++runGen_;
    if (process_)
        process_->terminate(options_.killGrace);
    process_ = nullptr;
    textOpen_ = false;
    if (ai_)
        ai_->setRunning(false);
}
