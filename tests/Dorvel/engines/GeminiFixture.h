#pragma once

#include "EngineTestSupport.h"
#include "ParamNames.h"
#include "ScopedEnv.h"

#include "assistant/AIAssistant.h"
#include "assistant/engines/GeminiEngine.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QHash>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures: texts (ParamNames.h) and sign-in states as text.
inline void PrintTo(const AIAccount& a, std::ostream* os)
{
    *os << "{state " << int(a.state) << ", note " << (a.note ? '"' + a.note->toStdString() + '"' : std::string("none")) << '}';
}

// A Gemini engine on an assistant without a console, with a fake `gemini`
// (a bash script in a temporary folder), a fake dorvel-mcp, the control
// folder, user defaults and the machine-wide policy folder in that folder,
// and a driven clock.
//
// The fake answers the probes "-p /quit" and "-p /auth signout" from files
// the test writes: "<key>.err" (its error output), "<key>.exit" (its status),
// with key "quit" or "signout"; "<key>.hang" makes it hang; "<key>.hold",
// holding a status, makes the next such probe wait for the file "go" and
// then end with that status. Each probe is logged in "probes.log" and its
// arguments, folder and environment kept ("<key>.args", "<key>.cwd",
// "<key>.env"). A turn logs "turn" in "turns.log", keeps "args", its
// standard input ("input"), "cwd" and "env" and runs the body the test gave
// it.
class GeminiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), {} });
        mcp = dir.filePath(QStringLiteral("app/dorvel-mcp"));
        ASSERT_TRUE(EngineTest::writeScript(mcp, QStringLiteral("exit 0\n")));
        gemini = dir.filePath(QStringLiteral("bin/gemini"));
        base = dir.filePath(QStringLiteral("control/ai/gemini"));
        fakeGemini(QString());
        probe("quit", "", 41);
        probe("signout", "", 0);
        makeEngine();
    }

    // A fresh engine (with the current options) that finds `gemini` at `gemini`.
    void makeEngine()
    {
        engine.reset();
        GeminiEngine::Options o = options;
        o.settings = settings.get();
        o.clock = &clock;
        o.timers = false;
        const std::optional<QString> found = geminiFound ? std::optional(gemini) : std::nullopt;
        o.search = [found] { return found; };
        const std::optional<QString> mcpFound = mcpPresent ? std::optional(mcp) : std::nullopt;
        o.mcpPath = [mcpFound] { return mcpFound; };
        o.systemPolicies = policies();
        if (o.terminal.searchPaths.isEmpty())
            o.terminal.searchPaths = { dir.filePath(QStringLiteral("no-terminal")) };
        engine = std::make_unique<GeminiEngine>(ai.get(), base, std::move(o));
    }

    void fakeGemini(const QString& turn)
    {
        ASSERT_TRUE(EngineTest::writeScript(
            gemini, QStringLiteral("log=") + EngineTest::shellQuoted(dir.path()) + QStringLiteral("\n"
                    "key=\n"
                    "if [ \"$1\" = -p ] && [ \"$2\" = /quit ]; then key=quit; fi\n"
                    "if [ \"$1\" = -p ] && [ \"$2\" = '/auth signout' ]; then key=signout; fi\n"
                    "if [ -n \"$key\" ]; then\n"
                    "  printf '%s\\n' \"$key\" >> \"$log/probes.log\"\n"
                    "  printf '%s\\0' \"$@\" > \"$log/$key.args\"\n"
                    "  pwd > \"$log/$key.cwd\"\n"
                    "  env -0 > \"$log/$key.env\"\n"
                    "  [ -e \"$log/$key.hang\" ] && exec sleep 30\n"
                    "  if [ -e \"$log/$key.hold\" ]; then\n"
                    "    read -r code < \"$log/$key.hold\"; rm -f \"$log/$key.hold\"; touch \"$log/held\"\n"
                    "    while [ ! -e \"$log/go\" ]; do sleep 0.02; done\n"
                    "    exit \"$code\"\n"
                    "  fi\n"
                    "  IFS= read -r -d '' text < \"$log/$key.err\"; printf '%s' \"$text\" >&2\n"
                    "  read -r code < \"$log/$key.exit\"; exit \"$code\"\n"
                    "fi\n"
                    "echo turn >> \"$log/turns.log\"\n"
                    "printf '%s\\0' \"$@\" > \"$log/args\"\n"
                    "cat > \"$log/input\"\n"
                    "pwd > \"$log/cwd\"\n"
                    "env -0 > \"$log/env\"\n")
                + turn));
    }

    void probe(const char* key, const QByteArray& errors, int exit)
    {
        const QString k = QString::fromLatin1(key);
        ASSERT_TRUE(EngineTest::writeAll(dir.filePath(k + QStringLiteral(".err")), errors));
        ASSERT_TRUE(EngineTest::writeAll(dir.filePath(k + QStringLiteral(".exit")), QByteArray::number(exit)));
    }

    QString policies() const { return dir.filePath(QStringLiteral("etc-policies")); }
    GeminiEngine::Paths paths() const { return GeminiEngine::Paths(base); }

    QStringList log(const char* name) const
    {
        return QString::fromUtf8(EngineTest::readAll(dir.filePath(QString::fromLatin1(name))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int probes(const char* key) const { return int(log("probes.log").count(QString::fromLatin1(key))); }
    int turns() const { return int(log("turns.log").size()); }
    QStringList args(const QString& file = QStringLiteral("args")) const
    {
        return EngineTest::nulSeparated(EngineTest::readAll(dir.filePath(file)));
    }
    // An environment `env -0` wrote, without the variables bash sets itself.
    QHash<QString, QString> env(const QString& file = QStringLiteral("env")) const
    {
        QHash<QString, QString> out;
        for (const QString& pair : EngineTest::nulSeparated(EngineTest::readAll(dir.filePath(file)))) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            out.insert(pair.left(eq), pair.mid(eq + 1));
        }
        for (const char* own : { "PWD", "SHLVL", "_", "OLDPWD" })
            out.remove(QString::fromLatin1(own));
        return out;
    }

    // Sends and waits for the turn's end.
    void turn(const QString& prompt)
    {
        engine->send(prompt);
        ASSERT_TRUE(ai->running()) << ai->lastError().value_or(QString()).toStdString();
        ASSERT_TRUE(EngineTest::waitFor([&] { return !ai->running(); }));
    }

    std::vector<std::pair<QString, QString>> transcript() const
    {
        std::vector<std::pair<QString, QString>> out;
        for (const AIMessage& m : ai->messages())
            out.emplace_back(m.role, AIAssistant::shownText(m));
        return out;
    }

    QTemporaryDir dir;
    ScopedEnv controlDir { "DORVEL_CONTROL_DIR", QFile::encodeName(dir.filePath(QStringLiteral("control"))) };
    ScopedEnv noSnapshot { "DORVEL_SNAPSHOT", std::nullopt };
    ManualClock clock;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<AIAssistant> ai;
    QString gemini;
    QString mcp;
    QString base;
    bool geminiFound = true;
    bool mcpPresent = true;
    GeminiEngine::Options options;
    std::unique_ptr<GeminiEngine> engine;
};
