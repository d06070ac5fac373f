#pragma once

#include <QString>

#include <optional>

// The modal questions and notices of the state file commands, behind an
// interface so the commands run headless in tests. Every text arrives
// already translated; file names and console identities are plain text.
class StateDialogs {
public:
    enum class Style { informational, warning };

    virtual ~StateDialogs() = default;

    // A notice with a single OK button.
    virtual void alert(Style style, const QString& title, const QString& text) = 0;
    // A warning with the buttons `ok` and "취소"; true only for `ok`.
    virtual bool confirm(const QString& title, const QString& text, const QString& ok) = 0;
    // The file to save a state file to: starts in `folder` (the default
    // folder when empty) proposing `name`; none when cancelled.
    virtual std::optional<QString> saveFile(const QString& title, const QString& folder, const QString& name) = 0;
    // One state (or JSON) file to read; none when cancelled.
    virtual std::optional<QString> openFile(const QString& title) = 0;
};
