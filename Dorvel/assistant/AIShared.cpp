#include "assistant/AIShared.h"

#include "console/ShownText.h"
#include "control/ControlFile.h"
#include "control/FolderTrust.h"
#include "l10n/L10n.h"
#include "runtime/FileReplace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <algorithm>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A broken shell profile must not hold the window: the login shell gets
// this long in all.
constexpr int shellWaitMs = 5000;

const QString manualResource = QStringLiteral(":/dorvel/ai-manual.md");

bool spaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimSpacesAndTabs(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && spaceOrTab(text[from]))
        ++from;
    while (to > from && spaceOrTab(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The resource's text, read once; none when it is missing or not UTF-8.
const std::optional<QString>& manualSource()
{
    static const std::optional<QString> source = [] () -> std::optional<QString> {
        QFile file(manualResource);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return strictUtf8(file.readAll());
    }();
    return source;
}

// Runs the login shell with a command and its arguments; its standard output,
// none when it cannot be started or does not end in time.
std::optional<QByteArray> loginShell(const QString& command, const QStringList& args)
{
    QProcess shell;
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(QProcess::nullDevice());
    // "sh" names the script; the arguments follow as $1, $2 … untouched.
    shell.start(QStringLiteral("/bin/sh"), QStringList { QStringLiteral("-lc"), command, QStringLiteral("sh") } + args);
    const QDeadlineTimer deadline(shellWaitMs);
    if (!shell.waitForStarted(int(deadline.remainingTime())))
        return std::nullopt;
    if (!shell.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())))) {
        shell.kill();
        shell.waitForFinished(1000);
        return std::nullopt;
    }
    return shell.readAllStandardOutput();
}

bool executableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString AIShared::workDir()
{
    // The control folder's rule lives with the control file, so that Dorvel
    // and dorvel-mcp always agree on it; an empty folder is the working one.
    const QString folder = ControlInfo::dir();
    QString dir = QStringLiteral("ai");
    if (!folder.isEmpty())
        dir = folder.endsWith(QLatin1Char('/')) ? folder + dir : folder + QLatin1Char('/') + dir;
    // Made owner-only: a folder others could enter would be refused.
    ControlInfo::makeFolders(dir);
    return dir;
}

FailureText AIShared::problemFailure(const ControlInfo::Problem& problem)
{
    // A reason without values is one of the program's fixed sentences or
    // the system's own words (an error of the file system): read in the
    // language of the moment as far as the table knows it.
    FailureText reason = problem.values.isEmpty() ? FailureText::stored(problem.reason)
                                                  : FailureText(TranslationText { problem.reason, problem.values });
    if (!problem.remedy.isEmpty())
        reason = FailureText::joined(ControlInfo::remedyJoint(),
                                     { reason, FailureText(TranslationText { problem.remedy, problem.remedyValues }) });
    FailureText text { TranslationText(problem.message) };
    text.literal(QStringLiteral(": ") + problem.path);
    if (!reason.isEmpty())
        text.literal(QStringLiteral(" (")).append(QString(), reason).literal(QStringLiteral(")"));
    return text;
}

QString AIShared::problemText(const ControlInfo::Problem& problem)
{
    return problemFailure(problem).shown();
}

