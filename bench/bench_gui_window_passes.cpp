// The longest pass of the window thread through inputs of any size the
// program accepts: while one of them is taken in, the window still answers
// a click within 100 ms (what a hand notices). Each case's figure is the
// longest stretch of the window thread's CPU time between two turns of its
// event loop, from the moment the input arrives until the window has shown
// what came of it; the fastest of five runs, each on fresh widgets, is held
// against the aim.
// - a preset pack of 10,000 presets, and the largest pack the reader takes
//   (a file at its size limit), imported through the Presets sheet;
// - the same packs cut off (their import fails);
// - an AI tool that fails after writing 5 MB and 64 MB to its error output,
//   with the panel showing the failure line;
// - the first paste of 1, 8 and 20 MB into the request box of a program
//   that has pasted nothing yet: each run is a process of its own.
#include "BenchAims.h"
#include "GuiBench.h"

#include "Dorvel/assistant/FakeEngine.h"
#include "ScopedEnv.h"

#include "account/OmbrettAccount.h"
#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "assistant/engines/ClaudeEngine.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIRequestInput.h"
#include "model/MixerModel.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetImport.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr double aimMs = 100;

// Marks every turn of the window thread's event loop with a zero-time
// timer, and keeps the longest CPU time between two marks.
class PassWatch {
public:
    PassWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { mark(); });
        timer_.start(0);
        at_ = BenchAims::threadSeconds();
    }
    // A step the bench itself runs outside the loop ends a pass too.
    void mark()
    {
        const double now = BenchAims::threadSeconds();
        longest_ = std::max(longest_, now - at_);
        at_ = now;
    }
    // Turns the loop until `done` holds, then `settle` more seconds so the
    // window shows what came of it. False when `done` never held.
    bool runUntil(const std::function<bool()>& done, double settle = 0.3, double limit = 120)
    {
        QElapsedTimer wall;
        wall.start();
        while (!done()) {
            if (wall.elapsed() > limit * 1000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < settle * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        mark();
        return true;
    }
    double longestMs() const { return longest_ * 1e3; }

private:
    QTimer timer_;
    double at_ = 0;
    double longest_ = 0;
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// ---- preset packs --------------------------------------------------------------------------

DorPreset packPreset(int i)
{
    DorPreset p;
    p.id = QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0'));
    p.name = QStringLiteral("Preset %1").arg(i);
    p.category = QStringLiteral("vocal");
    p.summary = QStringLiteral("Low cut, presence");
    p.sections = { QStringLiteral("eq") };
    p.values[QStringLiteral("/eq/1/f")] = DorPresetValue::number(200 + i % 800);
    p.values[QStringLiteral("/eq/1/g")] = DorPresetValue::number(-3);
    return p;
}

QByteArray packBytes(const QString& id, int presets)
{
    std::vector<DorPreset> list;
    list.reserve(presets);
    for (int i = 0; i < presets; ++i)
        list.push_back(packPreset(i));
    const auto bytes = DorPresetPack(id, QStringLiteral("Bench %1").arg(presets), QStringLiteral("Bench"),
                                     QStringLiteral("1.0"), QStringLiteral("generated"), std::move(list))
                           .data();
    return bytes ? bytes.value() : QByteArray();
}

// The most presets a pack file at the reader's size limit holds.
int largestPack()
{
    const qsizetype one = packBytes(QStringLiteral("x"), 1000).size() / 1000;
    int n = int(DorPresetPack::maximumFileBytes / std::max<qsizetype>(one, 1));
    while (n > 0 && packBytes(QStringLiteral("x"), n).size() > DorPresetPack::maximumFileBytes)
        n -= 100;
    return n;
}

class CountingDialogs : public PresetDialogs {
public:
    void alert(Style, const QString&, const QString&) override { ++alerts; }
    QStringList openPacks() override { return {}; }
    std::optional<QString> savePack(const QString&) override { return std::nullopt; }
    int alerts = 0;
};

// One import through a shown Presets sheet on a fresh library: the longest
// pass, or a failure of the case.
double importPasses(MixerModel& model, const QByteArray& bytes, bool takes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("incoming.dorvelpreset"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail("the pack could not be written");
    f.close();
    PresetLibrary library(dir.filePath(QStringLiteral("library")));
    PresetUI ui;
    ui.setPackID(PresetLibrary::builtinPackId);
    auto dialogs = std::make_shared<CountingDialogs>();
    PresetSheet sheet(model, library, ui, OmbrettAccount::shared(), dialogs);
    sheet.show();
    QCoreApplication::processEvents();

    PassWatch watch;
    PresetImport::importFile(path, library, ui, dialogs);
    watch.mark();
    const bool ended = watch.runUntil([&] {
        return dialogs->alerts > 0 || ui.packID() != PresetLibrary::builtinPackId;
    });
    if (!ended)
        fail("the import did not end in 120 s");
    if (takes != (dialogs->alerts == 0))
        fail(takes ? "the pack was refused" : "the cut pack was taken");
    return watch.longestMs();
}

void BM_PresetImportPasses(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    const int largest = largestPack();
    const QByteArray ten = packBytes(QStringLiteral("bench.ten"), 10000);
    const QByteArray full = packBytes(QStringLiteral("bench.full"), largest);
    if (ten.isEmpty() || ten.size() > DorPresetPack::maximumFileBytes || full.isEmpty())
        fail("the bench packs could not be made");
    struct Case {
        std::string what;
        QByteArray bytes;
        bool takes;
    };
    const Case cases[] = {
        { "a pack of 10,000 presets", ten, true },
        { "the largest pack taken (" + std::to_string(largest) + " presets, "
              + std::to_string(full.size() / 1024) + " kB)",
          full, true },
        { "a pack of 10,000 presets cut off half-way", ten.left(ten.size() / 2), false },
        { "the largest pack cut off 10 bytes before its end", full.left(full.size() - 10), false },
    };
    for (auto _ : state) {
        for (const Case& c : cases) {
            std::vector<double> runs;
            for (int run = 0; run < BenchAims::repetitions; ++run)
                runs.push_back(importPasses(*demo.model, c.bytes, c.takes));
            BenchAims::judge(("importing " + c.what + ", longest window pass").c_str(), runs, aimMs, "ms");
        }
    }
}

// ---- a tool's error output -----------------------------------------------------------------

bool writeScript(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/bash\n" + body);
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

double toolFailurePasses(MixerModel& model, int megabytes)
{
    QTemporaryDir dir;
    ScopedEnv control("DORVEL_CONTROL_DIR", QFile::encodeName(dir.filePath(QStringLiteral("control"))));
    const QString claude = dir.filePath(QStringLiteral("bin/claude"));
    const QString mcp = dir.filePath(QStringLiteral("app/dorvel-mcp"));
    // A signed-in tool whose turn writes lines of error output and fails.
    const QByteArray turn = "if [ \"$1\" = auth ]; then printf '{\"loggedIn\":true,\"authMethod\":\"claude.ai\"}'; exit 0; fi\n"
                            "cat > /dev/null\n"
                            "yes 'Error: request failed at the service, retrying the connection now' | head -c "
        + QByteArray::number(qint64(megabytes) * 1024 * 1024) + " >&2\nexit 1\n";
    if (!writeScript(claude, turn) || !writeScript(mcp, "exit 0\n"))
        fail("the stand-in tool could not be written");

    ManualClock clock { 1000.0 };
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    ClaudeEngine::Options o;
    o.settings = &settings;
    o.clock = &clock;
    o.timers = false;
    o.search = [claude] { return std::optional(claude); };
    o.mcpPath = [mcp] { return std::optional(mcp); };
    o.terminal.searchPaths = { dir.filePath(QStringLiteral("no-terminal")) };
    AIAssistant::EngineFactory factory = [o](AIProvider, AIAssistant& ai) -> std::unique_ptr<AIEngine> {
        return std::make_unique<ClaudeEngine>(&ai, o);
    };
    AIAssistant ai(AIAssistant::Options { &clock, false, &settings, factory });
    ModelAttachment::attach(model, &ai, nullptr);
    ai.setProvider(AIProvider::claude);
    ai.setShowVenueSetup(false);
    AIPanel panel(ai, model);
    panel.resize(AIPanel::panelWidth, 700);
    panel.show();
    QCoreApplication::processEvents();

    PassWatch watch;
    ai.send(QStringLiteral("보컬 좀 올려줘"));
    watch.mark();
    bool started = false;
    const bool ended = watch.runUntil([&] {
        started = started || ai.running();
        return started && !ai.running();
    });
    ModelAttachment::attach(model, nullptr, nullptr);
    if (!ended)
        fail("the failing tool's turn did not end in 120 s");
    if (!ai.lastError())
        fail("the failing tool's turn showed no failure");
    return watch.longestMs();
}

void BM_ToolErrorOutputPasses(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    for (auto _ : state) {
        for (const int mb : { 5, 64 }) {
            std::vector<double> runs;
            for (int run = 0; run < BenchAims::repetitions; ++run)
                runs.push_back(toolFailurePasses(*demo.model, mb));
            BenchAims::judge(("a tool failing after " + std::to_string(mb) + " MB of error output, longest window pass").c_str(),
                             runs, aimMs, "ms");
        }
    }
}

// ---- a paste on a cold start -----------------------------------------------------------------

const char* const coldPasteVariable = "DORVEL_BENCH_COLD_PASTE_MB";

// The one paste of a fresh process: the longest pass from the paste to
// the answer of its request.
double coldPaste(int megabytes)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    ManualClock clock { 1000.0 };
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    FakeEngines engines;
    AIAssistant ai(AIAssistant::Options { &clock, false, &settings, engines.factory() });
    ModelAttachment::attach(*demo.model, &ai, nullptr);
    ai.setProvider(AIProvider::claude);
    ai.setShowVenueSetup(false);
    AIPanel panel(ai, *demo.model);
    panel.resize(AIPanel::panelWidth, 700);
    panel.show();
    QCoreApplication::processEvents();

    const QString piece = QStringLiteral("보컬 좀 올려줘 and the kick too ");
    QString text;
    const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
    text.reserve(size);
    while (text.size() < size)
        text += piece;
    QApplication::clipboard()->setText(text);
    text.clear();

    AIRequestInput* input = panel.input();
    input->field()->setFocus();
    PassWatch watch;
    input->field()->paste();
    watch.mark();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    watch.runUntil([] { return true; }, 0.1);
    QApplication::sendEvent(input->field(), &press);
    watch.mark();
    FakeEngine* engine = nullptr;
    watch.runUntil([&] {
        engine = engines.made[AIProvider::claude];
        return engine && engine->prompts.size() == 1;
    }, 0.1, 20);
    if (!engine || engine->prompts.size() != 1)
        fail("the pasted request was not sent");
    engine->answer(QStringLiteral("네"));
    watch.mark();
    watch.runUntil([] { return true; }, 0.2);
    ModelAttachment::attach(*demo.model, nullptr, nullptr);
    return watch.longestMs();
}

void BM_ColdPastePasses(benchmark::State& state)
{
    if (const QByteArray mb = qgetenv(coldPasteVariable); !mb.isEmpty()) {
        // The child's one run: its figure on a line of its own.
        std::printf("cold-paste-ms %.3f\n", coldPaste(mb.toInt()));
        std::fflush(stdout);
        std::_Exit(0);
    }
    for (auto _ : state) {
        for (const int mb : { 1, 8, 20 }) {
            std::vector<double> runs;
            for (int run = 0; run < BenchAims::repetitions; ++run) {
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QString::fromLatin1(coldPasteVariable), QString::number(mb));
                child.setProcessEnvironment(env);
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(QCoreApplication::applicationFilePath(),
                            { QStringLiteral("--benchmark_filter=BM_ColdPastePasses") });
                if (!child.waitForFinished(180000))
                    fail("a cold paste run did not end in 180 s");
                double figure = -1;
                for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                    if (line.startsWith("cold-paste-ms "))
                        figure = line.mid(14).toDouble();
                }
                if (figure < 0)
                    fail("a cold paste run gave no figure");
                runs.push_back(figure);
            }
            BenchAims::judge(("the first paste of " + std::to_string(mb) + " MB in a fresh program, longest window pass").c_str(),
                             runs, aimMs, "ms");
        }
    }
}

} // namespace

// Each repeats its runs itself.
BENCHMARK(BM_PresetImportPasses)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_ToolErrorOutputPasses)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_ColdPastePasses)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
