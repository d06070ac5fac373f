// The Gemini engine's fence: folder layout, the files prepare writes (byte
// for byte), owner-only folders, machine-wide policy detection, the child
// environment and the search for `gemini`.
#include "GeminiFixture.h"

#include "assistant/AIEngines.h"
#include "l10n/L10n.h"
#include "observation/Observation.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

using namespace EngineTest;

namespace {

// Calls the engine's setup functions and compares what they return or leave on disk with literals
// written out here, so a change to a path, key or message has to be made in both places. Tests of
// prepare run it on the fixture's engine and read the files back through paths(). Tests of layout,
// environment and candidates call GeminiEngine's functions directly, mostly with made-up paths.
// Where a test needs other options or its own search, it builds further engines from a copy of the
// fixture's options. GoogleTest makes a new fixture object for each test, so no test may rely on
// what another one wrote.
class GeminiSetupTest : public GeminiFixture {};

// Written out by hand instead of taken from policyTOML(), so the comparisons have an independent
// side. The higher priority wins in Gemini CLI: a tool named mcp_dorvel_x matches both rules and
// is allowed at 999, while another tool matches only the catch-all at 998 and is denied.
const char* const policyText =
    "# Dorvel 가 씀 (Gemini CLI --admin-policy). 믹서 도구(dorvel-mcp)만 허용, 나머지 도구는 전부 거부 = 모델에 안 보임.\n"
    "[[rule]]\n"
    "toolName = \"mcp_dorvel_*\"\n"
    "decision = \"allow\"\n"
    "priority = 999\n"
    "\n"
    "[[rule]]\n"
    "toolName = \"*\"\n"
    "decision = \"deny\"\n"
    "priority = 998\n"
    "denyMessage = \"Dorvel: mixer tools (dorvel) only\"\n";

// Gives 0 when stat fails, so a missing folder cannot pass for one with mode 0700.
unsigned mode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
    // folder's 040700 becomes 0700.
    return info.st_mode & 07777;
}

TEST_F(GeminiSetupTest, Layout)
{
    // One base folder yields the whole layout. The policy and the process id file lie directly in
    // it, outside the work folder that the tool runs in.
    const GeminiEngine::Paths p(QStringLiteral("/b"));
    EXPECT_EQ(p.home, QStringLiteral("/b/home"));
    EXPECT_EQ(p.work, QStringLiteral("/b/work"));
    EXPECT_EQ(p.settings, QStringLiteral("/b/work/.gemini/settings.json"));
    EXPECT_EQ(p.manual, QStringLiteral("/b/work/DORVEL.md"));
    EXPECT_EQ(p.policy, QStringLiteral("/b/dorvel-policy.toml"));
    // The order of the two entries matters to PrepareWithoutMcpOrManual, which fills the one at
    // index 1, work/.env.
    EXPECT_EQ(p.envStops[0], QStringLiteral("/b/work/.gemini/.env"));
    EXPECT_EQ(p.envStops[1], QStringLiteral("/b/work/.env"));
    EXPECT_EQ(p.loginPID, QStringLiteral("/b/login.pid"));
    EXPECT_EQ(p, GeminiEngine::Paths(QStringLiteral("/b")));
    EXPECT_FALSE(p == GeminiEngine::Paths(QStringLiteral("/c")));
}