std::optional<ControlInfo::Problem> AIShared::folderRefusal(const QStringList& folders)
{
    const uid_t me = ::geteuid();
    ControlInfo::closeDefaultFolder();
    if (std::optional<ControlInfo::Problem> problem = ControlInfo::untrusted(me, false))
        return problem;
    const QString control = QDir::cleanPath(QFileInfo(ControlInfo::dir()).absoluteFilePath());
    const QString own = QStringLiteral("다른 사용자도 쓸 수 있는 AI 작업 폴더라 믿지 않음");
    const QString way = QStringLiteral("AI 작업 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음");
    for (const QString& folder : folders) {
        const QString relative = QDir(control).relativeFilePath(QFileInfo(folder).absoluteFilePath());
        if (relative.startsWith(QStringLiteral("..")))
            continue; // not inside the control folder: not one of these
        QString path = control;
        for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            path += QLatin1Char('/') + part;
            const QByteArray native = QFile::encodeName(path);
            struct stat st {};
            if (::lstat(native.constData(), &st) != 0)
                break; // made later, by this user, inside a folder already checked
            // A link in a folder's place leads to a folder Dorvel did not
            // make: judged where it leads, by who may change it and the way
            // there, and never changed.
            const bool link = S_ISLNK(st.st_mode);
            if (link && (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))) {
                // Leads nowhere yet: judged by the folder it would be made in.
                if (const std::optional<FolderTrust::Opening> open = FolderTrust::opening(path))
                    return ControlInfo::refusal(*open, own, way);
                break;
            }
            // Not the user's to change: a control folder of their own mends it.
            if (st.st_uid != me)
                return ControlInfo::refusal({ path, FolderTrust::Opening::Who::owner, FolderTrust::userNameOf(st.st_uid), {}, false },
                                            QStringLiteral("AI 작업 폴더가 다른 사용자의 것이라 믿지 않음"), way);
            // The program's own folder is closed to the others; one in a
            // folder the user named, or reached by a link, is left as it is,
            // and refused with the command that closes it.
            if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0
                && (link || ControlInfo::userNamed(path) || ::chmod(native.constData(), st.st_mode & 07755) != 0)) {
                const bool everyone = (st.st_mode & S_IWOTH) != 0;
                FolderTrust::Opening loose { path, everyone ? FolderTrust::Opening::Who::everyone : FolderTrust::Opening::Who::group,
                                             everyone ? QString() : FolderTrust::groupNameOf(st.st_gid), {}, false };
                loose.shared = (st.st_mode & S_ISVTX) != 0;
                return ControlInfo::refusal(loose, own, way);
            }
            if (const std::optional<FolderTrust::Opening> open = FolderTrust::opening(path))
                return ControlInfo::refusal(*open, own, way);
        }
    }
    return std::nullopt;
}

QString AIShared::fallbackManual()
{
    static const QString text = QStringList {
        QStringLiteral("너는 행사 현장 음향 오퍼레이터를 돕는 Behringer 믹서(X AIR XR18 · XR16 · XR12 / X32 · M32) 도우미다. 채널 · 버스 · 매트릭스 수는 mixer_status 의 structure 대로. 사용자는 한국어로 짧게 요청한다. 답도 한국어로 짧게."), // not translated
        QStringLiteral("도구: mixer_overview(전체) · strip_detail(채널 하나 자세히) · fx_detail · fx_catalog(FX 칸 · 종류 · 파라미터) · scene_list(씬 칸) · meters(지금 레벨 · RTA) · propose_changes(바꿀 값 제안 · scene_save)."), // not translated
        QStringLiteral("규칙:"), // not translated
        QStringLiteral("- 바꾸기 전에 꼭 지금 값을 읽어라(overview → strip_detail). 채널 이름으로 사람이 부른다(예: \"MC 1\", \"보컬\")."), // not translated
        QStringLiteral("- 값은 propose_changes 로만 바꾼다. 사람이 적용을 눌러야 믹서로 간다(바로 적용 모드면 즉시) — 결과의 status 를 보고 말하라."), // not translated
        QStringLiteral("- [Dorvel event session]은 이 앱 실행 동안의 임시 이력이다. 전송/미확인은 적용 성공이 아니다. 이전 값보다 새 믹서 조회가 우선이며 refreshRequired면 다시 읽고 판단한다."), // not translated
        QStringLiteral("- 필요한 최소한만 바꾼다. 사용자가 볼륨(페이더) · 게인을 바꾸라고 하지 않으면 페이더 · 게인은 건드리지 마라. 48V(phantom)는 사용자가 분명히 말할 때만."), // not translated
        QStringLiteral("- 하울링 위험: 이미 하울링 났던 주파수 근처는 부스트하지 마라. 모니터 버스에 큰 부스트 금지."), // not translated
        QStringLiteral("- 메인 LR · 모노(M/C) · 매트릭스 뮤트 · 페이더는 사용자가 그 말을 했을 때만."), // not translated
        QStringLiteral("- FX 종류는 fx_catalog 의 빈 칸(free)만 바꾼다(쓰는 칸은 파라미터만). 바꿀 값이 20개를 넘거나 처음 세팅이면 scene_save 로 빈 칸에 먼저 저장. 씬 불러오기는 제안하지 않는다."), // not translated
        QStringLiteral("- 무엇을 왜 바꿨는지 한두 줄로 설명하라. 모르면 추측하지 말고 읽어서 확인하라."), // not translated
        QStringLiteral("- 판단은 SR 엔지니어처럼: 원인 먼저, 앞단(소스 · 게인 · 로우컷)부터, EQ 는 컷 먼저 · 작게. 한 채널 문제는 그 채널에서, 메인 EQ 는 모든 소스가 같은 문제일 때만. 반사 · 빗살 소리처럼 EQ 로 못 고치는 건 할 일을 말하라."), // not translated
    }.join(QLatin1Char('\n'));
    return text;
}

