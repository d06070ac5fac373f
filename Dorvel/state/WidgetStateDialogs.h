#pragma once

#include "state/StateDialogs.h"

#include <QPointer>
#include <QWidget>

// The state file dialogs as window-modal Qt message boxes and file dialogs.
class WidgetStateDialogs final : public StateDialogs {
public:
    explicit WidgetStateDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    void alert(Style style, const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text, const QString& ok) override;
    std::optional<QString> saveFile(const QString& title, const QString& folder, const QString& name) override;
    std::optional<QString> openFile(const QString& title) override;

private:
    QPointer<QWidget> parent_;
};