// With dorvel-mcp: seven top-level keys in sorted order, the path's slashes
// unescaped; the policy exactly as the tool reads it; empty environment
// files; the manual; every folder owner-only.
TEST_F(GeminiSetupTest, PrepareWritesTheFenceByteForByte)
{
    // The space in the command and the Korean manual with its line end show that both are written
    // as given, without shell quoting or trimming.
    ASSERT_TRUE(engine->prepare(QStringLiteral("/opt/Dorvel app/dorvel-mcp"), QStringLiteral("매뉴얼 본문\n")));
    // The layout is that of QJsonDocument's indented output: four spaces a level, and an empty
    // array broken over two lines, as in "args" and "core".
    EXPECT_EQ(readAll(paths().settings),
              QByteArray("{\n"
                         "    \"context\": {\n"
                         "        \"fileName\": \"DORVEL.md\"\n"
                         "    },\n"
                         "    \"general\": {\n"
                         "        \"enableAutoUpdate\": false,\n"
                         "        \"enableAutoUpdateNotification\": false\n"
                         "    },\n"
                         "    \"mcp\": {\n"
                         "        \"allowed\": [\n"
                         "            \"dorvel\"\n"
                         "        ]\n"
                         "    },\n"
                         "    \"mcpServers\": {\n"
                         "        \"dorvel\": {\n"
                         "            \"args\": [\n"
                         "            ],\n"
                         "            \"command\": \"/opt/Dorvel app/dorvel-mcp\",\n"
                         "            \"trust\": true\n"
                         "        }\n"
                         "    },\n"
                         "    \"security\": {\n"
                         "        \"auth\": {\n"
                         "            \"selectedType\": \"oauth-personal\"\n"
                         "        }\n"
                         "    },\n"
                         "    \"skills\": {\n"
                         "        \"enabled\": false\n"
                         "    },\n"
                         "    \"tools\": {\n"
                         "        \"core\": [\n"
                         "        ]\n"
                         "    }\n"
                         "}\n"));
    EXPECT_EQ(readAll(paths().policy), QByteArray(policyText));
    // Checked apart from the file above, so a failure tells whether the text itself or the writing
    // of it changed.
    EXPECT_EQ(GeminiEngine::policyTOML().toUtf8(), QByteArray(policyText));
    for (const QString& stop : paths().envStops) {
        // isFile has to be checked as well, because QFileInfo::size() is also 0 for a file that
        // does not exist.
        EXPECT_TRUE(QFileInfo(stop).isFile()) << stop.toStdString();
        EXPECT_EQ(QFileInfo(stop).size(), 0);
    }
    EXPECT_EQ(readAll(paths().manual), QStringLiteral("매뉴얼 본문\n").toUtf8());
    // The nested folders are listed one by one because a closed parent says nothing about the mode
    // of a folder inside it.
    for (const QString& folder : { base, paths().home, paths().work, paths().work + QStringLiteral("/.gemini") })
        EXPECT_EQ(mode(folder), 0700u) << folder.toStdString();
}

// Without dorvel-mcp there is no "mcpServers" key; without a manual an
// existing context file stays; stale files are rewritten. A folder that was
// opened up (not to writing) stays as it is in a control folder the user
// named, and is closed again in the program's own.
TEST_F(GeminiSetupTest, PrepareWithoutMcpOrManual)
{
    // Lays down a complete set first, so that the next steps have something stale to spoil: a
    // policy that allows everything, a filled environment file and a home folder open to others.
    ASSERT_TRUE(engine->prepare(mcp, QStringLiteral("old manual")));
    ASSERT_TRUE(writeAll(paths().policy, "[[rule]]\ntoolName = \"*\"\ndecision = \"allow\"\n"));
    ASSERT_TRUE(writeAll(paths().envStops[1], "GEMINI_API_KEY=leak\n"));
    // Owner read, write and execute make 7, the group gets 0, and others get read and execute, 4 +
    // 1 = 5: mode 0705.
    ASSERT_TRUE(QFile::setPermissions(paths().home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                        | QFileDevice::ReadOther | QFileDevice::ExeOther));

    ASSERT_TRUE(engine->prepare(std::nullopt, std::nullopt));
    // Parsed instead of compared as bytes, since the exact format is covered by the test above;
    // here only the set of keys and their values matter.
    const QJsonObject written = QJsonDocument::fromJson(readAll(paths().settings)).object();
    EXPECT_EQ(written, GeminiEngine::settings(std::nullopt));
    EXPECT_FALSE(written.contains(QStringLiteral("mcpServers")));
    // QJsonObject::keys() returns the names sorted, so this list has to stay in alphabetical
    // order.
    EXPECT_EQ(written.keys(), (QStringList { QStringLiteral("context"), QStringLiteral("general"), QStringLiteral("mcp"),
                                             QStringLiteral("security"), QStringLiteral("skills"), QStringLiteral("tools") }));
    EXPECT_EQ(readAll(paths().manual), "old manual");
    EXPECT_EQ(readAll(paths().policy), QByteArray(policyText));
    EXPECT_EQ(readAll(paths().envStops[1]), "");
    EXPECT_EQ(mode(paths().home), 0705u);
    {
        // With the variable unset for this block, the same folder counts as the program's own, and
        // the second prepare brings 0705 back to 0700.
        ScopedEnv own { "DORVEL_CONTROL_DIR", std::nullopt };
        ASSERT_TRUE(engine->prepare(std::nullopt, std::nullopt));
    }
    EXPECT_EQ(mode(paths().home), 0700u);
}

