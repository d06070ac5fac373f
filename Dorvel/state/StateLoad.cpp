// The load command of the state file: read, screen, plan, confirm, and the
// load task that carries the plan out.
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "l10n/NameChangeText.h"
#include "model/MixerModel.h"
#include "state/StateCapture.h"
#include "state/StateCommands.h"
#include "state/StateFile.h"
#include "state/StateFileFormat.h"
#include "state/StateLoadPlan.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// One flag for the whole program: loadStateFromFile sets it before the file dialog opens. An exit
// before the task starts clears it; after that loadTask does. A path that left it set would make
// each later load answer that one is still running.
bool loadBusy = false;

QString tr(const char* source)
{
    return L10n::text(QString::fromUtf8(source));
}

// Callers number the placeholders in the key by position in args, so {0} stands for the first
// entry and {1} for the second.
QString tr(const char* key, const QStringList& args)
{
    return L10n::text(TranslationText { QString::fromUtf8(key), args });
}

QString number(int64_t n)
{
    return QString::number(n);
}

// The console's model text, or the profile's before identification.
QString consoleModel(const MixerModel& model)
{
    return model.info() ? model.info()->model : model.profile().model;
}

// A file with nothing to write. Values the console cannot take differ from
// what it holds by their nature, so a file that holds some does not equal
// the mixer: it says which were left out, each name with its strip and why.
QString nothingToWrite(const StateLoadPlan& plan, const StateFile::Screened& screened)
{
    const int badValue = screened.badValue;
    // Rejected values were never compared, so with badValue above 0 the sentence claims equality
    // just for the values this mixer takes.
    QString text = badValue > 0 ? tr("이 믹서가 받는 파일 값은 지금 믹서와 같습니다.") : tr("파일 값이 지금 믹서와 같습니다.");
    if (plan.missingFXType > 0)
        text += tr(" (FX 종류 정보가 없거나 미수신인 파라미터 {0}개는 제외)", { number(plan.missingFXType) });
    if (plan.unknown > 0)
        text += tr(" (믹서에서 아직 못 받은 주소 {0}개는 비교하지 못함)", { number(plan.unknown) });
    QStringList lines { text };
    if (badValue > 0)
        lines << tr("⚠︎ 이 믹서에서 지원하지 않는 값 {0}개는 쓰지 않았습니다.", { number(badValue) });
    lines << NameChangeText::refusedLines(screened.refusedNames);
    lines << NameChangeText::lines(screened.changedNames);
    return lines.join(QLatin1Char('\n'));
}