QString AIShared::manual(const QString& text, MixerFamily family)
{
    static const QString open = QStringLiteral("<!-- 묶음:"); // not translated
    static const QString close = QStringLiteral("-->");
    static const QString end = QStringLiteral("<!-- 묶음 끝 -->"); // not translated
    const QString mine = family == MixerFamily::x32 ? QStringLiteral("x32") : QStringLiteral("xair");

    std::optional<QString> section;
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        const QString t = trimSpacesAndTabs(line);
        if (t.startsWith(open) && t.endsWith(close)) {
            section = trimSpacesAndTabs(t.mid(open.size(), t.size() - open.size() - close.size()));
            continue;
        }
        if (t == end) {
            section.reset();
            continue;
        }
        if (!section || *section == mine)
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

QString AIShared::manualText(MixerFamily family)
{
    const std::optional<QString>& source = manualSource();
    QString text = manual(source ? *source : fallbackManual(), family);
    if (L10n::language() == L10n::Language::english) {
        text += QStringLiteral("\n\nUI language: English. Reply to the user in concise English. Keep user names, "
                               "device names, OSC addresses and parameter values unchanged. This overrides the "
                               "earlier Korean response-language instruction only.");
    }
    return text;
}

std::optional<QString> AIShared::manualFile(MixerFamily family)
{
    const QString path = workDir() + QStringLiteral("/ai-manual-")
        + (family == MixerFamily::x32 ? QStringLiteral("x32") : QStringLiteral("xair")) + QStringLiteral(".md");
    if (FileReplace::write(path, manualText(family).toUtf8()))
        return std::nullopt;
    return path;
}

std::optional<QString> AIShared::loginPATH()
{
    static std::once_flag once;
    static std::optional<QString> path;
    std::call_once(once, [] {
        const std::optional<QByteArray> out = loginShell(QStringLiteral("printf %s \"$PATH\""), {});
        if (out)
            path = strictUtf8(*out);
    });
    return path;
}

std::optional<QByteArray> AIShared::loginShellOutput(const QString& command, const QStringList& args)
{
    return loginShell(command, args);
}

QString AIShared::childPATH(const QString& folder)
{
    return childPATH(folder, qEnvironmentVariable("PATH"), loginPATH(), QDir::homePath());
}

QString AIShared::childPATH(const QString& folder, const QString& ownPATH, const std::optional<QString>& loginPATH,
                            const QString& home)
{
    const QString usual = QStringLiteral("/opt/homebrew/bin:/usr/local/bin:") + home + QStringLiteral("/.npm-global/bin:")
        + home + QStringLiteral("/.local/bin:/usr/bin:/bin");
    QStringList kept;
    for (const QString& part : { ownPATH, loginPATH.value_or(QString()), usual, folder }) {
        for (const QString& piece : part.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (!kept.contains(piece))
                kept << piece;
        }
    }
    return kept.join(QLatin1Char(':'));
}

std::optional<QString> AIShared::findExecutable(const QString& name, const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        if (executableFile(candidate))
            return candidate;
    }
    const std::optional<QByteArray> out = loginShell(QStringLiteral("command -v -- \"$1\""), { name });
    if (!out)
        return std::nullopt;
    const QString found = QString::fromUtf8(*out).trimmed();
    if (!executableFile(found))
        return std::nullopt;
    return found;
}