TEST_F(GeminiSetupTest, PrepareFailsWhenAFolderCannotBeMade)
{
    ASSERT_TRUE(QDir().mkpath(base));
    // A plain file in the folder's place makes its creation fail even for root, which taking away
    // permissions would not.
    ASSERT_TRUE(writeAll(paths().work, "a file where the work folder belongs"));
    EXPECT_FALSE(engine->prepare(mcp, std::nullopt));
    // The policy would lie directly in the base folder, which exists, so its absence shows that
    // prepare stops at the failing folder before it writes this file.
    EXPECT_FALSE(QFileInfo::exists(paths().policy));
}

TEST_F(GeminiSetupTest, PolicyConflict)
{
    const QString folder = policies();
    // A missing folder, then one with other files only.
    EXPECT_EQ(GeminiEngine::policyConflict(folder), std::nullopt);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeAll(folder + QStringLiteral("/rules.json"), "{}"));
    // Contains .toml but does not end in it, so it must not count as a policy.
    ASSERT_TRUE(writeAll(folder + QStringLiteral("/rules.toml.bak"), ""));
    EXPECT_EQ(GeminiEngine::policyConflict(folder), std::nullopt);

    // A dot file is left out of a plain QDir listing, yet it has to count here. It is empty, so
    // the name alone decides.
    ASSERT_TRUE(writeAll(folder + QStringLiteral("/.hidden.toml"), ""));
    const std::optional<QString> message = GeminiEngine::policyConflict(folder);
    EXPECT_EQ(message, GeminiEngine::policyIgnoredError(folder));
    // Compared with the literal text too, which fixes both the wording and the folder put in place
    // of {0}.
    EXPECT_EQ(message, L10n::text(TranslationText {
                           QStringLiteral("이 컴퓨터에 Gemini CLI 시스템 정책({0})이 있어 Dorvel 의 도구 제한이 무시됩니다. 안전을 위해 실행하지 않음"),
                           { folder } }));
    EXPECT_EQ(GeminiEngine::systemPoliciesDefault(), QStringLiteral("/etc/gemini-cli/policies"));
    EXPECT_EQ(GeminiEngine::Options().systemPolicies, QStringLiteral("/etc/gemini-cli/policies"));
}

// Only the passed names, LC_ variables and Dorvel's control folder come
// from the app; PATH is the given one, whatever the app's was.
TEST_F(GeminiSetupTest, ChildEnvironment)
{
    // Starts out empty instead of copying the test's own environment, so the result depends only
    // on the entries below.
    QProcessEnvironment app;
    // Of these ten, EDITOR, GEMINI_API_KEY and TERM are dropped, PATH and NO_COLOR are replaced,
    // and the other five pass. LC_FANCY is no real locale category, so it shows that the prefix is
    // enough.
    const std::pair<const char*, const char*> given[] = {
        { "LC_ALL", "ko_KR.UTF-8" }, { "LC_FANCY", "x" }, { "HOME", "/home/pa" }, { "USER", "pa" },
        { "EDITOR", "vi" }, { "PATH", "/app/bin" }, { "GEMINI_API_KEY", "secret" }, { "TERM", "xterm" },
        { "DORVEL_CONTROL_DIR", "/run/dorvel" }, { "NO_COLOR", "0" },
    };
    for (const auto& [k, v] : given)
        app.insert(QString::fromLatin1(k), QString::fromLatin1(v));

    const QProcessEnvironment child = GeminiEngine::environment(app, QStringLiteral("/b/home"), QStringLiteral("/x/bin:/usr/bin"));
    // Gathered into a hash so that the whole set is compared at once; a variable too many fails as
    // surely as a missing one.
    QHash<QString, QString> got;
    for (const QString& key : child.keys())
        got.insert(key, child.value(key));
    const QHash<QString, QString> want {
        { QStringLiteral("LC_ALL"), QStringLiteral("ko_KR.UTF-8") },
        { QStringLiteral("LC_FANCY"), QStringLiteral("x") },
        { QStringLiteral("HOME"), QStringLiteral("/home/pa") },
        { QStringLiteral("USER"), QStringLiteral("pa") },
        { QStringLiteral("DORVEL_CONTROL_DIR"), QStringLiteral("/run/dorvel") },
        { QStringLiteral("PATH"), QStringLiteral("/x/bin:/usr/bin") },
        { QStringLiteral("GEMINI_CLI_HOME"), QStringLiteral("/b/home") },
        { QStringLiteral("GEMINI_CLI_TRUST_WORKSPACE"), QStringLiteral("true") },
        { QStringLiteral("GEMINI_CLI_NO_RELAUNCH"), QStringLiteral("true") },
        { QStringLiteral("GEMINI_FORCE_ENCRYPTED_FILE_STORAGE"), QStringLiteral("false") },
        { QStringLiteral("GEMINI_FORCE_FILE_STORAGE"), QStringLiteral("true") },
        { QStringLiteral("NO_BROWSER"), QStringLiteral("true") },
        { QStringLiteral("NO_COLOR"), QStringLiteral("1") },
    };
    EXPECT_EQ(got, want);

    // The interactive set lets the browser open and colours show.
    const auto interactive = GeminiEngine::appEnv(QStringLiteral("/b/home"), QStringLiteral("/p"), true);
    // The child environment above has eight variables that the engine sets itself; without
    // NO_BROWSER and NO_COLOR six remain. Asserted, because front() and back() need a list that is
    // not empty.
    ASSERT_EQ(interactive.size(), 6u);
    EXPECT_EQ(interactive.front(), std::make_pair(QStringLiteral("PATH"), QStringLiteral("/p")));
    EXPECT_EQ(interactive.back(), std::make_pair(QStringLiteral("GEMINI_FORCE_FILE_STORAGE"), QStringLiteral("true")));
}

