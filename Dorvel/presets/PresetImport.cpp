#include "presets/PresetImport.h"

#include "l10n/L10n.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetStoreCall.h"
#include "presets/PresetUI.h"

#include <QFileInfo>

namespace PresetImport {

GuiTask<bool> importTask(QString path, PresetLibrary& library, PresetUI& ui, std::shared_ptr<PresetDialogs> dialogs)
{
    const QString fileName = QFileInfo(path).fileName();
    std::optional<QString> failure;
    QString id;

    auto read = DorPresetPack::readFile(path, false);
    AccountPresetStore* store = library.cloud();
    const bool intoAccount = read && store && read.value().id == PresetLibrary::userPackId;
    if (!read) {
        failure = read.error().description();
    } else if (intoAccount) {
        const std::vector<DorPreset> presets = read.value().presets;
        // A named awaiter: the store call lives in the coroutine frame.
        PresetStoreCall call([store, presets](AccountPresetStore::Done done) { store->importPresets(presets, done); });
        const std::optional<PresetStoreCall::Failure> f = co_await call;
        if (f)
            failure = AccountPresetStore::describe(*f);
        else
            id = PresetLibrary::userPackId;
    } else {
        auto added = library.importPack(path);
        if (!added)
            failure = PresetLibrary::describe(added.error());
        else
            id = added.value();
    }

    if (failure) {
        if (dialogs)
            dialogs->alert(PresetDialogs::Style::warning, L10n::text(QStringLiteral("가져오지 못했습니다")),
                           fileName + QLatin1Char('\n') + L10n::display(*failure));
        co_return false;
    }

    ui.setPackID(id);
    ui.setCategory(std::nullopt);
    const std::optional<PresetLibrary::Entry> entry = library.entry(id);
    ui.setPresetID(entry && !entry->pack.presets.empty() ? std::optional<QString>(entry->pack.presets.front().id)
                                                         : std::nullopt);
    library.setStatus(L10n::text(QStringLiteral("가져옴: {0}"), entry ? entry->pack.name : fileName));
    co_return true;
}

void importFile(const QString& path, PresetLibrary& library, PresetUI& ui, std::shared_ptr<PresetDialogs> dialogs)
{
    startTask(importTask(path, library, ui, std::move(dialogs)));
}

} // namespace PresetImport
