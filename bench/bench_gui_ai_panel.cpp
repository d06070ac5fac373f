// The AI panel with 300 messages while a reply streams in: the text of the
// last message grows and the conversation updates that row. Reports the GUI
// thread's time per streamed change (the aim is under 2 ms).
#include "BenchAims.h"
#include "GuiBench.h"

#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIPanel.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_AIPanelStreamedChange(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    ManualClock clock { 1000.0 };
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    AIAssistant ai(AIAssistant::Options { &clock, false, &settings, {} });
    ModelAttachment::attach(m, &ai, nullptr);
    ai.setShowVenueSetup(false);
    for (int i = 0; i < 299; ++i)
        ai.appendMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                         QStringLiteral("메시지 %1 — 보컬 채널의 EQ 를 조금 올렸습니다. **확인**해 주세요.").arg(i));
    AIPanel::Options options;
    options.cards = { &settings, &clock, nullptr };
    AIPanel panel(ai, m, options);
    panel.resize(AIPanel::panelWidth, 800);
    panel.show();
    QCoreApplication::processEvents();
    // The reply that streams arrives last, so the list stands at its end
    // with the streamed row on screen, as while the engineer watches it.
    const QUuid last = ai.appendMessage(QStringLiteral("assistant"), QStringLiteral("답변을 쓰는 중"));
    for (int k = 0; k < 3; ++k)
        QCoreApplication::processEvents();
    if (!panel.chat()->row(last)) {
        state.SkipWithError("the streamed row is not on screen");
        return;
    }

    QString text = QStringLiteral("답변을 쓰는 중");
    for (auto _ : state) {
        text += QStringLiteral(" 단어");
        if (text.size() > 2000)
            text = QStringLiteral("답변을 쓰는 중");
        ai.setMessageText(last, text);
        QCoreApplication::processEvents(); // the conversation's refresh and repaint
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_AIPanelStreamedChange)->Unit(benchmark::kMicrosecond)->MinTime(0.25);
DORVEL_AIM(BM_AIPanelStreamedChange, 2e-3);
