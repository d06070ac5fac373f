#include "harness/HarnessStaged.h"

#include "harness/HarnessTask.h"
#include "harness/PresetCapture.h"
#include "harness/Snapshot.h"
#include "assistant/AIAssistant.h"
#include "assistant/AIEngine.h"
#include "controls/FaderGeometryAudit.h"
#include "l10n/L10n.h"
#include "shell/SupportView.h"
#include "harness/HarnessFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include <memory>

namespace HarnessStaged {

namespace {

const QString placeholderEmail = QStringLiteral("me@example.com"); // not translated

AIAccount signedOut()
{
    return AIAccount { AIAccount::State::signedOut, {}, {}, {}, {} };
}

AIAccount signedIn(const QString& plan)
{
    return AIAccount { AIAccount::State::signedIn, placeholderEmail, plan, {}, {} };
}

void setChatGPT(AIAssistant& ai, AIAccount account)
{
    ai.engine(AIProvider::chatgpt).stageAccount(std::move(account));
}

} // namespace

void stageVenue(AIAssistant& ai)
{
    ai.setProvider(AIProvider::chatgpt);
    ai.setVisible(true);
    setChatGPT(ai, signedOut());
}

GuiTask<int> venueSequence(HarnessTask& t)
{
    AIAssistant& ai = *t.assistant();
    MixerModel& m = t.model();
    co_await t.pause(0.35);
    t.shot(QStringLiteral("Today-venue-signed-out"));

    setChatGPT(ai, signedIn(QStringLiteral("plus")));
    // Field by field, as a user fills the card.
    AIVenueBrief brief = ai.venueDraft();
    brief.event = AIVenueBrief::Event::speech;
    ai.setVenueDraft(brief);
    brief.space = AIVenueBrief::Space::indoor;
    ai.setVenueDraft(brief);
    brief.reverb = AIVenueBrief::Reverb::high;
    ai.setVenueDraft(brief);
    brief.details = L10n::text(QStringLiteral("핀마이크 2개, 무대 모니터 있음"));
    ai.setVenueDraft(brief);
    co_await t.pause(0.35);
    t.shot(QStringLiteral("Today-venue-ready"));

    ai.setVisible(false);
    m.setSheet(MixerModel::Sheet::presets);
    co_await PresetCapture::hideSheets(t.main(), t.token(), 0.35);
    // The sheet is a window of its own: the picture lays it over the main
    // window as the user sees it.
    PresetCapture::shot(t.main(), t.folder(), QStringLiteral("Presets-no-store"));
    FaderGeometryAudit::write(t.folder(), QStringLiteral("Presets-no-store"));

    m.setSheet(std::nullopt);
    auto support = std::make_unique<QWidget>(nullptr, Qt::Window);
    support->setWindowOpacity(0);
    auto* layout = new QVBoxLayout(support.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SupportView);
    // As large as its content, as the program's own support window: a
    // smaller frame cuts the view's right edge and its last lines.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    support->show();
    support->lower();
    co_await t.pause(0.2);
    Snapshot::shot(support.get(), t.folder(), QStringLiteral("Support-not-configured"));
    support->hide();
    co_return 0;
}

void clearMessages(AIAssistant& ai)
{
    std::vector<QUuid> old;
    for (const AIAssistant::Message& message : ai.messages())
        old.push_back(message.id);
    for (const QUuid& id : old)
        ai.removeMessage(id);
}

void stageQueue(AIAssistant& ai)
{
    ai.setProvider(AIProvider::chatgpt);
    setChatGPT(ai, signedIn(QStringLiteral("plus")));
    ai.setVisible(true);
    ai.setRunning(true);
    clearMessages(ai);
    // In the chosen language, as the user would have typed them.
    ai.appendMessage(QStringLiteral("user"), L10n::text(QStringLiteral("MC 1 목소리 조금 더 선명하게")));
    ai.appendMessage(QStringLiteral("assistant"), L10n::text(QStringLiteral("현재 EQ와 입력 상태를 확인하고 있습니다.")));
    // Both wait: a request is running.
    ai.send(L10n::text(QStringLiteral("그 채널 저음도 조금 정리해줘")));
    ai.send(L10n::text(QStringLiteral("다음에는 MC 2도 같은 기준으로 확인해줘")));
}

GuiTask<int> aiQueueSequence(HarnessTask& t)
{
    AIAssistant& ai = *t.assistant();
    co_await t.pause(0.5);
    t.shot(QStringLiteral("AI-queue-running"));

    AIAssistant::Proposal proposal;
    proposal.path = QStringLiteral("/ch/01/eq/2/g");
    proposal.arg = OSC::Arg::f(0.6f);
    proposal.before = QStringLiteral("0 dB");
    proposal.after = QStringLiteral("+3 dB");
    proposal.reason = L10n::text(QStringLiteral("캡처용 표시"));
    proposal.applied = true;
    ai.setPending({ proposal });
    // The assistant would start the next request now; an applied batch
    // still being checked must hold it back.
    ai.setRunning(false);
    co_await t.pause(0.5);
    t.shot(QStringLiteral("AI-queue-applying"));

    const int queued = int(ai.queuedRequests().size());
    const bool applying = ai.isApplying();
    HarnessFiles::write(t.folder() + QStringLiteral("/queue-ui.json"), queueReport(queued, applying));
    co_return queued == 2 && applying ? 0 : 5;
}

QByteArray queueReport(int queued, bool applying)
{
    // Written by hand to keep the keys in this order.
    QByteArray json = "{\n";
    json += "    \"queued\": " + QByteArray::number(queued) + ",\n";
    json += "    \"applying\": " + QByteArray(applying ? "true" : "false") + ",\n";
    json += "    \"realAIRequests\": 0,\n";
    json += "    \"mixerWrites\": 0\n";
    json += "}\n";
    return json;
}

} // namespace HarnessStaged
