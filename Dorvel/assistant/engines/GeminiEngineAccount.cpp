// The Gemini engine's sign-in state: the "/quit" probe and what its exit
// means, and signing out with "/auth signout".
#include "assistant/AIProvider.h"
#include "assistant/engines/GeminiEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "model/OffThread.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "assistant/engines/ToolEnvironment.h"

#include <QFileInfo>

namespace {

// Bytes of error output a probe keeps.
constexpr int probeErrorKept = 4096;
// Characters of the last error line a sign-in note shows.
constexpr qsizetype signInLineShown = 160;
// Characters of the last error line other probe notes show.
constexpr qsizetype probeLineShown = 100;

// The first `count` characters, not ending inside a surrogate pair.
QString firstCharacters(const QString& text, qsizetype count)
{
    QString head = text.left(count);
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    return head;
}

bool commandDone(int status, const QString& errors)
{
    return status == 42 && errors.contains(GeminiEngine::commandDoneMarker());
}

} // namespace

QString GeminiEngine::commandDoneMarker()
{
    return QStringLiteral("not supported in non-interactive mode");
}

QStringList GeminiEngine::probeArgs(const QString& policy, const QString& command)
{
    // The allowed name matches no configured server: a probe starts none.
    return { QStringLiteral("-p"), command, QStringLiteral("--admin-policy"), policy,
             QStringLiteral("--allowed-mcp-server-names"), QStringLiteral("dorvel-none") };
}

bool GeminiEngine::unsupportedClient(const QString& errors)
{
    return errors.contains(QStringLiteral("IneligibleTierError")) || errors.contains(QStringLiteral("UNSUPPORTED_CLIENT"))
        || errors.contains(QStringLiteral("no longer supported for Gemini Code Assist"));
}

AIAccount GeminiEngine::account(int exit, const QString& errors)
{
    using State = AIAccount::State;
    const auto made = [](State state, std::optional<QString> note = {}) {
        return AIAccount { state, {}, {}, std::move(note), {} };
    };
    if (exit == 0)
        return made(State::signedIn);
    if (unsupportedClient(errors)) {
        static const QString note = L10n::text(QStringLiteral(
            "Google 이 개인 계정의 Gemini CLI 사용을 막았습니다 (Antigravity 로 옮기라는 안내). 로그인은 됐지만 쓸 수 없음. Claude · ChatGPT 를 쓰세요"));
        return made(State::signedOut, note);
    }
    // The service's own words when it answered with an error, else the
    // tool's last line.
    const std::optional<FailureText> sentence = serviceSentence(errors);
    const QString line = sentence ? sentence->shown() : lastLine(errors);
    if (exit == 41) {
        // The tool's own advice to sign in interactively helps nobody here.
        if (line.isEmpty() || line.contains(QStringLiteral("Manual authorization"))
            || line.contains(QStringLiteral("interactive terminal")))
            return made(State::signedOut);
        return made(State::signedOut, firstCharacters(line, signInLineShown));
    }
    if (commandDone(exit, errors))
        return made(State::signedIn);
    if (exit == ShortCommand::Result::timedOut)
        return made(State::signedOut, L10n::text(QStringLiteral("로그인 상태 확인 못 함 (시간 초과). 창을 다시 열어 확인")));
    if (exit == ShortCommand::Result::notStarted)
        return made(State::noCLI, L10n::text(QStringLiteral("gemini 를 실행 못 함")));
    QString note = L10n::text(TranslationText { QStringLiteral("로그인 상태 확인 못 함 (종료 {0}"), { QString::number(exit) } });
    if (!line.isEmpty())
        note += QStringLiteral(": ") + firstCharacters(line, probeLineShown);
    note += L10n::text(QStringLiteral("). 창을 다시 열어 확인"));
    return made(State::signedOut, note);
}

