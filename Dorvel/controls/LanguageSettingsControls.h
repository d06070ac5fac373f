#pragma once

#include "l10n/AppLanguage.h"

#include <QWidget>

class LanguageSettings;
class QComboBox;
class QLabel;

// The language choice and its two notes, bound to one LanguageSettings:
// the setup sheet's GUI tab shows these, the settings window shows them in
// LanguageSettingsSection. The language names "한국어" and "English" read
// the same in both languages; the rest re-titles when the language changes.
class LanguageSettingsControls : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSettingsControls(LanguageSettings& settings, QWidget* parent = nullptr);

    QComboBox* select() const { return select_; }

private:
    void retitle();
    void showLanguage(AppLanguage language);

    LanguageSettings& settings_;
    QLabel* title_;
    QComboBox* select_;
    QLabel* appliesTo_;
    QLabel* restartNote_;
};

// The settings window's section: the header "언어" over the controls bound
// to the shared setting.
class LanguageSettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSettingsSection(QWidget* parent = nullptr);

private:
    QLabel* header_;
};