// Builds the body of the confirmation dialog, one entry per line, and changes nothing. Apart from
// the file line and the closing line about the target, an entry appears when there is something to
// tell, so a count of 0 leaves no line.
QStringList confirmationLines(const MixerModel& model, const QJsonObject& doc, const QString& fileName,
                              const StateLoadPlan& plan, const StateFile::Screened& screened,
                              const std::optional<ChannelAliases>& aliases, const StateOffline& offline)
{
    QStringList lines;
    lines << tr("파일: {0}", { fileName });

    const QJsonValue mixer = doc.value(QLatin1String("mixer"));
    const QJsonValue savedName = mixer.toObject().value(QLatin1String("name"));
    if (mixer.isObject() && savedName.isString()) {
        const QJsonValue savedModel = mixer.toObject().value(QLatin1String("model"));
        QString line = tr("저장한 믹서: {0} {1}",
                          { savedName.toString(), savedModel.isString() ? savedModel.toString() : QString() });
        const QJsonValue savedAt = doc.value(QLatin1String("savedAt"));
        if (savedAt.isString())
            line += QStringLiteral(" · ") + savedAt.toString();
        lines << line;
        const QString fileModel = StateFileFormat::fileModel(doc).value_or(QString());
        // Compares detected profiles, not model texts, so two spellings of one profile raise no
        // warning. The caller has already refused another family, which leaves differences inside
        // one family, where some channels or outputs may be absent. Before the console is
        // identified there is nothing to compare with.
        if (model.info() && !fileModel.isEmpty() && !(MixerProfile::detect(fileModel) == model.profile()))
            lines << tr("⚠︎ 지금 믹서 모델({0})과 다릅니다 — 이 믹서에 없는 채널 · 출력 값은 건너뜁니다.",
                        { model.info()->model });
    }

    if (!plan.typeChanges.empty()) {
        QStringList entries;
        for (const auto& [slot, type] : plan.typeChanges) {
            // A type the profile cannot name is shown by number: slot 2 with type 14 would read
            // "FX2 → #14".
            const std::optional<FXType> fx = model.profile().fxType(slot, type);
            entries << QStringLiteral("FX") + number(slot) + QStringLiteral(" → ")
                    + (fx ? fx->name : QStringLiteral("#") + number(type));
        }
        lines << tr("FX 종류 바뀜: ") + entries.join(QStringLiteral(", ")) + tr(" (종류를 먼저 쓰고 파라미터는 잠깐 뒤)");
    }
    if (plan.missingFXType > 0)
        lines << tr("FX 종류 정보가 없거나 미수신인 파라미터 {0}개는 제외", { number(plan.missingFXType) });
    if (plan.phantom > 0)
        lines << tr("⚠︎ 48V(팬텀) 바뀌는 입력 {0}개 포함", { number(plan.phantom) });
    if (plan.unknown > 0)
        lines << tr("믹서에서 아직 못 받은 주소 {0}개는 건너뜀", { number(plan.unknown) });
    if (screened.ignored > 0)
        lines << tr("이 앱이 쓰지 않는 항목 {0}개는 무시", { number(screened.ignored) });
    if (screened.badValue > 0)
        lines << tr("⚠︎ 이 믹서에서 지원하지 않는 값 {0}개는 제외", { number(screened.badValue) });
    lines << NameChangeText::refusedLines(screened.refusedNames);
    lines << NameChangeText::lines(screened.changedNames);
    if (aliases) {
        // The same test decides in loadTask whether the names are restored, so the dialog
        // announces them just when they fit this mixer.
        if (model.canRestoreAliases(*aliases))
            lines << tr("Dorvel 표시 이름 {0}개 포함", { number(aliases->names.size()) });
        else
            lines << tr("다른 믹서의 표시 이름은 제외합니다.");
    }
    if (offline.isRunning())
        lines << tr("오프라인 문서({0})에 씁니다 — 실물 믹서와는 상관없음.",
                    { offline.fileName ? offline.fileName() : QString() });
    else
        lines << tr("행사 중이면 쓰지 마세요.");
    return lines;
}

// Runs after loadStateFromFile has returned, so it owns its plan, context and aliases by value.
// The model is held through a QPointer because it can be destroyed while the task is suspended.
// The dialogs object is a plain pointer and must outlive the task.
GuiTask<void> loadTask(QPointer<MixerModel> model, StateLoadPlan plan, MixerModel::TransferContext context,
                       std::optional<ChannelAliases> aliases, StateDialogs* dialogs)
{
    // The model can be gone before the first step; the flag must still be cleared here, or loading
    // would stay blocked.
    if (!model) {
        loadBusy = false;
        co_return;
    }
    const StateLoadResult result = co_await StateLoad::applyStatePlan(*model, std::move(plan), context);
    switch (result.kind) {
    case StateLoadResult::Kind::applied:
        // The model is tested again because it may have vanished during the co_await. Display
        // names come last and need a fully applied plan: after an interruption or a stopped FX
        // slot the current names stay as they are.
        if (model && aliases && model->acceptsTransfer(context) && model->canRestoreAliases(*aliases))
            model->restoreChannelAliases(aliases);
        break;
    case StateLoadResult::Kind::interrupted:
        // Nothing is rolled back: values written before the interruption stay on the mixer, hence
        // the advice to check them.
        dialogs->alert(StateDialogs::Style::warning, tr("설정 적용을 중단했습니다"),
                       tr("연결·동기화 또는 값의 상태가 바뀌었습니다. 일부만 적용됐을 수 있으니 현재 값을 확인하세요."));
        break;
    case StateLoadResult::Kind::fxStopped: {
        QStringList numbers;
        for (int slot : result.stopped)
            numbers << number(slot);
        dialogs->alert(StateDialogs::Style::warning, tr("FX 설정 적용 중단"),
                       tr("종류 변경 또는 응답 누락으로 FX ") + numbers.join(QStringLiteral(", "))
                           + tr("의 파라미터 적용을 중단했습니다. 현재 값을 확인하세요."));
        break;
    }
    }
    // All three result kinds break out of the switch to reach this line, so a new case must not
    // return before it.
    loadBusy = false;
}

} // namespace