void GeminiEngine::runProbe(const QString& path, const QString& command,
                            std::function<void(const ShortCommand::Result&)> then)
{
    prepare(mcp(), std::nullopt); // a failure shows as the probe's own
    const Paths paths(base_);
    ShortCommand::Spec spec;
    spec.program = path;
    spec.tool = AIProviders::rawValue(AIProvider::gemini);
    spec.arguments = probeArgs(paths.policy, command);
    spec.workingDirectory = paths.work;
    spec.limit = options_.commandLimit;
    spec.errorLimit = probeErrorKept;
    const QString folder = QFileInfo(path).absolutePath();
    OffThread::run(
        this,
        [spec, folder, home = paths.home]() mutable {
            // The login shell's PATH may take a moment the first time.
            spec.environment = environment(ToolEnvironment::forTool(AIProvider::gemini), home, AIShared::childPATH(folder));
            return ShortCommand::run(spec);
        },
        std::move(then));
}

void GeminiEngine::readStatus(const QString& path, std::function<void()> then)
{
    const int gen = statusGen_;
    runProbe(path, QStringLiteral("/quit"), [this, gen, then = std::move(then), begun = signIn_.checkBegins()](const ShortCommand::Result& r) {
        // A sign-out, a cancelled sign-in or a shutdown since made it stale.
        if (gen == statusGen_ && r.status == ShortCommand::Result::timedOut) {
            // It did not answer in time and was ended: nothing is known of
            // the sign-in, and a request may try again.
            signIn_.checkFailed(begun, options_.commandLimit);
        } else if (gen == statusGen_) {
            // What the tool has just read is what it goes by.
            signIn_.files().note();
            const AIAccount result = account(r.status, r.errorTail);
            if (result.state == AIAccount::State::signedIn) {
                cancelPoll();
                setAccount(result);
            } else if (account_.peek().state != AIAccount::State::signingIn) {
                // A sign-in under way is not overruled by a failing probe.
                setAccount(result);
            }
        }
        if (then)
            then();
    });
}

QStringList GeminiEngine::signInFiles(const QString& home)
{
    const QString folder = home + QStringLiteral("/.gemini/");
    return { folder + QStringLiteral("oauth_creds.json"), folder + QStringLiteral("google_accounts.json") };
}

void GeminiEngine::refresh()
{
    if (AIShared::snapshot())
        return;
    const AIAccount::State state = account_.peek().state;
    // Look again, Try again and Check again look the tool up afresh, as at
    // the first start: another one may come first on the PATH by now.
    if (state == AIAccount::State::noCLI || state == AIAccount::State::refused || account_.peek().startFailed)
        geminiPath_.reset();
    if (account_.peek().startFailed) {
        setAccount(AIAccount { AIAccount::State::checking, {}, {}, {}, {} });
    } else if (state != AIAccount::State::signingIn && state != AIAccount::State::signedIn) {
        AIAccount checking = account_.peek();
        checking.state = AIAccount::State::checking;
        setAccount(std::move(checking));
    }
    locate([this](std::optional<QString> path) {
        if (!path) {
            setAccount(AIAccount { AIAccount::State::noCLI, {}, {}, L10n::text(QStringLiteral("Gemini CLI(gemini) 를 못 찾음")), {} });
            return;
        }
        readStatus(*path);
    });
}

void GeminiEngine::logout()
{
    if (AIShared::snapshot())
        return;
    ++statusGen_;
    locate([this](std::optional<QString> path) {
        if (!path)
            return;
        runProbe(*path, QStringLiteral("/auth signout"), [this, path = *path](const ShortCommand::Result& r) {
            const bool done = r.status == 0 || commandDone(r.status, r.errorTail);
            if (done)
                setAccount(AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} });
            QString message;
            if (!done) {
                QString reason;
                if (r.status == ShortCommand::Result::timedOut) {
                    reason = L10n::text(QStringLiteral("시간 초과"));
                } else {
                    reason = L10n::text(TranslationText { QStringLiteral("종료 {0}"), { QString::number(r.status) } });
                    const QString line = lastLine(r.errorTail);
                    if (!line.isEmpty())
                        reason += QStringLiteral(": ") + firstCharacters(line, probeLineShown);
                }
                message = L10n::text(TranslationText { QStringLiteral("Gemini 로그아웃을 확인 못 함 ({0}). 다시 시도하세요"), { reason } });
            }
            // What the tool says afterwards shows; a failed sign-out is said
            // on top of it.
            readStatus(path, [this, message] {
                if (message.isEmpty())
                    return;
                setNote(message);
                if (ai_)
                    ai_->setLastError(message);
            });
        });
    });
}
