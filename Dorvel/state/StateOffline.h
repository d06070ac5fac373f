#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class MixerModel;

// What the state file commands need of a running offline document (its
// session fills these in). An empty function answers "no offline session".
struct StateOffline {
    // The session runs the demo mix: nothing is saved or loaded.
    std::function<bool()> demo;
    // An offline session runs (its simulator has a port).
    std::function<bool()> running;
    // The document's own file, when it has one.
    std::function<std::optional<QString>()> url;
    // The document's "mixer" record, saved unchanged.
    std::function<QJsonObject()> fileMixer;
    // The document's title.
    std::function<QString()> fileName;
    // Records of the document's file it did not open; a save over that file
    // drops them.
    std::function<int()> leftOut;
    // The document takes the written file as its own.
    std::function<void(const QString& path, MixerModel& model)> didSave;
    // Lets the user open a state file as an offline document.
    std::function<void(MixerModel& model)> openPanel;

    bool isDemo() const { return demo && demo(); }
    bool isRunning() const { return running && running(); }
};