// The nvm versions come last, the highest first, digit runs compared as
// numbers.
TEST_F(GeminiSetupTest, CandidatesOrderNvmVersionsHighestFirst)
{
    const QString home = dir.filePath(QStringLiteral("home"));
    // The home has no .nvm folder yet, so only the fixed places are listed, whether or not a file
    // exists there.
    EXPECT_EQ(GeminiEngine::candidates(home),
              (QStringList { home + QStringLiteral("/.npm-global/bin/gemini"), QStringLiteral("/opt/homebrew/bin/gemini"),
                             QStringLiteral("/usr/local/bin/gemini"), home + QStringLiteral("/.local/bin/gemini"),
                             home + QStringLiteral("/.volta/bin/gemini"), home + QStringLiteral("/.bun/bin/gemini") }));
    const QString nvm = home + QStringLiteral("/.nvm/versions/node/");
    // Made out of order on purpose. As plain text v20.9.0 would sort above v20.15.1, since '9' is
    // greater than '1'; compared as numbers, 15 beats 9.
    for (const char* v : { "v18.20.4", "v22.3.0", "v20.15.1", "v20.9.0", "v20.11.1" })
        ASSERT_TRUE(QDir().mkpath(nvm + QString::fromLatin1(v)));
    const QStringList found = GeminiEngine::candidates(home);
    // Six fixed places plus five versions. The version folders hold no gemini, so a candidate is a
    // place to look, not a file that was found.
    ASSERT_EQ(found.size(), 11);
    EXPECT_EQ(found.mid(6), (QStringList { nvm + QStringLiteral("v22.3.0/bin/gemini"), nvm + QStringLiteral("v20.15.1/bin/gemini"),
                                           nvm + QStringLiteral("v20.11.1/bin/gemini"), nvm + QStringLiteral("v20.9.0/bin/gemini"),
                                           nvm + QStringLiteral("v18.20.4/bin/gemini") }));
}

// The real search under a home of the test's: first a candidate; without
// one, what npm's global prefix holds, asked in the login shell (whose
// profile puts a fake npm first on PATH).
TEST_F(GeminiSetupTest, FindLooksInTheCandidatesThenNpmsPrefix)
{
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    // Both halves of the search depend on HOME: the candidates below it, and the profile that the
    // login shell reads.
    const ScopedEnv homeEnv("HOME", QFile::encodeName(home));
    const QString npmBin = dir.filePath(QStringLiteral("npm-bin"));
    const QString prefix = dir.filePath(QStringLiteral("npm prefix"));
    // Answers only to exactly "prefix -g"; with other arguments it prints nothing and fails. The
    // space in the prefix checks that the answer is taken as a whole line.
    ASSERT_TRUE(writeScript(npmBin + QStringLiteral("/npm"),
                            QStringLiteral("[ \"$*\" = 'prefix -g' ] && printf '%s\\n' ") + shellQuoted(prefix) + QLatin1Char('\n')));
    ASSERT_TRUE(writeAll(home + QStringLiteral("/.profile"), (QStringLiteral("PATH=") + shellQuoted(npmBin) + QStringLiteral(":$PATH\n")).toUtf8()));
    // Has to come before the fake gemini is written: the prefix is still empty, so a hit now comes
    // from elsewhere on the machine, such as /usr/local/bin.
    if (GeminiEngine::find()) // a real gemini on this machine would answer first
        GTEST_SKIP() << "gemini is installed here";

    ASSERT_TRUE(writeScript(prefix + QStringLiteral("/bin/gemini"), QStringLiteral("exit 0\n")));
    EXPECT_EQ(GeminiEngine::find(), prefix + QStringLiteral("/bin/gemini"));

    // The copy under npm's prefix stays in place, so this result shows that a candidate wins over
    // it.
    const QString local = home + QStringLiteral("/.local/bin/gemini");
    ASSERT_TRUE(writeScript(local, QStringLiteral("exit 0\n")));
    EXPECT_EQ(GeminiEngine::find(), local);
}

