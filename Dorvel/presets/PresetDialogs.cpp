/*
 * Puts the preset sheets' questions to the user through blocking Qt dialogs and hands the answers
 * back as plain values. A cancelled panel comes back as an empty list or an empty optional, so a
 * caller needs no separate cancel flag.
 */
#include "presets/PresetDialogs.h"

#include "l10n/L10n.h"

#include "presets/DorPresetPack.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

// Builds a Qt name filter of the form "label (*.ext *.json)". Opening accepts JSON files as well;
// savePack builds its own filter with the pack extension alone.
QString packFilter()
{
    return L10n::text(QStringLiteral("프리셋 팩")) + QStringLiteral(" (*.") + DorPresetPack::fileExtension
        + QStringLiteral(" *.json)");
}

} // namespace

void WidgetPresetDialogs::alert(Style style, const QString& message, const QString& detail)
{
    // The message serves as both window title and main text; the detail goes below it.
    QMessageBox box(style == Style::warning ? QMessageBox::Warning : QMessageBox::Information, message, message,
                    QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(detail);
    // The informative label guesses its format; a file name is never markup.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    box.exec();
}

QStringList WidgetPresetDialogs::openPacks()
{
    return QFileDialog::getOpenFileNames(parent_, L10n::text(QStringLiteral("가져오기…")), QString(), packFilter());
}

std::optional<QString> WidgetPresetDialogs::savePack(const QString& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(parent_, L10n::text(QStringLiteral("내보내기…")),
                                                      folder + QLatin1Char('/') + name,
                                                      L10n::text(QStringLiteral("프리셋 팩")) + QStringLiteral(" (*.")
                                                          + DorPresetPack::fileExtension + QLatin1Char(')'));
    // Qt returns an empty string when the panel is cancelled, which becomes nullopt here.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
