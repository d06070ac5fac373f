// The save command of the state file.
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "state/StateCapture.h"
#include "state/StateCommands.h"
#include "state/StateFileFormat.h"

#include <QDateTime>
#include <QFileInfo>

void saveStateToFile(MixerModel& model, const StateCommandContext& context)
{
    const StateOffline& offline = context.offline;
    if (offline.isDemo())
        return;
    // The file holds the values as they are now, not after the panel closes.
    const QJsonObject values = StateCapture::stateValues(model);
    if (values.isEmpty()) {
        context.dialogs.alert(StateDialogs::Style::informational, L10n::text(QStringLiteral("저장할 값이 없습니다")),
                              L10n::text(QStringLiteral("믹서에 연결해 전체 읽기가 끝난 뒤 저장하세요.")));
        return;
    }

    const bool running = offline.isRunning();
    const QString title = L10n::text(running ? QStringLiteral("오프라인 문서 저장") : QStringLiteral("믹서 상태 저장"));
    QString folder;
    QString name;
    const std::optional<QString> own = running && offline.url ? offline.url() : std::nullopt;
    if (own) {
        const QFileInfo file(*own);
        folder = file.absolutePath();
        name = file.fileName();
    } else {
        QString base;
        if (running)
            base = offline.fileName ? offline.fileName() : QString();
        else if (model.info())
            base = model.info()->name;
        else
            base = model.profile().model;
        name = StateFileFormat::proposedName(base, model.profile().model, QDateTime::currentDateTime());
    }

    const std::optional<QString> path = context.dialogs.saveFile(title, folder, name);
    if (!path || path->isEmpty())
        return;
    if (const std::optional<QString> error = StateCapture::writeStateFile(model, values, *path, offline))
        context.dialogs.alert(StateDialogs::Style::warning, L10n::text(QStringLiteral("저장하지 못했습니다")), *error);
}
