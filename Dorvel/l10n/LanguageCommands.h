#pragma once

#include <QMenu>

class LanguageSettings;
class QActionGroup;

// The menu bar's "언어" menu: one checkable item per language, "한국어" then
// "English" (not translated), the current one checked; choosing one sets
// the language. Its title re-titles when the language changes.
class LanguageCommands : public QMenu {
    Q_OBJECT
public:
    explicit LanguageCommands(LanguageSettings& settings, QWidget* parent = nullptr);

private:
    void refresh();

    LanguageSettings& settings_;
    QActionGroup* group_;
};
