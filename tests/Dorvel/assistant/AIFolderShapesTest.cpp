// The control folder reached in the shapes users give it: through a link to
// their own folder, through a link to a folder open to everyone, named
// relatively, or with the program's own folder replaced by a link. The
// user's own files are never refused however the path is spelled; what
// others may change is refused, and no folder Dorvel did not make changes.
#include "FakeEngine.h"
#include "ScopedEnv.h"
#include "WaitFor.h"
#include "assistant/AIAssistant.h"
#include "assistant/AIEngines.h"
#include "assistant/AIProvider.h"
#include "assistant/AIShared.h"
#include "assistant/engines/ClaudeEngine.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "console/Human.h"
#include "control/ControlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(AIFolderShapes, ControlFolderShapesAgainstTheClaudeRefusal)
{
    struct Case {
        const char* shape;
        bool named;        // DORVEL_CONTROL_DIR names it; else the program's own folder is a link
        mode_t target;     // the mode of the folder the link leads to
        bool relative;     // DORVEL_CONTROL_DIR given relative to the working folder
        const char* refusal; // none: Claude starts
    };
    const Case cases[] = {
        { "a named folder through a link to the user's own folder", true, 0700, false, nullptr },
        { "a named folder through a link to a folder open to everyone", true, 0777, false,
          "제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음" },
        { "a named folder through a link to a sticky folder open to everyone", true, 01777, false,
          "Dorvel 이 쓰지 않은 AI 도구 설정이 있어 도구를 켜지 않음" },
        { "a named folder given relatively", true, 0700, true, "상대 경로인 제어 폴더는 프로그램마다 다른 곳을 가리켜 쓰지 않음" },
        { "the program's own folder a link to the user's own folder", false, 0700, false, nullptr },
        { "the program's own folder a link to a folder open to everyone", false, 0777, false,
          "제어 폴더로 가는 길의 폴더를 다른 사용자도 바꿀 수 있어 믿지 않음" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(native(dir.path()).constData(), 0700), 0);
        // The user's folder (or a loose one), holding an instruction file the
        // tool reads from the folders above its work folder.
        const QString real = dir.filePath(QStringLiteral("real"));
        ASSERT_TRUE(QDir().mkpath(real));
        ASSERT_EQ(::chmod(native(real).constData(), c.target), 0);
        QFile instructions(real + QStringLiteral("/CLAUDE.md"));
        ASSERT_TRUE(instructions.open(QIODevice::WriteOnly));
        instructions.write("the user's own instructions\n");
        instructions.close();

        const QString link = dir.filePath(QStringLiteral("link"));
        const QString data = dir.filePath(QStringLiteral("data"));
        QString control;
        if (c.named) {
            ASSERT_TRUE(QFile::link(real, link));
            control = link + QStringLiteral("/ctl");
        } else {
            // ~/.local/share/Dorvel as a link.
            ASSERT_TRUE(QDir().mkpath(data));
            control = data + QStringLiteral("/Dorvel");
            ASSERT_TRUE(QFile::link(real + QStringLiteral("/inner"), control));
            ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/inner")));
            ASSERT_EQ(::chmod(native(real + QStringLiteral("/inner")).constData(), c.target), 0);
        }
        // Run from the temporary folder, so that a relative folder lands
        // nowhere it could stay.
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        const QString named = c.relative ? QStringLiteral("link/ctl") : control;
        ScopedEnv data_ { "XDG_DATA_HOME", native(data) };
        ScopedEnv env { "DORVEL_CONTROL_DIR", c.named ? std::optional(native(named)) : std::nullopt };
        ASSERT_EQ(ControlInfo::dir(), named);

        const std::optional<ControlInfo::Problem> written = ControlInfo::write(4242, QStringLiteral("token"));
        AIAssistant ai(AIAssistant::Options { nullptr, false, nullptr, {} });
        QStringList journal;
        const std::unique_ptr<AIEngine> engine = AIEngines::guarded(
            std::make_unique<FakeEngine>(AIProvider::claude, ai, &journal), ai, AIEngines::toolRule(AIProvider::claude, named));
        engine->send(QStringLiteral("안녕"));
        const std::optional<ControlInfo::Problem> problem = engine->refusal();
        ASSERT_TRUE(QDir::setCurrent(before));

        if (!c.refusal) {
            EXPECT_FALSE(written) << written->text().toStdString();
            EXPECT_FALSE(problem) << problem->text().toStdString();
            EXPECT_TRUE(journal.contains(QStringLiteral("claude.send")));
        } else {
            ASSERT_TRUE(problem);
            EXPECT_EQ(problem->message.toStdString(), c.refusal);
            if (c.target == 0777) {
                EXPECT_EQ(problem->path, QFileInfo(real).canonicalFilePath()) << "the folder that is open is named";
                EXPECT_EQ(problem->text(), problem->message + QStringLiteral(": ") + problem->path
                                               + QStringLiteral(" (모든 사용자가 쓸 수 있음 — 고치려면: chmod go-w ") + problem->path + ')');
            }
            EXPECT_FALSE(journal.contains(QStringLiteral("claude.send")));
            if (c.relative) {
                ASSERT_TRUE(written) << "the control file is not written either";
                EXPECT_EQ(written->message.toStdString(), c.refusal);
                EXPECT_EQ(written->path, named);
                EXPECT_EQ(written->reason, QStringLiteral("DORVEL_CONTROL_DIR"));
                EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("link/ctl")))) << "nothing made";
            } else if (!c.named) {
                ASSERT_TRUE(written);
                EXPECT_EQ(written->message.toStdString(), c.refusal);
            }
        }
        // Nothing Dorvel did not make changed.
        EXPECT_EQ(modeOf(real), c.target);
        if (!c.named) {
            EXPECT_EQ(modeOf(real + QStringLiteral("/inner")), c.target);
        }
    }
}

