/*
 * Imports one pack file as a coroutine, so the steps read in order although the file work happens
 * elsewhere. ImportCall suspends the task until the library has read the file and stored the pack;
 * a pack meant for the account then needs a second wait on the account store. Both routes end in
 * either a failure text or a pack id, and that pair alone decides between the alert and the new
 * selection.
 */
#include "presets/PresetImport.h"

#include "l10n/L10n.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetStoreCall.h"
#include "presets/PresetUI.h"

#include <QFileInfo>

#include <coroutine>
#include <memory>
#include <optional>

namespace {

// The library's import as a step of a GuiTask: the task waits while the
// files are read and written on a pool thread.
class ImportCall {
public:
    ImportCall(PresetLibrary& library, QString path) : library_(library), path_(std::move(path)) {}

    // Suspends in every case, because the import is not started until await_suspend.
    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        const TaskResume resume(handle, handle.promise().root());
        // The callback gets its own reference to the result slot, so it does not reach through
        // this awaiter.
        auto result = result_;
        library_.importPackLater(path_, [result, resume](PresetLibrary::Imported imported) {
            *result = std::move(imported);
            // The slot must be filled before this call: await_resume dereferences the optional
            // without checking it.
            resume();
        });
    }
    PresetLibrary::Imported await_resume() { return std::move(**result_); }

private:
    PresetLibrary& library_;
    QString path_;
    std::shared_ptr<std::optional<PresetLibrary::Imported>> result_ =
        std::make_shared<std::optional<PresetLibrary::Imported>>();
};

} // namespace

namespace PresetImport {

// The path and the dialogs are taken by value so the coroutine frame keeps them across the waits.
// The library and the selection are references and must outlive the task. The result is true when
// the pack was imported.
GuiTask<bool> importTask(QString path, PresetLibrary& library, PresetUI& ui, std::shared_ptr<PresetDialogs> dialogs)
{
    const QString fileName = QFileInfo(path).fileName();
    std::optional<QString> failure;
    QString id;

    PresetLibrary::Imported imported = co_await ImportCall(library, path);
    AccountPresetStore* store = library.cloud();
    if (imported.forAccount && store) {
        const std::vector<DorPreset> presets = imported.forAccount->presets;
        // A named awaiter: the store call lives in the coroutine frame.
        PresetStoreCall call([store, presets](AccountPresetStore::Done done) { store->importPresets(presets, done); });
        const std::optional<PresetStoreCall::Failure> f = co_await call;
        if (f)
            failure = AccountPresetStore::describe(*f);
        else
            id = PresetLibrary::userPackId;
    } else if (imported.forAccount) {
        // The file holds the user's own pack, but there is no account store to put it in.
        failure = PresetLibrary::describe(StoreError::loginRequired);
    } else if (!imported.id) {
        failure = PresetLibrary::describe(imported.id.error());
    } else {
        id = imported.id.value();
    }

    // The selection and the status line are untouched up to this point, so a failed import leaves
    // both as they were.
    if (failure) {
        if (dialogs)
            dialogs->alert(PresetDialogs::Style::warning, L10n::text(QStringLiteral("가져오지 못했습니다")),
                           fileName + QLatin1Char('\n') + L10n::display(*failure));
        co_return false;
    }

    ui.setPackID(id);
    ui.setCategory(std::nullopt);
    // Looked up again after the import to find the first preset to choose. A pack without presets
    // clears the choice, and a missing entry makes the status line fall back to the file name.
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
