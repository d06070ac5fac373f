#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <optional>

// The preset sheets' modal alerts and file panels, behind an interface so
// the sheets run headless in tests. Texts arrive translated; file names
// are plain text.
class PresetDialogs {
public:
    enum class Style { informational, warning };

    virtual ~PresetDialogs() = default;

    // A modal alert with one OK button; returns when it is closed.
    virtual void alert(Style style, const QString& message, const QString& detail) = 0;
    // Pack files to import (several allowed); empty when cancelled.
    virtual QStringList openPacks() = 0;
    // Where to write a pack, proposing `name`; none when cancelled.
    virtual std::optional<QString> savePack(const QString& name) = 0;
};

// The alerts as window-modal Qt message boxes, the panels as Qt file
// dialogs filtered to pack files (and JSON).
class WidgetPresetDialogs final : public PresetDialogs {
public:
    explicit WidgetPresetDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    void alert(Style style, const QString& message, const QString& detail) override;
    QStringList openPacks() override;
    std::optional<QString> savePack(const QString& name) override;

private:
    QPointer<QWidget> parent_;
};
