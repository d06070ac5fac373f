/*
 * Keeps the list of preset packs read from one folder and carries out the changes to it.
 * readFolder builds the list and adopt publishes it, raising generation_ so that the cached
 * shelves are rebuilt. Changes go to disk first, and the folder is then read again instead of the
 * list being patched in memory. When an account store is present, entries() puts the account's
 * document in place of the local user pack, and the local add and remove calls refuse. The
 * import's file work takes everything it needs as arguments, so it can run away from the object's
 * thread.
 */
#include "presets/PresetLibrary.h"

#include "environment/AutomatedRun.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "account/OmbrettAccount.h"
#include "presets/PresetShelf.h"
#include "model/OffThread.h"

#include "presets/AccountPresetStore.h"
#include "presets/DorBuiltinPresets.h"
#include "runtime/FileNameFit.h"
#include "runtime/RegularFile.h"
#include "runtime/FileReplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace {

// The marks file is small; anything larger is not ours.
constexpr qint64 presetMarksMaxBytes = 256 * 1024;

// Maps pack ids to a flag that readFolder uses to tell purchased packs from imported ones. A
// missing, refused or malformed file gives an empty map, and so does one value that is not a
// boolean.
QHash<QString, bool> readPresetMarks(const QString& path)
{
    QHash<QString, bool> marks;
    const RegularFile::Read file = RegularFile::read(path, presetMarksMaxBytes);
    if (file.refusal != RegularFile::Refusal::none)
        return marks;
    const QJsonDocument doc = QJsonDocument::fromJson(file.bytes);
    if (!doc.isObject())
        return marks;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isBool())
            return {}; // not the map it should be: no marks at all
        marks.insert(it.key(), it.value().toBool());
    }
    return marks;
}

// The full name of the logged-in user from the password database.
QString presetLoginFullName()
{
    // getpwuid returns null when the user has no entry, and its record lives in storage that a
    // later call may overwrite, so the text is copied out at once.
    const passwd* pw = getpwuid(getuid());
    if (!pw || !pw->pw_gecos)
        return {};
    // The field is a comma-separated list with the name first: "Full Name,Room 4" gives "Full
    // Name".
    return QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
}

} // namespace

QString PresetLibrary::describe(const Failure& failure)
{
    // std::visit must be able to call this for each alternative of Failure, so a new alternative
    // needs its own operator here.
    struct Text {
        QString operator()(const DorPresetPack::ReadError& e) const { return e.description(); }
        QString operator()(const DorPresetPack::WriteError& e) const { return e.description(); }
        QString operator()(ImportError) const
        {
            return L10n::text(QStringLiteral("앱에 들어 있는 팩과 같은 팩입니다. 새 버전은 앱 업데이트로 받습니다."));
        }
        QString operator()(StoreError e) const { return storeErrorText(e); }
        QString operator()(const FileError& e) const { return e.text; }
    };
    return std::visit(Text {}, failure);
}

// Reads the folder before returning, so the list is filled from the start. A change of the account
// document raises generation_ alone; the local list stays, since entries() merges the document in
// on each call.
PresetLibrary::PresetLibrary(std::optional<QString> folder, AccountPresetStore* cloud, QObject* parent)
    : QObject(parent), cloud_(cloud), folder_(folder ? *folder : defaultFolder())
{
    // Connected before any view of the sheet, so the shelves are stale by
    // the time a view hears of the change.
    if (cloud_)
        connect(cloud_, &AccountPresetStore::documentChanged, this, [this] { ++generation_; });
    reload();
}

PresetLibrary& PresetLibrary::shared()
{
    // Created on first use and not deleted, so no destructor runs for it at program exit.
    static PresetLibrary* library = new PresetLibrary(std::nullopt, &OmbrettAccount::shared().presets());
    return *library;
}

