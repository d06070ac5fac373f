/*
 * Holds the workspace list in memory and mirrors it to QSettings as one JSON document. The
 * constructor decodes that document once; save() and remove() then edit a copy of the list,
 * publish it through setEntries() and write the whole list with persist(). Both check damaged_
 * before anything else, which is what keeps persist() from overwriting a document that could not
 * be read.
 */
#include "workspace/WorkspaceStore.h"

#include "presets/PresetJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSettings>

#include <algorithm>

WorkspaceStore::WorkspaceStore(QSettings* defaults, QObject* parent) : QObject(parent), defaults_(defaults)
{
    if (!defaults_)
        return;
    const QVariant stored = defaults_->value(key());
    // A missing key is a first run: the store is empty but not damaged, so it can be saved to.
    if (!stored.isValid())
        return;
    // The document is kept as bytes; a text can only come from a hand edit
    // and is read the same way. Anything else is left alone.
    std::optional<std::vector<DorWorkspace>> read;
    if (stored.typeId() == QMetaType::QByteArray)
        read = decode(stored.toByteArray());
    else if (stored.typeId() == QMetaType::QString)
        read = decode(stored.toString().toUtf8());
    // A value of another type leaves `read` empty just as a failed decode does, and both mark the
    // store damaged. A document with an empty list is a successful read.
    if (read)
        entries_.set(std::move(*read));
    else
        damaged_.set(true);
}

QByteArray WorkspaceStore::encode(const std::vector<DorWorkspace>& entries)
{
    QJsonArray list;
    for (const DorWorkspace& w : entries)
        list.append(w.toJson());
    const QJsonObject document { { QStringLiteral("version"), version }, { QStringLiteral("entries"), list } };
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<DorWorkspace>> WorkspaceStore::decode(const QByteArray& bytes)
{
    PresetJson::DecodeError error;
    const std::optional<QJsonValue> root = PresetJson::parse(bytes, &error);
    if (!root)
        return std::nullopt;
    PresetJson::Decoder d;
    QJsonObject o;
    qint64 v = 0;
    QJsonValue listValue;
    if (!d.object(*root, o) || !d.integer(o, QStringLiteral("version"), v)
        || !d.member(o, QStringLiteral("entries"), listValue) || !listValue.isArray())
        return std::nullopt;
    if (v != version)
        return std::nullopt;
    const QJsonArray list = listValue.toArray();
    // The same limit save() keeps: 100 entries are read, 101 reject the document.
    if (list.size() > maximumEntries)
        return std::nullopt;
    std::vector<DorWorkspace> out;
    QSet<QUuid> ids;
    for (const QJsonValue entry : list) {
        std::optional<DorWorkspace> w = DorWorkspace::fromJson(entry);
        // One bad or repeated entry rejects the whole list; a partial one would drop the others
        // from storage at the next save.
        if (!w || !w->isValid() || ids.contains(w->id))
            return std::nullopt;
        ids.insert(w->id);
        out.push_back(std::move(*w));
    }
    return out;
}

bool WorkspaceStore::save(const DorWorkspace& workspace)
{
    if (damaged_.peek() || !workspace.isValid())
        return false;
    std::vector<DorWorkspace> next = entries_.peek();
    const auto same = std::find_if(next.begin(), next.end(),
                                   [&workspace](const DorWorkspace& w) { return w.id == workspace.id; });
    if (same != next.end()) {
        *same = workspace;
    } else {
        // The limit concerns new ids alone, so a full store still accepts a replacement.
        if (int(next.size()) >= maximumEntries)
            return false;
        next.push_back(workspace);
    }
    // Published before it is written: a failed write leaves the new list in memory, and
    // entriesChanged() handlers run before writeFailed_ is updated.
    setEntries(std::move(next));
    return persist();
}

void WorkspaceStore::remove(const QUuid& id)
{
    if (damaged_.peek())
        return;
    std::vector<DorWorkspace> next = entries_.peek();
    std::erase_if(next, [&id](const DorWorkspace& w) { return w.id == id; });
    setEntries(std::move(next));
    // The result is dropped; a failure shows in writeFailed().
    persist();
}

void WorkspaceStore::setEntries(std::vector<DorWorkspace> entries)
{
    if (entries_.set(std::move(entries)))
        emit entriesChanged();
}

bool WorkspaceStore::persist()
{
    if (!defaults_)
        return true;
    defaults_->setValue(key(), encode(entries_.peek()));
    // QSettings writes later and says nothing of a failure unless asked:
    // a read-only file would keep the workspace for this run only.
    defaults_->sync();
    writeFailed_ = defaults_->status() != QSettings::NoError;
    return !writeFailed_;
}