QString AIShared::toolFileRefusal()
{
    return QStringLiteral("다른 사용자도 바꿀 수 있는 AI 도구 파일이라 실행하지 않음");
}

QString AIShared::toolFolderRefusal()
{
    return QStringLiteral("AI 도구가 있는 폴더나 그리로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 실행하지 않음");
}

QString AIShared::toolElsewhere()
{
    return QStringLiteral("이 폴더는 바꾸지 말고 이 사용자나 root 만 바꿀 수 있는 폴더에 도구를 설치");
}

std::optional<ControlInfo::Problem> AIShared::toolRefusal(const QString& path)
{
    const auto problem = [](const FolderTrust::Opening& open) {
        // The remedy is the tool's place, not the control folder.
        return ControlInfo::refusal(open, toolFileRefusal(), toolFolderRefusal(), toolElsewhere());
    };
    const QString spelled = QFileInfo(path).absoluteFilePath();
    // Nothing there to run: the start fails as for a tool that is gone,
    // and the tool is looked for again.
    if (!QFileInfo::exists(spelled))
        return std::nullopt;
    // Every folder from the root to the file, through every link.
    if (const std::optional<FolderTrust::Opening> open = FolderTrust::opening(spelled)) {
        FolderTrust::Opening named = *open;
        // A folder is on the way to the file; the file (or a link to it)
        // is the tool's own.
        named.onTheWay = !QFileInfo(named.folder).isFile();
        return problem(named);
    }
    // The file the links lead to.
    const QString real = QFileInfo(spelled).canonicalFilePath();
    if (const std::optional<FolderTrust::Opening> open = FolderTrust::entryOpening(real.isEmpty() ? spelled : real))
        return problem(*open);
    return std::nullopt;
}

std::optional<QString> AIShared::mcpPath()
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    return mcpPathIn(QCoreApplication::applicationDirPath());
}

std::optional<QString> AIShared::mcpPathIn(const QString& programFolder)
{
    const QString path = programFolder + QStringLiteral("/dorvel-mcp");
    if (!executableFile(path))
        return std::nullopt;
    return path;
}

bool AIShared::snapshot()
{
    return qEnvironmentVariableIsSet("DORVEL_SNAPSHOT");
}

QHash<QString, QString> AIShared::toolLabel()
{
    static const std::pair<const char*, const char*> labels[] = {
        { "signal_check", "소리 경로 점검" },
        { "mixer_status", "믹서 상태 확인" },
        { "mixer_overview", "전체 채널 읽기" },
        { "strip_detail", "채널 자세히 읽기" },
        { "fx_detail", "FX 읽기" },
        { "meters", "미터 · RTA 읽기" },
        { "propose_changes", "바꿀 값 제안" },
        { "fx_catalog", "FX 목록 읽기" },
        { "scene_list", "씬 목록 읽기" },
    };
    QHash<QString, QString> out;
    for (const auto& [tool, label] : labels)
        out.insert(QString::fromLatin1(tool), L10n::text(QString::fromUtf8(label)));
    return out;
}

QString AIShared::quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            // Other control characters (C1 ones too) and the Unicode line
            // and paragraph separators would start a new line in the
            // model's eyes, or steer a terminal that shows the text.
            if (ShownText::controlCharacter(u) || ShownText::lineSeparator(u))
                out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}