QString PresetLibrary::defaultFolder()
{
    // An automated run gets a folder apart from the user's presets: one under the control
    // directory if that is set, otherwise a temporary one named after the process, such as
    // "dorvel-presets-4321" for process 4321.
    if (AutomatedRun::active()) {
        const QString control = qEnvironmentVariable("DORVEL_CONTROL_DIR");
        if (!control.isEmpty())
            return QDir(control).filePath(QStringLiteral("presets"));
        return QDir(QDir::tempPath()).filePath(QStringLiteral("dorvel-presets-") + QString::number(getpid()));
    }
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("Dorvel/Presets"));
}

QString PresetLibrary::userFilePath() const
{
    return userFilePath(folder_);
}

QString PresetLibrary::userFilePath(const QString& folder)
{
    return QDir(folder).filePath(userFileName());
}

// Replaces the whole list with what the folder holds now, reading on the calling thread.
void PresetLibrary::reload()
{
    adopt(readFolder(folder_, emptyUserPack()));
}

void PresetLibrary::adopt(std::vector<Entry> list)
{
    // Raised before the list is set, so a reader that reacts to the new list already finds the
    // cached shelves out of date.
    ++generation_;
    localEntries_.set(std::move(list));
}

// The order is built-in pack, user pack, then the other files by name, and the first entry to hold
// an id keeps it. The empty user pack is passed in because its text depends on the language and
// the login name, which are thus read by the caller and not on a worker thread.
std::vector<PresetLibrary::Entry> PresetLibrary::readFolder(const QString& folder, const DorPresetPack& emptyUser)
{
    const QDir dir(folder);
    const QHash<QString, bool> marks = readPresetMarks(dir.filePath(marksFileName));
    std::vector<Entry> list;
    if (const std::optional<DorPresetPack>& builtin = DorBuiltinPresets::channels())
        list.push_back(Entry { *builtin, Kind::builtin, std::nullopt });

    DorPresetPack user = emptyUser;
    const QString userFile = userFilePath(folder);
    // The user file is read only when it is an ordinary file (not a link
    // leading out of the folder).
    if (!QFileInfo(userFile).isSymLink()) {
        auto read = DorPresetPack::readFile(userFile, false);
        if (read)
            user = std::move(read).value();
    }
    // Added even when there is no user file yet, so the list has a user entry to show and to save
    // into.
    list.push_back(Entry { std::move(user), Kind::user, userFile });

    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Directory order is not fixed. Sorting makes the list stable and also settles which of two
    // files with the same pack id is kept.
    std::sort(names.begin(), names.end());
    const QString suffix = QLatin1Char('.') + DorPresetPack::fileExtension;
    for (const QString& name : names) {
        if (!name.endsWith(suffix, Qt::CaseSensitive) || name == userFileName())
            continue;
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isSymLink())
            continue; // a link may lead anywhere; only the folder's own files count
        auto read = DorPresetPack::readFile(path, false);
        if (!read)
            continue;
        const DorPresetPack& pack = read.value();
        // This also drops a file that carries the id of the built-in or the user pack, so it
        // cannot stand in for either.
        const bool taken = std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.pack.id == pack.id; });
        if (taken)
            continue;
        const Kind kind = marks.value(pack.id, false) ? Kind::purchased : Kind::imported;
        // The pack is moved out of the read result here, so the id test and the kind, which both
        // use it, have to come first.
        list.push_back(Entry { std::move(read).value(), kind, path });
    }
    return list;
}

// Returns a copy the caller may change. Without an account store it is the local list as it
// stands.
std::vector<PresetLibrary::Entry> PresetLibrary::entries() const
{
    std::vector<Entry> list = localEntries_.get();
    if (!cloud_)
        return list;
    for (Entry& e : list) {
        if (e.kind != Kind::user)
            continue;
        const auto& doc = cloud_->document();
        // Until the account has a document with a pack, the user entry shows as empty. Its path is
        // cleared because the contents no longer come from the local file.
        e.pack = doc && doc->pack ? *doc->pack : emptyUserPack();
        e.url.reset();
    }
    return list;
}

std::optional<PresetLibrary::Entry> PresetLibrary::entry(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (Entry& e : entries()) {
        // entries() returned a temporary list that lives until the loop ends, so the match can be
        // moved out instead of copied.
        if (e.pack.id == *id)
            return std::move(e);
    }
    return std::nullopt;
}

