#pragma once

#include "EngineTestSupport.h"
#include "ScopedEnv.h"

#include "assistant/AIAssistant.h"
#include "assistant/engines/ClaudeEngine.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A Claude engine on an assistant without a console, with a fake `claude`
// (a bash script in a temporary folder), a fake dorvel-mcp, the control
// folder and user defaults in that folder, and a driven clock.
//
// The fake `claude` answers `auth …` from files the test writes ("status",
// "status.exit"; read with shell builtins, as the polling test runs it 201
// times; with "status.hang" the status never comes) and logs each such call
// in "auth.log"; a turn records its
// arguments ("args"), standard input ("input"), folder ("cwd") and PATH
// ("path"), then runs the body
// the test gave it.
class ClaudeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), {} });
        mcp = dir.filePath(QStringLiteral("app/dorvel-mcp"));
        ASSERT_TRUE(EngineTest::writeScript(mcp, QStringLiteral("exit 0\n")));
        claude = dir.filePath(QStringLiteral("bin/claude"));
        fakeClaude(QString());
        setStatus("{\"loggedIn\":false}");
        makeEngine();
    }

    // A fresh engine (with the current options) that finds `claude` at `claude`.
    void makeEngine()
    {
        engine.reset();
        ClaudeEngine::Options o = options;
        o.settings = settings.get();
        o.clock = &clock;
        o.timers = false;
        const std::optional<QString> found = claudeFound ? std::optional(claude) : std::nullopt;
        o.search = [found] { return found; };
        const std::optional<QString> mcpFound = mcpPresent ? std::optional(mcp) : std::nullopt;
        o.mcpPath = [mcpFound] { return mcpFound; };
        if (o.terminal.searchPaths.isEmpty())
            o.terminal.searchPaths = { dir.filePath(QStringLiteral("no-terminal")) };
        engine = std::make_unique<ClaudeEngine>(ai.get(), std::move(o));
    }

    void fakeClaude(const QString& turn)
    {
        const QString log = EngineTest::shellQuoted(dir.path());
        ASSERT_TRUE(EngineTest::writeScript(
            claude, QStringLiteral("log=") + log + QStringLiteral("\n"
                    "if [ \"$1\" = auth ]; then\n"
                    "  printf '%s\\n' \"$*\" >> \"$log/auth.log\"\n"
                    "  if [ \"$2\" = status ]; then\n"
                    "    if [ -e \"$log/status.hang\" ]; then sleep 60; fi\n"
                    "    IFS= read -r -d '' text < \"$log/status\"; printf '%s' \"$text\"\n"
                    "    read -r code < \"$log/status.exit\"; exit \"$code\"\n"
                    "  fi\n"
                    "  exit 0\n"
                    "fi\n"
                    "printf '%s\\0' \"$@\" > \"$log/args\"\n"
                    "cat > \"$log/input\"\n"
                    "pwd > \"$log/cwd\"\n"
                    "printf '%s' \"$PATH\" > \"$log/path\"\n")
                + turn));
    }

    void setStatus(const QByteArray& text, int exit = 0)
    {
        ASSERT_TRUE(EngineTest::writeAll(dir.filePath(QStringLiteral("status")), text));
        ASSERT_TRUE(EngineTest::writeAll(dir.filePath(QStringLiteral("status.exit")), QByteArray::number(exit)));
    }

    QStringList authCalls() const
    {
        return QString::fromUtf8(EngineTest::readAll(dir.filePath(QStringLiteral("auth.log"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int statusReads() const { return int(authCalls().count(QStringLiteral("auth status --json"))); }
    QStringList args() const { return EngineTest::nulSeparated(EngineTest::readAll(dir.filePath(QStringLiteral("args")))); }
    QString input() const { return QString::fromUtf8(EngineTest::readAll(dir.filePath(QStringLiteral("input")))); }
    QString workDir() const { return dir.filePath(QStringLiteral("control/ai")); }

    // Sends and waits for the turn's end.
    void turn(const QString& prompt)
    {
        engine->send(prompt);
        ASSERT_TRUE(ai->running()) << ai->lastError().value_or(QString()).toStdString();
        ASSERT_TRUE(EngineTest::waitFor([&] { return !ai->running(); }));
    }

    QStringList lines(const QString& role) const
    {
        QStringList out;
        for (const AIMessage& m : ai->messages()) {
            if (m.role == role)
                out << AIAssistant::shownText(m);
        }
        return out;
    }

    QTemporaryDir dir;
    ScopedEnv controlDir { "DORVEL_CONTROL_DIR", QFile::encodeName(dir.filePath(QStringLiteral("control"))) };
    ScopedEnv noSnapshot { "DORVEL_SNAPSHOT", std::nullopt };
    ManualClock clock;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<AIAssistant> ai;
    QString claude;
    QString mcp;
    bool claudeFound = true;
    bool mcpPresent = true;
    ClaudeEngine::Options options;
    std::unique_ptr<ClaudeEngine> engine;
};