// True from just before the file dialog opens until the load is abandoned or its task ends.
bool LoadState::busy()
{
    return loadBusy;
}

// Everything up to the final confirmation happens here in one pass, and no mixer value is written
// before the user agrees. The link can change while a dialog is open, so the transfer context is
// tested again after each dialog whose answer leads on to further work.
void loadStateFromFile(MixerModel& model, const StateCommandContext& context)
{
    StateDialogs& dialogs = context.dialogs;
    const StateOffline& offline = context.offline;
    using Style = StateDialogs::Style;

    if (offline.isDemo())
        return;
    if (loadBusy) {
        dialogs.alert(Style::informational, tr("불러오는 중입니다"), tr("앞서 시작한 불러오기가 끝난 뒤 다시 하세요."));
        return;
    }
    // The plan compares file values with what the console has reported, so a load during the
    // initial read would find many cells still empty. Users without a mixer are offered the
    // offline document instead.
    if (model.status() != MixerModel::Status::connected || model.sceneLoading()) {
        const QString text = tr("불러오기 = 파일 값을 믹서에 씀 — 연결해 전체 읽기가 끝난 뒤 하세요.") + QLatin1Char('\n')
            + tr("믹서 없이 파일을 열어 고치려면 '오프라인으로 열기'.");
        if (dialogs.confirm(tr("믹서에 연결되어 있지 않습니다"), text, tr("오프라인으로 열기")) && offline.openPanel)
            offline.openPanel(model);
        return;
    }

    // Taken before the first dialog, so that acceptsTransfer later measures against the connection
    // the user started from, not the one present when the dialog closes.
    const MixerModel::TransferContext transfer =
        model.transferContext(context.timer ? TaskToken(*context.timer) : TaskToken());
    loadBusy = true;
    // Every way out below clears the flag, except starting the load task.
    const auto leave = [] { loadBusy = false; };

    const std::optional<QString> path = dialogs.openFile(tr("믹서 상태 불러오기"));
    // Cancelling the file dialog ends the load without a message.
    if (!path || path->isEmpty())
        return leave();
    if (!model.acceptsTransfer(transfer)) {
        dialogs.alert(Style::informational, tr("연결 상태가 바뀌었습니다"),
                      tr("파일을 다시 선택해 현재 믹서 기준으로 확인하세요."));
        return leave();
    }

    const QString fileName = QFileInfo(*path).fileName();
    const StateFileFormat::Read read = StateFileFormat::readFile(*path);
    if (read.outcome == StateFileFormat::Read::Outcome::notState) {
        dialogs.alert(Style::warning, tr("Dorvel 상태 파일이 아닙니다"),
                      fileName + QLatin1Char('\n') + StateFileFormat::reasonText(read.reason));
        return leave();
    }
    // A newer file comes back with its parsed document, but none of it is used. With version 3 in
    // the file, the message names 3 and the 1 this program reads.
    if (read.outcome == StateFileFormat::Read::Outcome::newer) {
        dialogs.alert(Style::warning, tr("더 새 버전의 파일입니다"),
                      tr("파일 버전 {0} — 이 앱은 {1}까지 읽습니다.",
                         { number(read.fileVersion), number(StateFileFormat::version) }));
        return leave();
    }
    if (read.outcome == StateFileFormat::Read::Outcome::unknownModel) {
        dialogs.alert(Style::warning, tr("믹서 모델을 알 수 없는 파일입니다"),
                      fileName + QLatin1Char('\n') + tr("모델 정보 없이 X32 · M32 값이 들어 있어 XR18 파일로 읽지 않습니다."));
        return leave();
    }
    const QJsonObject& doc = read.document;

    const std::optional<QString> fileModel = StateFileFormat::fileModel(doc);
    // A file without a model passes an empty text to detect and is treated as an X Air file; one
    // that holds X32-family values has already been turned away above. The families must match
    // because the same address means different things on each.
    if (MixerProfile::detect(fileModel.value_or(QString())).family != model.profile().family) {
        const QString shown =
            fileModel && !fileModel->isEmpty() ? *fileModel : tr("모델 정보 없음(XR18 로 봄)");
        dialogs.alert(Style::warning, tr("다른 종류 믹서의 파일입니다"),
                      tr("파일: {0} · 지금 믹서: {1}\n", { shown, consoleModel(model) })
                          + tr("X Air(XR18 · XR16 · XR12)와 X32 · M32 는 같은 주소라도 뜻이 달라 불러오지 않습니다."));
        return leave();
    }
    // Repeats the condition from the top, since planning below relies on a connected and fully
    // read model.
    if (model.status() != MixerModel::Status::connected || model.sceneLoading()) {
        dialogs.alert(Style::informational, tr("믹서 연결이 끊겼습니다"), QString());
        return leave();
    }

    const QStringList addresses = StateCapture::stateAddresses(model);
    // The addresses a state file lists for this profile are the ones accept may let through; the
    // set makes each lookup quick.
    const QSet<QString> allowed(addresses.begin(), addresses.end());
    const StateFile::Screened screened =
        StateFile::accept(doc.value(QLatin1String("values")).toObject(), allowed, model.profile());

    const QJsonValue aliasMember = doc.value(QLatin1String("channelAliases"));
    // An absent member becomes nullopt, while a member that is present, even as JSON null, is
    // handed to read as a value.
    const std::optional<ChannelAliases> aliases =
        ChannelAliases::read(aliasMember.isUndefined() ? std::nullopt : std::optional<QJsonValue>(aliasMember));
    // True when the names could be read, belong to this mixer and differ from the current ones. It
    // decides whether a file with no differing values still has something to offer.
    const bool aliasChange =
        aliases && model.canRestoreAliases(*aliases) && aliases->names != model.channelAliases();

    StateLoadPlan plan = StateLoad::stateLoadPlan(model, screened.values);
    const int total = plan.total();

    // No mixer writes are left, so no task is needed: either the display names alone are restored,
    // directly from here, or the user is told why nothing happens.
    if (total == 0) {
        if (!aliasChange) {
            if (screened.badValue > 0)
                dialogs.alert(Style::warning, tr("믹서가 받지 않는 값만 다릅니다"), nothingToWrite(plan, screened));
            else
                dialogs.alert(Style::informational, tr("바꿀 값이 없습니다"), nothingToWrite(plan, screened));
            return leave();
        }
        // The operands are ordered so that the transfer is tested after the user has answered, not
        // before the dialog opens.
        if (dialogs.confirm(tr("표시 이름 불러오기"), tr("Dorvel 표시 이름만 불러옵니다. 본체 값은 바뀌지 않습니다."),
                            tr("불러오기"))
            && model.acceptsTransfer(transfer))
            model.restoreChannelAliases(aliases);
        return leave();
    }

    const QStringList lines = confirmationLines(model, doc, fileName, plan, screened, aliases, offline);
    const QString target = offline.isRunning() ? tr("오프라인 문서") : tr("믹서");
    // The title gives the full number of writes, for example 12 when the plan holds 10 ordinary
    // values and 2 links.
    if (!dialogs.confirm(tr("{0}에 파라미터 {1}개 적용", { target, number(total) }), lines.join(QLatin1Char('\n')),
                         tr("적용")))
        return leave();
    // The plan was computed for the state before the dialog; if the connection has changed since,
    // it no longer describes this mixer and is thrown away.
    if (!model.acceptsTransfer(transfer)) {
        dialogs.alert(Style::informational, tr("연결 상태가 바뀌었습니다"),
                      tr("파일을 다시 불러와 현재 믹서 기준으로 확인하세요."));
        return leave();
    }

    // This is the one exit that leaves loadBusy set, because loadTask clears it at its end. The
    // plan is moved from here and must not be read afterwards.
    startTask(loadTask(QPointer<MixerModel>(&model), std::move(plan), transfer, aliases, &dialogs));
}