// Builds the shelves on demand and returns a reference to the cached vector, whose contents are
// replaced by a later call that finds the key changed. A caller that keeps a shelf longer should
// hold its shared_ptr.
const std::vector<std::shared_ptr<const PresetShelf>>& PresetLibrary::shelves() const
{
    (void)localEntries(); // an observed read
    // The cache key joins generation and language: at generation 7, a change of language rebuilds
    // the shelves just as a step to generation 8 does.
    const std::pair<quint64, AppLanguage> now { generation_, L10n::language() };
    if (shelvesOf_ != now) {
        shelves_.clear();
        for (Entry& e : entries())
            shelves_.push_back(std::make_shared<const PresetShelf>(std::move(e)));
        shelvesOf_ = now;
    }
    return shelves_;
}

DorPresetPack PresetLibrary::userPack() const
{
    for (Entry& e : entries()) {
        if (e.kind == Kind::user)
            return std::move(e.pack);
    }
    return emptyUserPack();
}

DorPresetPack PresetLibrary::emptyUserPack()
{
    QString maker = presetLoginFullName();
    if (maker.isEmpty())
        maker = L10n::text(QStringLiteral("나"));
    return DorPresetPack(userPackId, L10n::text(QStringLiteral("내 프리셋")), maker, QStringLiteral("1.0.0"),
                         L10n::text(QStringLiteral("이 컴퓨터에서 저장한 채널 프리셋")), {});
}

// Returns nothing on success. The folder is created first; the size test and the trial read then
// come before the file is touched, so a pack they refuse leaves an existing file as it was.
std::optional<PresetLibrary::Failure> PresetLibrary::write(const DorPresetPack& pack, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return FileError { L10n::text(QStringLiteral("프리셋 폴더를 만들 수 없습니다.")) };
    auto bytes = pack.data();
    if (!bytes)
        return bytes.error();
    // A file the library would not read back would look saved and never
    // appear: such a pack is refused before anything is written.
    if (bytes.value().size() > DorPresetPack::maximumFileBytes)
        return FileError { L10n::text(QStringLiteral("저장하면 {0} MB 라 다시 읽을 수 없습니다(최대 4 MiB)."),
                                      QString::number(double(bytes.value().size()) / (1024.0 * 1024.0), 'f', 1)) };
    if (auto back = DorPresetPack::read(bytes.value(), true); !back)
        return back.error();
    // A link in place of the file is replaced by the pack, never written
    // through.
    if (FileReplace::write(path, bytes.value(), 0644))
        return FileError { L10n::text(QStringLiteral("프리셋 파일을 쓸 수 없습니다.")) };
    return std::nullopt;
}

// Saves into the local user pack, which an account store replaces, hence the refusal. A preset
// with a known id is overwritten at its old position; a new one goes to the end.
std::optional<PresetLibrary::Failure> PresetLibrary::addUserPreset(const DorPreset& preset)
{
    if (cloud_)
        return StoreError::loginRequired;
    DorPresetPack pack = userPack();
    auto same = std::find_if(pack.presets.begin(), pack.presets.end(), [&](const DorPreset& p) { return p.id == preset.id; });
    if (same != pack.presets.end())
        *same = preset;
    else
        pack.presets.push_back(preset);
    // Returning before the reload keeps the list as it was when the write fails.
    if (auto failure = write(pack, userFilePath()))
        return failure;
    reload();
    return std::nullopt;
}

std::optional<PresetLibrary::Failure> PresetLibrary::removeUserPreset(const QString& presetId)
{
    if (cloud_)
        return StoreError::loginRequired;
    DorPresetPack pack = userPack();
    std::erase_if(pack.presets, [&](const DorPreset& p) { return p.id == presetId; });
    // Removing the last preset deletes the file instead of writing an empty pack; the reload then
    // supplies the empty user entry again.
    if (pack.presets.empty()) {
        QFile::remove(userFilePath());
        reload();
        return std::nullopt;
    }
    if (auto failure = write(pack, userFilePath()))
        return failure;
    reload();
    return std::nullopt;
}

