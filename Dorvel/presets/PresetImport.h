#pragma once

#include "model/GuiTask.h"

#include <QString>

#include <memory>

class PresetDialogs;
class PresetLibrary;
class PresetUI;

// Reads one pack file the user opened or dropped and adds it: an exported
// copy of the user's own pack goes into the account's presets (when the
// library has an account store), any other pack into the library's folder.
// On success the imported pack is chosen and the status line says so; a
// failure shows a warning alert with the file name and the reason and
// changes nothing. The task holds the shared library and selection, not
// the sheet, so it finishes when the sheet has closed meanwhile.
namespace PresetImport {

GuiTask<bool> importTask(QString path, PresetLibrary& library, PresetUI& ui, std::shared_ptr<PresetDialogs> dialogs);
// Starts the import of one file and returns at once.
void importFile(const QString& path, PresetLibrary& library, PresetUI& ui, std::shared_ptr<PresetDialogs> dialogs);

} // namespace PresetImport
