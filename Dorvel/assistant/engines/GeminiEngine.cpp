// The Gemini engine's fence: its folders and the files written there (work
// space settings, admin policy, empty environment files, context file), the
// check for machine-wide policies, the child environment and the search for
// `gemini`.
#include "assistant/engines/GeminiEngine.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "model/OffThread.h"
#include "control/ControlFile.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "runtime/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <algorithm>

namespace {

const QString modelKey = QStringLiteral("aiGeminiModel");

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A folder that only its owner may enter: the tool keeps its sign-in here
// as plain files, and the sign-in window's process id must not be forgeable.
// One inside a folder the user named is left as it is (others cannot write
// it, or the engine would have been refused).
bool privateFolder(const QString& path)
{
    // The folder must exist before its permissions can be set. For a folder the user named, the ||
    // skips setPermissions and the result is still true.
    return ControlInfo::makeFolders(path) && (ControlInfo::userNamed(path) || QFile::setPermissions(path, ownerOnly));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // The write returns an error value that is empty on success, so the negation makes it a
    // success flag.
    return !FileReplace::write(path, bytes);
}

bool isDigit(QChar c)
{
    // Takes ASCII digits only. QChar::isDigit would also accept digits of other scripts, and the
    // comparison below relies on character order being number order.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares names with runs of digits taken as numbers, so "v22.1.0" comes
// after "v20.11.1", which comes after "v20.9.0". Negative, zero, positive.
int compareNumerically(const QString& a, const QString& b)
{
    // The two positions move separately, because equal numbers can differ in length, such as "007"
    // and "7".
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            // Leading zeros do not make a number larger.
            qsizetype si = i, sj = j;
            // Stops before the last digit, so "000" shrinks to "0" and never to an empty run.
            while (si + 1 < ei && a[si] == QLatin1Char('0'))
                ++si;
            while (sj + 1 < ej && b[sj] == QLatin1Char('0'))
                ++sj;
            // Without leading zeros the longer run is the larger number: 11 beats 9 by two digits
            // to one. Nothing is converted to an integer, so a very long run cannot overflow.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            // Runs of equal length sort as text just as they do as numbers. Equal runs are skipped
            // as a whole and the scan goes on behind them.
            if (const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj)); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one name is used up here, and the one with characters left is the greater: "v20.1"
    // comes after "v20". If both are used up the result is 0, which also holds for "v01" and "v1".
    return (a.size() - i > 0 ? 1 : 0) - (b.size() - j > 0 ? 1 : 0);
}

bool executableFile(const QString& path)
{
    // QFileInfo follows links, so a link to an executable file passes. The isFile() test keeps out
    // folders, which can carry the execute bit too.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

// Only puts names together and creates nothing; prepare() makes the folders. The settings, manual
// and envStops paths are built from work, so work must stay declared before them in the struct.
GeminiEngine::Paths::Paths(const QString& base)
    : home(base + QStringLiteral("/home"))
    , work(base + QStringLiteral("/work"))
    , settings(work + QStringLiteral("/.gemini/settings.json"))
    , manual(work + QStringLiteral("/DORVEL.md"))
    , policy(base + QStringLiteral("/dorvel-policy.toml"))
    , envStops { work + QStringLiteral("/.gemini/.env"), work + QStringLiteral("/.env") }
    , loginPID(base + QStringLiteral("/login.pid"))
{
}

GeminiEngine::GeminiEngine(AIAssistant* ai, const QString& base)
    : GeminiEngine(ai, base, Options {})
{
}

// Members are initialised in the order the class declares them. options_ takes over the parameter
// first, and followUps_ and model_ must read options_ because the parameter has been moved from by
// then. The model is "flash" when there is no settings store or no stored value. signIn_ and poll_
// reach the engine's state through callbacks that capture this, so they must not be used beyond
// the engine's life.
GeminiEngine::GeminiEngine(AIAssistant* ai, const QString& base, Options options)
    : ai_(ai)
    , base_(base)
    , options_(std::move(options))
    , followUps_(options_.clock ? *options_.clock : SystemClock::shared(), options_.timers ? this : nullptr)
    , account_(AIAccount { AIAccount::State::checking, {}, {}, {}, {} })
    , models_ { { QStringLiteral("flash"), QStringLiteral("Flash (빠름)") },
                { QStringLiteral("pro"), QStringLiteral("Pro") },
                { QStringLiteral("auto"), QStringLiteral("자동") } }
    , model_(options_.settings ? options_.settings->value(modelKey, QStringLiteral("flash")).toString()
                               : QStringLiteral("flash"))
    , installHint_(QStringLiteral("Gemini CLI 설치: 터미널에서  npm install -g @google/gemini-cli  "
                                  "(Node.js 20 이상 필요) → AI 창을 다시 열기"))
    , signIn_(AccountWait::Steps { [base] { return signInFiles(Paths(base).home); }, [this] { return account_.peek(); },
                                   [this](AIAccount account) { setAccount(std::move(account)); },
                                   [this] { return !process_.isNull(); } })
    , poll_(followUps_,
            SignInPoll::Steps {
                [this] { return account_.peek().state == AIAccount::State::signingIn; },
                [this](const QString& path, std::function<void()> then) { readStatus(path, std::move(then)); },
                [this] { cancelLogin(); } })
{
}

GeminiEngine::~GeminiEngine() = default;

void GeminiEngine::setModel(const QString& id)
{
    // Without a settings store the choice lasts only as long as this engine.
    model_.set(id);
    if (options_.settings)
        options_.settings->setValue(modelKey, id);
}

void GeminiEngine::setNote(const QString& note)
{
    // Works on a copy of the whole account, so the state and the other fields survive a change of
    // note.
    AIAccount account = account_.peek();
    account.note = note;
    setAccount(std::move(account));
}

std::optional<QString> GeminiEngine::mcp() const
{
    return options_.mcpPath ? options_.mcpPath() : AIShared::mcpPath();
}

// ---- constants ----------------------------------------------------------------

QString GeminiEngine::systemPoliciesDefault()
{
    return QStringLiteral("/etc/gemini-cli/policies");
}

const QStringList& GeminiEngine::passEnv()
{
    // HOME remains the user's real home; the tool's private one is passed separately as
    // GEMINI_CLI_HOME by appEnv().
    static const QStringList names { QStringLiteral("HOME"), QStringLiteral("USER"), QStringLiteral("LOGNAME"),
                                     QStringLiteral("SHELL"), QStringLiteral("TMPDIR"), QStringLiteral("LANG") };
    return names;
}

const QStringList& GeminiEngine::passEnvInteractive()
{
    static const QStringList names { QStringLiteral("TERM"), QStringLiteral("COLORTERM") };
    return names;
}

const QStringList& GeminiEngine::passLC()
{
    static const QStringList names { QStringLiteral("LC_ALL"), QStringLiteral("LC_CTYPE"), QStringLiteral("LC_MESSAGES"),
                                     QStringLiteral("LC_COLLATE"), QStringLiteral("LC_NUMERIC"), QStringLiteral("LC_TIME"),
                                     QStringLiteral("LC_MONETARY") };
    return names;
}

QString GeminiEngine::policyIgnoredMarker()
{
    return QStringLiteral("Ignoring --admin-policy");
}

// ---- files ------------------------------------------------------------------------

bool GeminiEngine::prepare(const std::optional<QString>& mcp, const std::optional<QString>& manual)
{
    // Folders come before the files written into them, and base_ before its subfolders. The
    // settings, the policy and the empty files are rewritten on every call, so changes made to
    // them in between do not last.
    const Paths paths(base_);
    if (!privateFolder(base_) || !privateFolder(paths.home) || !privateFolder(paths.work)
        || !privateFolder(QFileInfo(paths.settings).absolutePath()))
        return false;
    if (!writeFile(paths.settings, settingsData(mcp)))
        return false;
    // The tool reads user settings from its home too (hooks, servers): that
    // file is Dorvel's as well, empty, rewritten like the rest.
    const QString userFolder = paths.home + QStringLiteral("/.gemini");
    if (!privateFolder(userFolder) || !writeFile(userFolder + QStringLiteral("/settings.json"), QByteArrayLiteral("{}\n")))
        return false;
    if (!writeFile(paths.policy, policyTOML().toUtf8()))
        return false;
    // The first of these lies in work/.gemini, which exists by now because it is also the folder
    // of the settings file.
    for (const QString& stop : paths.envStops) {
        if (!writeFile(stop, QByteArray()))
            return false;
    }
    // Without a manual, a context file from an earlier call stays as it is.
    if (manual && !writeFile(paths.manual, manual->toUtf8()))
        return false;
    return true;
}

QJsonObject GeminiEngine::settings(const std::optional<QString>& mcp)
{
    // Some names here must agree with other places. The server name "dorvel" appears in the
    // allowed list, as the key under mcpServers and in the mcp_dorvel_* pattern of policyTOML();
    // if one changes alone, the mixer tools are lost. The context file name must equal the last
    // part of Paths::manual, or the tool does not read the manual.
    QJsonObject root {
        { QStringLiteral("security"),
          QJsonObject { { QStringLiteral("auth"), QJsonObject { { QStringLiteral("selectedType"), QStringLiteral("oauth-personal") } } } } },
        { QStringLiteral("general"),
          QJsonObject { { QStringLiteral("enableAutoUpdate"), false }, { QStringLiteral("enableAutoUpdateNotification"), false } } },
        { QStringLiteral("mcp"), QJsonObject { { QStringLiteral("allowed"), QJsonArray { QStringLiteral("dorvel") } } } },
        { QStringLiteral("tools"), QJsonObject { { QStringLiteral("core"), QJsonArray() } } },
        { QStringLiteral("skills"), QJsonObject { { QStringLiteral("enabled"), false } } },
        { QStringLiteral("context"), QJsonObject { { QStringLiteral("fileName"), QStringLiteral("DORVEL.md") } } },
    };
    // Without a path to dorvel-mcp the server entry is left out, while the allowed list still
    // names it. With trust set, the tool does not ask for confirmation before it calls this
    // server's tools.
    if (mcp) {
        const QJsonObject dorvel { { QStringLiteral("command"), *mcp },
                                   { QStringLiteral("args"), QJsonArray() },
                                   { QStringLiteral("trust"), true } };
        root.insert(QStringLiteral("mcpServers"), QJsonObject { { QStringLiteral("dorvel"), dorvel } });
    }
    return root;
}

QByteArray GeminiEngine::settingsData(const std::optional<QString>& mcp)
{
    // A JSON object keeps its keys sorted and writes slashes as they are.
    return QJsonDocument(settings(mcp)).toJson(QJsonDocument::Indented);
}

const QString& GeminiEngine::policyTOML()
{
    // The higher priority wins, so a mixer tool meets the allow rule at 999 before the catch-all
    // denial at 998. With the two numbers swapped, the mixer tools would be denied as well. The
    // empty strings become the blank line between the rules and the line feed at the end.
    static const QString text = QStringList {
        QStringLiteral("# Dorvel 가 씀 (Gemini CLI --admin-policy). 믹서 도구(dorvel-mcp)만 허용, 나머지 도구는 전부 거부 = 모델에 안 보임."), // not translated
        QStringLiteral("[[rule]]"),
        QStringLiteral("toolName = \"mcp_dorvel_*\""),
        QStringLiteral("decision = \"allow\""),
        QStringLiteral("priority = 999"),
        QString(),
        QStringLiteral("[[rule]]"),
        QStringLiteral("toolName = \"*\""),
        QStringLiteral("decision = \"deny\""),
        QStringLiteral("priority = 998"),
        QStringLiteral("denyMessage = \"Dorvel: mixer tools (dorvel) only\""),
        QString(),
    }.join(QLatin1Char('\n'));
    return text;
}

std::optional<QString> GeminiEngine::policyConflict(const QString& dir)
{
    // A folder that cannot be listed counts as empty.
    const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The file name alone decides: one name ending in ".toml", in lower case, is a conflict,
    // whatever the file holds. The message names the folder, not the file.
    for (const QString& name : names) {
        if (name.endsWith(QStringLiteral(".toml")))
            return policyIgnoredError(dir);
    }
    return std::nullopt;
}

QString GeminiEngine::policyIgnoredError(const QString& path)
{
    return L10n::text(TranslationText {
        QStringLiteral("이 컴퓨터에 Gemini CLI 시스템 정책({0})이 있어 Dorvel 의 도구 제한이 무시됩니다. 안전을 위해 실행하지 않음"),
        { path } });
}

// ---- environment --------------------------------------------------------------------

std::vector<std::pair<QString, QString>> GeminiEngine::appEnv(const QString& home, const QString& path, bool interactive)
{
    // The two storage variables belong together: they make the tool keep its sign-in as plain
    // files under home, the folder that privateFolder() closes to others and whose files
    // signInFiles() lists.
    std::vector<std::pair<QString, QString>> vars {
        { QStringLiteral("PATH"), path },
        { QStringLiteral("GEMINI_CLI_HOME"), home },
        { QStringLiteral("GEMINI_CLI_TRUST_WORKSPACE"), QStringLiteral("true") },
        { QStringLiteral("GEMINI_CLI_NO_RELAUNCH"), QStringLiteral("true") },
        { QStringLiteral("GEMINI_FORCE_ENCRYPTED_FILE_STORAGE"), QStringLiteral("false") },
        { QStringLiteral("GEMINI_FORCE_FILE_STORAGE"), QStringLiteral("true") },
    };
    // A child without a terminal must not open a browser, and colour codes would get into the
    // output that the engine reads. The sign-in window is interactive and gets neither variable.
    if (!interactive) {
        vars.emplace_back(QStringLiteral("NO_BROWSER"), QStringLiteral("true"));
        vars.emplace_back(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
    }
    return vars;
}

QProcessEnvironment GeminiEngine::environment(const QProcessEnvironment& base, const QString& home, const QString& path)
{
    // Starts empty instead of copying base, so a variable that is not let through below, such as
    // an API key set in the user's shell, does not reach the child.
    QProcessEnvironment env;
    for (const QString& key : base.keys()) {
        // DORVEL_CONTROL_DIR lets dorvel-mcp, started by the tool, find
        // this Dorvel's control file.
        if (passEnv().contains(key) || key.startsWith(QStringLiteral("LC_")) || key == QLatin1String("DORVEL_CONTROL_DIR"))
            env.insert(key, base.value(key));
    }
    // PATH is not among the names passed on above, so the child sees only the one given here.
    for (const auto& [key, value] : appEnv(home, path, false))
        env.insert(key, value);
    return env;
}

// ---- search -------------------------------------------------------------------------

QStringList GeminiEngine::candidates(const QString& home)
{
    // Lists the fixed install places first and then one entry for each nvm version. Nothing is
    // tested for existence here, so the list may name files that are not there.
    QStringList out {
        home + QStringLiteral("/.npm-global/bin/gemini"),
        QStringLiteral("/opt/homebrew/bin/gemini"),
        QStringLiteral("/usr/local/bin/gemini"),
        home + QStringLiteral("/.local/bin/gemini"),
        home + QStringLiteral("/.volta/bin/gemini"),
        home + QStringLiteral("/.bun/bin/gemini"),
    };
    const QString nvm = home + QStringLiteral("/.nvm/versions/node");
    // A missing nvm folder gives an empty list, which leaves just the fixed places. Sorting by
    // name is switched off because the next step sets the order.
    QStringList versions = QDir(nvm).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::NoSort);
    // Sorts the newest version first: v22.1.0, v20.11.1, v20.9.0. A plain text comparison in the
    // same direction would put v9.0.0 ahead of v22.1.0.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return compareNumerically(a, b) > 0; });
    for (const QString& version : versions)
        out << nvm + QLatin1Char('/') + version + QStringLiteral("/bin/gemini");
    return out;
}

std::optional<QString> GeminiEngine::find()
{
    if (std::optional<QString> found = AIShared::findExecutable(QStringLiteral("gemini"), candidates(QDir::homePath())))
        return found;
    // npm's global folder can be set to a place the candidates do not cover, so npm itself is
    // asked when they and the login shell gave nothing.
    const std::optional<QByteArray> prefix = AIShared::loginShellOutput(QStringLiteral("npm prefix -g"));
    if (!prefix)
        return std::nullopt;
    // The answer ends with a line feed that would otherwise become part of the path. An empty
    // answer must stop here, or the path would turn into "/bin/gemini".
    const QString folder = QString::fromUtf8(*prefix).trimmed();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = folder + QStringLiteral("/bin/gemini");
    // The prefix only tells where npm puts global packages, not that gemini is among them, so the
    // file itself is tested.
    if (!executableFile(path))
        return std::nullopt;
    return path;
}

std::function<std::optional<QString>()> GeminiEngine::search() const
{
    // Hands back a function and does not search itself, so that findGemini() can run it in place
    // and locate() on another thread. The fallback captures nothing of the engine.
    if (options_.search)
        return options_.search;
    return [] { return find(); };
}

std::optional<QString> GeminiEngine::findGemini()
{
    if (options_.executable)
        return options_.executable;
    // Blocks the calling thread while it searches and, unlike locate(), does not consult mayRun().
    // A search without a result leaves geminiPath_ empty, so the next call searches again.
    if (!geminiPath_)
        geminiPath_ = search()();
    return geminiPath_;
}

// With a known path, then is called before this returns; otherwise it is called after a search on
// another thread, so callers must cope with both. When nothing is found, then still runs and
// receives none. When the path is refused, then is not called at all, and the outcome shows only
// in the account state that mayRun() sets.
void GeminiEngine::locate(std::function<void(std::optional<QString>)> then)
{
    // Judged at every step, also where it was found before: its folders
    // may have changed since.
    auto judged = [this, then = std::move(then)](std::optional<QString> path) {
        if (path && !mayRun(*path))
            return;
        then(std::move(path));
    };
    if (options_.executable) {
        judged(options_.executable);
        return;
    }
    if (geminiPath_) {
        judged(geminiPath_);
        return;
    }
    // search() itself runs here and only picks the function; the slow work happens when that
    // function is called elsewhere. geminiPath_ is written in the callback, not by the search.
    OffThread::run(this, search(), [this, judged = std::move(judged)](std::optional<QString> path) {
        // A search that found nothing is tried again next time.
        if (path)
            geminiPath_ = path;
        judged(std::move(path));
    });
}

bool GeminiEngine::mayRun(const QString& path)
{
    if (trust_.judge(path)) {
        // Only a refused account goes back to checking. Any other state is left alone, so the
        // repeated checks do not wipe a sign-in state that is already known.
        if (account_.peek().state == AIAccount::State::refused)
            setAccount(AIAccount { AIAccount::State::checking, {}, {}, {}, {} });
        return true;
    }
    // Looked for afresh next time: the user may install it elsewhere.
    geminiPath_.reset();
    // Replaces the whole account, so details of an earlier sign-in do not linger beside the
    // refusal. An executable fixed in the options is not forgotten by the reset above and is
    // judged again on the next call.
    setAccount(AIAccount { AIAccount::State::refused, {}, {}, {}, {} });
    return false;
}
