#pragma once

// The AI panel on the real engines and a simulated XR18: a stand-in
// `claude` (tests/support/fake-claude, scripted by FAKE_CLAUDE_CASE) starts
// the built dorvel-mcp, which reaches the control server through the
// control file; a stand-in `codex` app server (tests/support/fake-codex)
// and a stand-in `gemini` (tests/support/fake-gemini), both steered by files
// in their folders, serve the ChatGPT and Gemini providers. Requests are typed into the
// panel's field. Each engine is kept to its work folders as the program
// keeps it (AIEngines::guarded).
#include "TestPaths.h"
#include "ScopedEnv.h"
#include "SyncedConsole.h"
#include "StandInDorvel.h"
#include "WaitFor.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIEngines.h"
#include "assistant/ModelAttachment.h"
#include "assistant/engines/ClaudeEngine.h"
#include "assistant/engines/CodexEngine.h"
#include "assistant/engines/GeminiEngine.h"
#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIRequestInput.h"
#include "assistant/panel/MessageRow.h"
#include "observation/Observation.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "server/ControlServer.h"
#include "sim/FakeXAir.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class AIRoadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(startSyncedConsole(sim, m, QStringLiteral("XR18")));

        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        claudeAt = { fakeClaude() };
        codexAt = { fakeCodex() };
        AIAssistant::EngineFactory engines = [this](AIProvider provider, AIAssistant& ai) -> std::unique_ptr<AIEngine> {
            if (provider == AIProvider::chatgpt) {
                CodexEngine::Options o;
                o.settings = settings.get();
                // The first place among `codexAt` that holds the tool now.
                o.search = [this]() -> std::optional<QString> {
                    for (const QString& path : codexAt) {
                        if (QFileInfo(path).isExecutable())
                            return path;
                    }
                    return std::nullopt;
                };
                o.mcpPathOverride = DORVEL_MCP_PATH;
                o.openURL = [](const QUrl&) {};
                return AIEngines::guarded(std::make_unique<CodexEngine>(&ai, codexHome(), std::move(o)), ai,
                                          AIEngines::toolRule(provider, controlFolder()));
            }
            if (provider == AIProvider::gemini) {
                GeminiEngine::Options o;
                o.settings = settings.get();
                o.search = [] { return std::optional<QString>(QDir::cleanPath(DORVEL_TEST_DATA + QStringLiteral("/../support/fake-gemini"))); };
                o.mcpPath = [] { return std::optional<QString>(DORVEL_MCP_PATH); };
                o.systemPolicies = dir.filePath(QStringLiteral("no-policies"));
                o.terminal.searchPaths = { dir.filePath(QStringLiteral("no-terminal")) };
                return AIEngines::guarded(std::make_unique<GeminiEngine>(&ai, geminiBase(), std::move(o)), ai,
                                          AIEngines::toolRule(provider, controlFolder()));
            }
            ClaudeEngine::Options o;
            o.settings = settings.get();
            // The first place among `claudeAt` that holds the tool now.
            o.search = [this]() -> std::optional<QString> {
                for (const QString& path : claudeAt) {
                    if (QFileInfo(path).isExecutable())
                        return path;
                }
                return std::nullopt;
            };
            o.mcpPath = [] { return std::optional<QString>(DORVEL_MCP_PATH); };
            o.terminal.searchPaths = { dir.filePath(QStringLiteral("no-terminal")) };
            return AIEngines::guarded(std::make_unique<ClaudeEngine>(&ai, std::move(o)), ai,
                                      AIEngines::toolRule(provider, controlFolder()));
        };
        ai = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, settings.get(), engines });
        ModelAttachment::attach(*m, ai.get(), nullptr);
        ai->setProvider(AIProvider::claude);
        ai->setShowVenueSetup(false);

        server = std::make_unique<ControlServer>(m.get(), ai.get(), true);
        ASSERT_TRUE(server->port());
        // dorvel-mcp hands the token only to a running Dorvel, which this
        // test program is not called: the file names the stand-in's id.
        server->setPublishedPid(standIn.pid());
        server->publish();
    }
    void TearDown() override
    {
        panel.reset();
        if (ai)
            ai->shutdown();
        server.reset();
        ai.reset();
        m.reset();
        sim.reset();
    }

    QString controlFolder() const { return dir.filePath(QStringLiteral("control")); }
    QString workDir() const { return dir.filePath(QStringLiteral("control/ai")); }
    QString codexHome() const { return dir.filePath(QStringLiteral("control/codex")); }
    QString geminiBase() const { return dir.filePath(QStringLiteral("control/ai/gemini")); }
    static QString fakeClaude() { return QDir::cleanPath(DORVEL_TEST_DATA + QStringLiteral("/../support/fake-claude")); }
    static QString fakeCodex() { return QDir::cleanPath(DORVEL_TEST_DATA + QStringLiteral("/../support/fake-codex")); }

    // The panel, `height` tall, once the tool reads as signed in.
    void openPanel(int height = 800)
    {
        showPanel(height);
        ASSERT_TRUE(waitFor([&] { return panel->signedIn(); }));
        settle();
    }

    // The panel shown, `height` high, without waiting for the tool.
    void showPanel(int height = 800)
    {
        AIPanel::Options options;
        options.cards = { settings.get(), &clock, &timer };
        panel = std::make_unique<AIPanel>(*ai, *m, options);
        panel->resize(AIPanel::panelWidth, height);
        panel->show();
        ai->setVisible(true);
    }

    // Types a request and presses Return.
    void type(const QString& text)
    {
        panel->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(panel->input()->field(), &enter);
    }

    // Types a request scripted as `script` and waits for its turn's end.
    void request(const char* script, const QString& text)
    {
        ScopedEnv scripted { "FAKE_CLAUDE_CASE", script ? std::optional(QByteArray(script)) : std::nullopt };
        type(text);
        ASSERT_TRUE(ai->running()) << ai->lastError().value_or(QString()).toStdString();
        ASSERT_TRUE(waitFor([&] { return !ai->running(); }));
        settle();
    }

    // Lets the views catch up (the list glides at once: no motion). The
    // list moves at most once a frame: a move asked for right after the
    // last one comes a frame later, so the views are given two.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        do {
            QApplication::processEvents();
            panel->refresh();
            panel->chat()->refresh();
        } while (waited.elapsed() < qint64(2000 * AIPanelMotion::frameSeconds) + 1);
        QApplication::processEvents();
    }

    // Whether a widget of the list is wholly inside its viewport now.
    bool onScreen(QWidget* w) const
    {
        AIChatList* chat = panel->chat();
        if (!w->isVisibleTo(chat))
            return false;
        const QRect r(w->mapTo(chat->viewport(), QPoint()), w->size());
        return chat->viewport()->rect().contains(r);
    }

    // Every text of the transcript, the working line's note and the error
    // line, as they stood after each event-loop turn that changed any of
    // them (what a frame of the panel could show), from now on.
    class Frames {
    public:
        explicit Frames(const AIAssistant& ai) : ai_(ai) { sample(); }
        QStringList texts;

    private:
        void sample()
        {
            ObservationScope scope(tracker_);
            for (const AIMessage& line : ai_.messages())
                texts << line.text;
            texts << ai_.lastError().value_or(QString()) << ai_.turnNote().value_or(QString());
            texts.removeAll(QString());
            texts.removeDuplicates();
        }
        const AIAssistant& ai_;
        QObject context_;
        ObservationTracker tracker_ { &context_, [this] { sample(); } };
    };

    // The texts that hold an English sentence (three English words in a
    // row), one a line: on a Korean screen only names and codes may stay
    // in English.
    static std::string englishSentences(const QStringList& texts)
    {
        static const QRegularExpression sentence(QStringLiteral("[A-Za-z][A-Za-z'\u2019]*(?:[ ,]+[A-Za-z][A-Za-z'\u2019]*){2,}"));
        QStringList found;
        for (const QString& text : texts) {
            if (sentence.match(text).hasMatch())
                found << text;
        }
        return found.join(QLatin1Char('\n')).toStdString();
    }

    QStringList lines(const QString& role) const
    {
        QStringList out;
        for (const AIMessage& msg : ai->messages()) {
            if (msg.role == role)
                out << AIAssistant::shownText(msg);
        }
        return out;
    }

    QTemporaryDir dir;
    ScopedEnv controlDir { "DORVEL_CONTROL_DIR", QFile::encodeName(dir.filePath(QStringLiteral("control"))) };
    ScopedEnv noSnapshot { "DORVEL_SNAPSHOT", std::nullopt };
    ScopedEnv defaultScript { "FAKE_CLAUDE_CASE", std::nullopt };
    ManualClock clock { 5000.0 };
    ManualTaskTimer timer { clock };
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<ControlServer> server;
    StandInDorvel standIn;
    std::unique_ptr<AIPanel> panel;
    QStringList claudeAt; // where the search for `claude` looks, in order
    QStringList codexAt; // and for `codex`
};
