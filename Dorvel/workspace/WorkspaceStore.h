#pragma once

#include "observation/Observation.h"
#include "workspace/DorWorkspace.h"

#include <QObject>
#include <QUuid>

#include <optional>
#include <vector>

class QSettings;

// The saved workspaces: one JSON document, version 1, of at most 100
// workspaces with distinct ids, kept as bytes in the user defaults under
// "dorvelWorkspacesV1". GUI thread only.
//
// Stored data that cannot be read, is of another version, holds too many,
// invalid or id-sharing workspaces marks the store damaged: it then lists
// nothing and refuses every change, so the bytes stay exactly as they were
// found (a newer program's workspaces, or a broken file the user may still
// rescue). The state is decided when the store is made; a later store reads
// afresh.
class WorkspaceStore : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumEntries = 100;
    static constexpr int version = 1;
    static QString key() { return QStringLiteral("dorvelWorkspacesV1"); }

    // Reads the stored document. `defaults` is not owned; without one the
    // store starts empty and keeps nothing.
    explicit WorkspaceStore(QSettings* defaults, QObject* parent = nullptr);

    // In order of saving; a replaced workspace keeps its place.
    const std::vector<DorWorkspace>& entries() const { return entries_.get(); }
    bool damaged() const { return damaged_.get(); }
    QSettings* defaults() const { return defaults_; }

    // Adds a workspace, or replaces the one with its id in place. False,
    // with nothing stored, on a damaged store, for an invalid workspace, and
    // for a new one when 100 are kept; false too when the settings file
    // could not be written (writeFailed), the workspace then listed for this
    // run only.
    bool save(const DorWorkspace& workspace);
    // Whether the last write of the list to the settings file failed.
    bool writeFailed() const { return writeFailed_; }
    // Removes the workspaces with this id and stores the list, also when
    // none matched. Nothing on a damaged store. (`delete` is a keyword.)
    void remove(const QUuid& id);

    // The document a list would be stored as.
    static QByteArray encode(const std::vector<DorWorkspace>& entries);
    // The workspaces of stored bytes; none when the document breaks any rule.
    static std::optional<std::vector<DorWorkspace>> decode(const QByteArray& bytes);

signals:
    void entriesChanged();

private:
    void setEntries(std::vector<DorWorkspace> entries);
    bool persist();

    QSettings* defaults_;
    Observed<std::vector<DorWorkspace>> entries_;
    Observed<bool> damaged_ { false };
    bool writeFailed_ = false;
};
