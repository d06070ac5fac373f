/*
 * Puts each question to the user through a Qt dialog run with exec(), so the call blocks until it
 * is answered and returns the choice. A file dialog that is cancelled gives nullopt.
 */
#pragma once

#include "state/AppDialogs.h"

#include <QPointer>
#include <QWidget>

// The state file, offline document and copy-and-paste dialogs as
// window-modal Qt message boxes and file dialogs.
class WidgetStateDialogs final : public AppDialogs {
public:
    explicit WidgetStateDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    void alert(Style style, const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text, const QString& ok) override;
    std::optional<QString> saveFile(const QString& title, const QString& folder, const QString& name) override;
    std::optional<QString> openFile(const QString& title) override;
    Discard discard(const QString& title, const QString& text) override;
    std::optional<QString> openDocument(const QString& title, const QString& folder) override;
    void beep() override;

private:
    // Becomes null if the parent widget is deleted, so a later dialog opens without a parent.
    QPointer<QWidget> parent_;
};
