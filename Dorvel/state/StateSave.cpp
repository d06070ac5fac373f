// The save command of the state file.
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "state/StateCapture.h"
#include "state/StateCommands.h"
#include "state/StateFileFormat.h"

#include <QDateTime>
#include <QFileInfo>

// Each early return leaves without writing: a demo session, an empty capture, a cancelled file
// dialog or a declined overwrite. Of these only the empty capture tells the user why; a failed
// write is reported at the end.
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
    // Holds a path only while an offline document is running and its url callback exists and gives
    // one. Everything below that dereferences own relies on this test.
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
        // The folder stays empty on this branch, so the dialog is not pointed at a directory.
        name = StateFileFormat::proposedName(base, model.profile().model, QDateTime::currentDateTime());
    }

    const std::optional<QString> path = context.dialogs.saveFile(title, folder, name);
    if (!path || path->isEmpty())
        return;
    // Writing over the document's own file drops what the document left out
    // when it was opened: the user says so first.
    const int leftOut = own && offline.leftOut ? offline.leftOut() : 0;
    // leftOut is above zero only when own is set, so own can be dereferenced here. Both paths are
    // made absolute before they are compared, and saving under another name asks nothing.
    if (leftOut > 0 && QFileInfo(*path).absoluteFilePath() == QFileInfo(*own).absoluteFilePath()
        && !context.dialogs.confirm(L10n::text(QStringLiteral("'{0}' 을 덮어쓸까요?"), QFileInfo(*own).fileName()),
                                    L10n::text(QStringLiteral("열 때 빠진 파일 값 {0}개가 이 파일에서 사라집니다."), leftOut),
                                    L10n::text(QStringLiteral("덮어쓰기"))))
        return;
    // A returned value is the error text; nullopt means the file was written.
    if (const std::optional<QString> error = StateCapture::writeStateFile(model, values, *path, offline))
        context.dialogs.alert(StateDialogs::Style::warning, L10n::text(QStringLiteral("저장하지 못했습니다")), *error);
}
