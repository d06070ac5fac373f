#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <functional>

// The keys of Qt's own file dialog, as it shows them: its three field
// labels ("Look in:", "File &name:", "Files of type:") and the buttons of
// its button box ("&Open", "Cancel").
inline QStringList fileDialogKeys(const QFileDialog& dialog)
{
    QStringList keys;
    for (const char* name : { "lookInLabel", "fileNameLabel", "fileTypeLabel" }) {
        if (auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name)))
            keys << label->text();
    }
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons())
            keys << button->text();
    }
    return keys;
}

// Runs `open`, which shows a file dialog and waits for it to close. While
// the dialog is up, `shown` runs with it (when given), its keys are read,
// and it is cancelled. The keys, none when no dialog came.
inline QStringList fileDialogKeysWhile(const std::function<void()>& open,
                                       const std::function<void(QFileDialog&)>& shown = {})
{
    QStringList keys;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            watch.stop();
            if (shown)
                shown(*dialog);
            keys = fileDialogKeys(*dialog);
            dialog->reject();
            return;
        }
    });
    watch.start();
    open();
    return keys;
}