// A fixed executable is used without any search; a failed search is tried
// again, a successful one kept.
TEST_F(GeminiSetupTest, ExecutableOverrideAndCachedSearch)
{
    int searches = 0;
    std::optional<QString> answer;
    options.executable = QStringLiteral("/fixed/gemini");
    makeEngine();
    GeminiEngine::Options o = options;
    // Captures by reference, so the test can change the answer between calls and count how often
    // the engine asks.
    o.search = [&] { ++searches; return answer; };
    GeminiEngine fixed(ai.get(), base, o);
    EXPECT_EQ(fixed.findGemini(), QStringLiteral("/fixed/gemini"));
    EXPECT_EQ(searches, 0);
    // geminiPath() reports what a search has found, so it stays empty when the executable is
    // fixed.
    EXPECT_EQ(fixed.geminiPath(), std::nullopt);

    o.executable.reset();
    GeminiEngine searching(ai.get(), base, o);
    EXPECT_EQ(searching.findGemini(), std::nullopt);
    EXPECT_EQ(searching.findGemini(), std::nullopt);
    // Each of the two failed calls searched again, so a tool installed later can be found without
    // a new engine.
    EXPECT_EQ(searches, 2);
    answer = gemini;
    EXPECT_EQ(searching.findGemini(), gemini);
    // Another search would now find nothing, so the next call can only succeed from the kept
    // result; the count stays at 3.
    answer.reset();
    EXPECT_EQ(searching.findGemini(), gemini);
    EXPECT_EQ(searches, 3);
    EXPECT_EQ(searching.geminiPath(), gemini);
}

TEST_F(GeminiSetupTest, CreationModelMenuAndFactory)
{
    const std::vector<AIModelChoice> menu { { QStringLiteral("flash"), QStringLiteral("Flash (빠름)") },
                                            { QStringLiteral("pro"), QStringLiteral("Pro") },
                                            { QStringLiteral("auto"), QStringLiteral("자동") } };
    EXPECT_EQ(engine->models(), menu);
    EXPECT_EQ(engine->model(), QStringLiteral("flash"));
    EXPECT_EQ(engine->account(), (AIAccount { AIAccount::State::checking, {}, {}, {}, {} }));
    EXPECT_EQ(engine->installHint(),
              QStringLiteral("Gemini CLI 설치: 터미널에서  npm install -g @google/gemini-cli  (Node.js 20 이상 필요) → AI 창을 다시 열기"));

    // Setting the same model saves it without waking observers.
    QObject view;
    ObservationTracker tracker(&view, [] {});
    {
        // Reading the model inside the scope is what subscribes the tracker to it; the value
        // itself is not needed.
        ObservationScope scope(tracker);
        engine->model();
    }
    // Removes the saved entry first, so that finding "flash" afterwards proves that setModel wrote
    // it although the model did not change.
    settings->remove(QStringLiteral("aiGeminiModel"));
    engine->setModel(QStringLiteral("flash"));
    EXPECT_FALSE(tracker.pending());
    EXPECT_EQ(settings->value(QStringLiteral("aiGeminiModel")).toString(), QStringLiteral("flash"));
    engine->setModel(QStringLiteral("pro"));
    EXPECT_TRUE(tracker.pending());

    // The new engine shares the settings, so it starts with the "pro" saved just above and not
    // with the default "flash".
    const std::unique_ptr<AIEngine> made = AIEngines::tool(AIProvider::gemini, *ai);
    // The cast checks which engine the factory chose and gives access to its own getters; made
    // keeps the ownership.
    auto* real = dynamic_cast<GeminiEngine*>(made.get());
    ASSERT_TRUE(real);
    EXPECT_EQ(real->model(), QStringLiteral("pro"));
    EXPECT_EQ(real->base(), dir.filePath(QStringLiteral("control/ai/gemini")));
    EXPECT_EQ(real->systemPolicies(), QStringLiteral("/etc/gemini-cli/policies"));
}

} // namespace