// The AI tool's own file in the places tools are installed: it runs only
// when nobody but the user and root may change the file, its folder and
// every folder on the way, judged through every link to the real file.
// The refusal names the file or the folder to mend.
TEST(AIFolderShapes, ToolFileShapes)
{
    const bool root = ::geteuid() == 0;
    enum class Named { none, file, folder };
    struct Case {
        const char* shape;
        const char* spelled; // the path found for `claude`, under the test folder
        Named refused;
        const char* named;   // what the refusal names, under the test folder
        bool rootOnly = false;
        // Who may write it and what mends it, as the line shows it; "{}"
        // stands for the named path.
        const char* why = "";
    };
    const char* const others = "모든 사용자가 쓸 수 있음. 고치려면: chmod go-w {}";
    const Case cases[] = {
        { "in the user's own folder", "own/claude", Named::none, "" },
        { "in a folder open to everyone", "open/claude", Named::folder, "open", false, others },
        { "in a sticky folder open to everyone", "sticky/claude", Named::none, "" },
        { "a file everyone may write", "loose/claude", Named::file, "loose/claude", false, others },
        { "a link (as npm makes) to a file in a folder open to everyone", "own/npm-claude", Named::folder,
          "lib/node_modules", false, others },
        { "a link in a folder open to everyone to the user's own file", "open/link-claude", Named::folder, "open", false,
          others },
        { "a link to the user's own file", "own/own-claude", Named::none, "" },
        { "in a folder a group with other members may write", "group/claude", Named::folder, "group", true,
          "그룹 54321이 쓸 수 있음. 고치려면: chmod g-w {}" },
        { "another user's file", "theirs/claude", Named::file, "theirs/claude", true,
          "사용자 nobody의 것. 고치려면: 이 폴더는 바꾸지 말고 이 사용자나 root 만 바꿀 수 있는 폴더에 도구를 설치" },
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(native(dir.path()).constData(), 0700), 0);
    const QString top = QFileInfo(dir.path()).canonicalFilePath();
    const auto at = [&](const char* relative) { return top + QLatin1Char('/') + QString::fromUtf8(relative); };
    const auto folder = [&](const char* relative, mode_t mode) {
        EXPECT_TRUE(QDir().mkpath(at(relative)));
        EXPECT_EQ(::chmod(native(at(relative)).constData(), mode), 0);
    };
    // A stand-in tool that answers its status as signed in.
    const auto tool = [&](const char* relative, mode_t mode) {
        QFile file(at(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho '{\"loggedIn\":true,\"email\":\"pa@hall.kr\"}'\n");
        file.close();
        EXPECT_EQ(::chmod(native(at(relative)).constData(), mode), 0);
    };
    folder("own", 0755);
    tool("own/claude", 0755);
    folder("open", 0777);
    tool("open/claude", 0755);
    folder("sticky", 01777);
    tool("sticky/claude", 0755);
    folder("loose", 0755);
    tool("loose/claude", 0777);
    folder("lib/node_modules/cli", 0755);
    ASSERT_EQ(::chmod(native(at("lib/node_modules")).constData(), 0777), 0);
    tool("lib/node_modules/cli/cli.js", 0755);
    ASSERT_TRUE(QFile::link(QStringLiteral("../lib/node_modules/cli/cli.js"), at("own/npm-claude")));
    ASSERT_TRUE(QFile::link(at("own/claude"), at("open/link-claude")));
    ASSERT_TRUE(QFile::link(QStringLiteral("claude"), at("own/own-claude")));
    if (root) {
        // A group nobody's tables know counts as one with other members.
        folder("group", 0775);
        ASSERT_EQ(::chown(native(at("group")).constData(), 0, 54321), 0);
        tool("group/claude", 0755);
        folder("theirs", 0755);
        tool("theirs/claude", 0755);
        ASSERT_EQ(::chown(native(at("theirs/claude")).constData(), 65534, 65534), 0);
    }

    const ScopedEnv control { "DORVEL_CONTROL_DIR", native(top + QStringLiteral("/control")) };
    ManualClock clock;
    AIAssistant ai(AIAssistant::Options { &clock, false, nullptr, {} });
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        if (c.rootOnly && !root)
            continue; // only root may give a folder to another group or user
        ++ran;
        const std::optional<ControlInfo::Problem> problem = AIShared::toolRefusal(at(c.spelled));
        ClaudeEngine::Options options;
        options.search = [path = at(c.spelled)] { return std::optional(path); };
        options.mcpPath = [] { return std::optional(QStringLiteral("/nonexistent/dorvel-mcp")); };
        ClaudeEngine engine(&ai, options);
        engine.refresh();
        waitFor([&] { return engine.account().state != AIAccount::State::checking; });

        if (c.refused == Named::none) {
            EXPECT_FALSE(problem) << (problem ? problem->text().toStdString() : std::string());
            EXPECT_EQ(engine.account().state, AIAccount::State::signedIn);
            EXPECT_FALSE(engine.refusal());
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, c.refused == Named::file ? AIShared::toolFileRefusal() : AIShared::toolFolderRefusal());
        EXPECT_EQ(problem->path, at(c.named));
        EXPECT_EQ(engine.account().state, AIAccount::State::refused);
        EXPECT_EQ(engine.refusal(), problem);
        // A request is refused with the path, and kept to be sent again.
        ai.setLastError(std::nullopt);
        engine.send(QStringLiteral("채널 1 게인 올려줘"));
        EXPECT_FALSE(engine.process());
        ASSERT_TRUE(ai.lastError());
        EXPECT_TRUE(ai.lastError()->contains(at(c.named))) << ai.lastError()->toStdString();
        // The line and the row's tooltip say who may write it and what
        // mends it.
        const QString why = QStringLiteral(" (") + QString::fromUtf8(c.why).replace(QStringLiteral("{}"), at(c.named)) + ')';
        ASSERT_TRUE(ai.lastFailure());
        EXPECT_TRUE(ai.lastFailure()->shown().endsWith(why)) << ai.lastFailure()->shown().toStdString();
        EXPECT_TRUE(AIShared::problemText(*problem).endsWith(why));
    }
    EXPECT_GT(ran, 0);

    // Each command, run as printed, mends what it names: the tool is then
    // accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const QString why = QString::fromUtf8(c.why);
        const qsizetype command = why.indexOf(QStringLiteral("고치려면: chmod"));
        if (c.refused == Named::none || (c.rootOnly && !root) || command < 0)
            continue;
        const std::optional<ControlInfo::Problem> problem = AIShared::toolRefusal(at(c.spelled));
        if (!problem)
            continue; // mended by an earlier case's command (the same folder)
        const QString printed = Human::fill(problem->remedy, problem->remedyValues);
        EXPECT_TRUE(printed.startsWith(QStringLiteral("chmod "))) << printed.toStdString();
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), printed });
        ASSERT_TRUE(shell.waitForFinished(-1));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        EXPECT_FALSE(AIShared::toolRefusal(at(c.spelled))) << printed.toStdString();
    }
}

} // namespace