// Does the whole import on the calling thread. With an account store no user pack is passed, so
// the user's own pack comes back in forAccount and is refused here, because this call does not
// store into the account.
DorExpected<QString, PresetLibrary::Failure> PresetLibrary::importPack(const QString& path)
{
    Imported done = importFiles(folder_, path, cloud_ ? std::nullopt : std::optional(userPack()), emptyUserPack());
    if (done.forAccount)
        return Failure(StoreError::loginRequired);
    if (done.entries)
        adopt(std::move(*done.entries));
    return std::move(done.id);
}

void PresetLibrary::importPackLater(const QString& path, std::function<void(Imported)> done)
{
    // Remembered to detect changes made while the worker runs. If the import starts at generation
    // 5 and a preset is saved meanwhile, the count is 6 on return and the folder is read afresh.
    const quint64 startedAt = generation_;
    std::optional<DorPresetPack> user = cloud_ ? std::nullopt : std::optional(userPack());
    OffThread::run(
        this,
        [folder = folder_, path, user = std::move(user), empty = emptyUserPack()]() mutable {
            return importFiles(folder, path, std::move(user), empty);
        },
        [this, startedAt, done = std::move(done)](Imported imported) {
            if (imported.entries) {
                // Something else changed the folder meanwhile: what the
                // import read may be older than that, so it is read again.
                if (generation_ == startedAt)
                    adopt(std::move(*imported.entries));
                else
                    reload();
                // Moving from the optional's value leaves it engaged, so it is reset to keep the
                // caller from seeing an emptied list.
                imported.entries.reset();
            }
            // Called after the list is updated, so the callback can look up the imported id
            // straight away.
            done(std::move(imported));
        });
}

// Ends in one of three ways: an error in id, the pack in forAccount for the caller to store, or
// the new folder list in entries with the pack's id. An empty user argument means that the user's
// presets live in the account.
PresetLibrary::Imported PresetLibrary::importFiles(const QString& folder, const QString& path,
                                                   std::optional<DorPresetPack> user, const DorPresetPack& emptyUser)
{
    Imported out;
    auto read = DorPresetPack::readFile(path, false);
    if (!read) {
        out.id = Failure(read.error());
        return out;
    }
    DorPresetPack pack = std::move(read).value();
    if (pack.id == builtinPackId) {
        out.id = Failure(ImportError::builtin);
        return out;
    }
    if (pack.id == userPackId) {
        if (!user) {
            out.forAccount = std::move(pack);
            return out;
        }
        // An exported user pack is merged, not swapped in: an incoming preset replaces the one
        // with the same id, new ones are appended, and the user's other presets stay.
        for (const DorPreset& preset : pack.presets) {
            auto same = std::find_if(user->presets.begin(), user->presets.end(),
                                     [&](const DorPreset& p) { return p.id == preset.id; });
            if (same != user->presets.end())
                *same = preset;
            else
                user->presets.push_back(preset);
        }
        if (auto failure = write(*user, userFilePath(folder))) {
            out.id = *failure;
            return out;
        }
        out.entries = readFolder(folder, emptyUser);
        out.id = userPackId;
        return out;
    }
    // The file name comes from the id; it must not land on the user's own
    // file or on a file that holds another pack: those keep their contents
    // and the import takes the next free name ("-2", "-3", ...).
    const QDir dir(folder);
    const QString name = fileName(pack.id);
    // Drops the extension and its dot, so that a number can go between the stem and the extension.
    const QString stem = name.chopped(DorPresetPack::fileExtension.size() + 1);
    QString target;
    // The highest suffix is "-9999", five characters, which is the room fileName keeps free.
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? name
                                         : stem + QLatin1Char('-') + QString::number(n) + QLatin1Char('.')
                + DorPresetPack::fileExtension;
        if (candidate == userFileName())
            continue;
        const QString full = dir.filePath(candidate);
        const QFileInfo info(full);
        // exists() follows links and is false for a dangling one, so the link test is needed to
        // see that the name is taken.
        if (!info.exists() && !info.isSymLink()) {
            target = full;
            break;
        }
        if (info.isSymLink() || !info.isFile())
            continue;
        auto held = DorPresetPack::readFile(full, true);
        // The same id means an earlier import of this pack, which is overwritten in place. A file
        // that cannot be read does not match, so it is kept and the next number is tried.
        if (held && held.value().id == pack.id) {
            target = full;
            break;
        }
    }
    if (target.isEmpty()) {
        out.id = Failure(FileError { L10n::text(QStringLiteral("프리셋 파일을 쓸 수 없습니다.")) });
        return out;
    }
    if (auto failure = write(pack, target)) {
        out.id = *failure;
        return out;
    }
    // Read after the write, so the returned list includes the new file.
    out.entries = readFolder(folder, emptyUser);
    out.id = pack.id;
    return out;
}

