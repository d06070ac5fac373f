#pragma once

#include "l10n/AppLanguage.h"
#include "model/MixerModel.h"
#include "observation/Observation.h"

#include "osc/OSC.h"
#include "presets/DorExpected.h"
#include "presets/DorPresetPack.h"
#include "presets/StoreError.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class AccountPresetStore;
class PresetShelf;
class TaskTimer;

// The undo record of the last preset apply: what was written where, over
// which values, on which connection.
struct PresetApply {
    struct Item {
        QString address;
        OSC::Arg before;
        OSC::Arg after;
        friend bool operator==(const Item&, const Item&) = default;
    };
    QString title;
    std::vector<Item> items;
    MixerModel::TransferContext context;
    QDateTime at;

    friend bool operator==(const PresetApply& a, const PresetApply& b)
    {
        return a.title == b.title && a.items == b.items && a.context == b.context && a.at == b.at;
    }
};

// The preset packs this computer offers: the built-in pack, the user's own
// pack and the pack files found in one folder. Pack files are outside input:
// anything that cannot be read is skipped, and only files directly in the
// folder are ever read, written or deleted. Lives on the GUI thread.
class PresetLibrary : public QObject {
    Q_OBJECT
public:
    enum class Kind { builtin, user, imported, purchased };

    struct Entry {
        DorPresetPack pack;
        Kind kind = Kind::imported;
        std::optional<QString> url; // the pack's file path
        // The pack as the sheets show it (built-in texts translated, the
        // user pack under its own name).
        DorPresetPack displayPack() const;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The one import refusal of the library itself.
    enum class ImportError { builtin };
    // A file or folder operation that failed, with its user text.
    struct FileError {
        QString text;
        friend bool operator==(const FileError&, const FileError&) = default;
    };
    using Failure = std::variant<DorPresetPack::ReadError, DorPresetPack::WriteError, ImportError, StoreError, FileError>;
    static QString describe(const Failure& failure);

    static inline const QString builtinPackId = QStringLiteral("cc.ombrett.basic");
    static inline const QString userPackId = QStringLiteral("local.my-presets");
    static inline const QString marksFileName = QStringLiteral("pack-groups.json");
    static QString userFileName() { return QStringLiteral("my-presets.") + DorPresetPack::fileExtension; }

    // `folder` none: defaultFolder(). Reads the folder; does not create it.
    explicit PresetLibrary(std::optional<QString> folder = std::nullopt, AccountPresetStore* cloud = nullptr,
                           QObject* parent = nullptr);

    // The application's library, bound to the account's preset store.
    static PresetLibrary& shared();
    static QString defaultFolder();

    void reload();
    const std::vector<Entry>& localEntries() const { return localEntries_.get(); }
    std::vector<Entry> entries() const;
    std::optional<Entry> entry(const std::optional<QString>& id) const;
    // The entries as the preset sheet's lists read them (PresetShelf),
    // worked out once and shared until the packs, the account's pack or the
    // language change. Reading them counts as reading the entries.
    const std::vector<std::shared_ptr<const PresetShelf>>& shelves() const;
    DorPresetPack userPack() const;
    static DorPresetPack emptyUserPack();

    std::optional<Failure> addUserPreset(const DorPreset& preset);
    std::optional<Failure> removeUserPreset(const QString& presetId);
    // The id of the pack that now holds the imported presets.
    DorExpected<QString, Failure> importPack(const QString& path);
    // What an import did with the files: the pack that now holds the
    // presets, or why none; the folder's packs read anew after a write;
    // the user's own pack from another computer, bound for the account's
    // store (which the import does not write to itself).
    struct Imported {
        DorExpected<QString, Failure> id { QString() };
        std::optional<std::vector<Entry>> entries;
        std::optional<DorPresetPack> forAccount;
    };
    // `importPack` with its file work (reading, checking and writing a
    // pack of up to 4 MiB, reading the folder anew) on a pool thread, so
    // the window goes on meanwhile; `done` runs on this thread once the
    // library holds what was read. Not called when the library is gone.
    void importPackLater(const QString& path, std::function<void(Imported)> done);
    void removeImported(const QString& id);
    // Writes the pack with that id to `path`; an unknown id writes nothing.
    std::optional<Failure> exportPack(const QString& id, const QString& path);
    static QString fileName(const QString& id);

    AccountPresetStore* cloud() const { return cloud_; }
    const QString& folder() const { return folder_; }

    const std::optional<PresetApply>& lastApply() const { return lastApply_.get(); }
    void setLastApply(std::optional<PresetApply> apply) { lastApply_.set(std::move(apply)); }
    const std::optional<QString>& status() const { return status_.get(); }
    void setStatus(std::optional<QString> text) { status_.set(std::move(text)); }
    // True while a preset apply or undo is writing or waiting for echoes;
    // only one runs at a time.
    bool running() const { return running_.get(); }
    void setRunning(bool on) { running_.set(on); }

    // Where the apply's pauses are timed (the event loop unless a test
    // sets a ManualTaskTimer).
    TaskTimer& taskTimer() const;
    void setTaskTimer(TaskTimer* timer) { timer_ = timer; }

private:
    // The file work of an import, on any thread. `user` is the user's own
    // pack as the library holds it; none when the account keeps it.
    static Imported importFiles(const QString& folder, const QString& path, std::optional<DorPresetPack> user,
                                const DorPresetPack& emptyUser);
    // The packs of `folder`, on any thread.
    static std::vector<Entry> readFolder(const QString& folder, const DorPresetPack& emptyUser);
    void adopt(std::vector<Entry> list);
    static std::optional<Failure> write(const DorPresetPack& pack, const QString& path);
    QString userFilePath() const;
    static QString userFilePath(const QString& folder);

    Observed<std::vector<Entry>> localEntries_;
    // Counts the changes of the entries (a reload, the account's document).
    quint64 generation_ = 0;
    mutable std::vector<std::shared_ptr<const PresetShelf>> shelves_;
    mutable std::optional<std::pair<quint64, AppLanguage>> shelvesOf_;
    AccountPresetStore* cloud_ = nullptr;
    Observed<std::optional<PresetApply>> lastApply_;
    Observed<std::optional<QString>> status_;
    Observed<bool> running_ { false };
    QString folder_;
    TaskTimer* timer_ = nullptr;
};
