#pragma once

#include "model/GuiTask.h"

#include <QString>

class MixerModel;
class QAction;
class QMenu;
class QWidget;

// The menu bar's Language menu switches the display language without
// touching the console: "한국어", then "English" are chosen through their
// menu items, as a click would; after each the language must have changed
// while the model stays connected with the same profile and selected strip.
// Shots: ko-menu-selected, en-menu-selected (main window) and
// en-display-settings (the Setup sheet on its GUI tab); report
// "language-menu.json". True when both choices passed.
namespace LanguageMenuAudit {

// Test mode, connected, to a console at 127.0.0.1.
bool admits(const MixerModel& model);

// The menu of the first item of the window's menu bar titled "언어" or
// "Language"; none without a menu bar, such an item or its menu.
QMenu* languageMenu(QWidget* window);
// Depth first through `menu`: the first item titled `title` that is a
// command (an item holding a submenu is not, but its submenu is searched).
QAction* menuOption(const QString& title, QMenu* menu);

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token = TaskToken());

} // namespace LanguageMenuAudit
