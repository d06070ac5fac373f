// The control folder reached in the shapes users give it: through a link to
// their own folder, through a link to a folder open to everyone, named
// relatively, or with the program's own folder replaced by a link. The
// user's own files are never refused however the path is spelled; what
// others may change is refused, and no folder Dorvel did not make changes.
#include "FakeEngine.h"
#include "ScopedEnv.h"
#include "assistant/AIAssistant.h"
#include "assistant/AIEngines.h"
#include "assistant/AIProvider.h"
#include "control/ControlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
                                               + QStringLiteral(" (모든 사용자가 쓸 수 있음 — 고치려면: chmod o-w ") + problem->path + ')');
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

} // namespace