// Deletes the file of an imported pack and does nothing for an unknown id or for built-in, user
// and purchased packs.
void PresetLibrary::removeImported(const QString& id)
{
    const std::optional<Entry> e = entry(id);
    if (!e || e->kind != Kind::imported || !e->url)
        return;
    QFile::remove(*e->url);
    reload();
}

// Writes the stored pack, not the translated displayPack. With an account store, the user pack
// exported is the account's. An unknown id writes nothing and reports no failure.
std::optional<PresetLibrary::Failure> PresetLibrary::exportPack(const QString& id, const QString& path)
{
    const std::optional<Entry> e = entry(id);
    if (!e)
        return std::nullopt;
    return write(e->pack, path);
}

// Turns a pack id into a file name from its first 80 characters, replacing everything but letters,
// digits, dot, hyphen and underscore with a hyphen. Thus "my pack/1" gives the stem "my-pack-1".
// Different ids can share a name this way, which is why importFiles checks the id inside an
// existing file.
QString PresetLibrary::fileName(const QString& id)
{
    QString out;
    int count = 0;
    for (int k = 0; k < id.size() && count < 80; ++k) {
        // Count whole characters: a surrogate pair is one.
        const bool pair = id.at(k).isHighSurrogate() && k + 1 < id.size() && id.at(k + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(id.at(k), id.at(k + 1)) : char32_t(id.at(k).unicode());
        const bool keep = QChar::isLetterOrNumber(c) || c == U'.' || c == U'-' || c == U'_';
        if (keep)
            out += pair ? id.mid(k, 2) : id.mid(k, 1);
        else
            out += QLatin1Char('-');
        // Steps over the low half of the pair, which would otherwise be handled as a character of
        // its own and add a hyphen.
        if (pair)
            ++k;
        ++count;
    }
    // Room is kept for the "-9999" an import adds when the name is taken.
    return FileNameFit::fit(out, QLatin1Char('.') + DorPresetPack::fileExtension, 5);
}

// Returns a translated copy for showing and leaves the stored pack unchanged. Built-in texts are
// translated one by one, and the user pack gets its name and description in the current language,
// not the one it was saved in.
DorPresetPack PresetLibrary::Entry::displayPack() const
{
    DorPresetPack shown = pack;
    switch (kind) {
    case Kind::builtin:
        shown.name = L10n::text(QStringLiteral("도르벨 프리셋"));
        shown.description = L10n::display(shown.description);
        for (DorPreset& p : shown.presets) {
            p.name = L10n::display(p.name);
            p.summary = L10n::display(p.summary);
            if (p.why)
                p.why = L10n::display(*p.why);
            if (p.notes) {
                for (auto& [key, note] : *p.notes)
                    note = L10n::display(note);
            }
        }
        break;
    case Kind::user:
        shown.name = L10n::text(QStringLiteral("내 프리셋"));
        shown.description = L10n::text(QStringLiteral("이 컴퓨터에서 저장한 채널 프리셋"));
        break;
    // These packs show the text their files carry.
    case Kind::imported:
    case Kind::purchased:
        break;
    }
    return shown;
}

// Uses the timer set on this library if there is one, otherwise the shared Qt timer.
TaskTimer& PresetLibrary::taskTimer() const
{
    return timer_ ? *timer_ : TaskTimer::qt();
}
