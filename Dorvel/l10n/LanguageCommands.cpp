/*
 * Builds a menu with one checkable action per entry of allAppLanguages and keeps its title and
 * check mark in step with the settings. Choosing an action only calls setLanguage; the
 * languageChanged signal then comes back through refresh, so a change made elsewhere shows here
 * too.
 */
#include "l10n/LanguageCommands.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"

#include <QActionGroup>

LanguageCommands::LanguageCommands(LanguageSettings& settings, QWidget* parent)
    : QMenu(parent), settings_(settings), group_(new QActionGroup(this))
{
    group_->setExclusive(true);
    for (AppLanguage language : allAppLanguages) {
        // The language names read the same in both languages.
        const QString name = language == AppLanguage::english ? QStringLiteral("English")
                                                              : QStringLiteral("한국어"); // not translated
        QAction* item = addAction(name);
        item->setCheckable(true);
        item->setData(appLanguageRaw(language));
        group_->addAction(item);
        connect(item, &QAction::triggered, this, [this, language] { settings_.setLanguage(language); });
    }
    refresh();
    connect(&settings_, &LanguageSettings::languageChanged, this, [this] { refresh(); });
}

void LanguageCommands::refresh()
{
    setTitle(L10n::text(QStringLiteral("언어")));
    const QString current = appLanguageRaw(settings_.language());
    // Matching goes by the raw code kept as item data, so the shown names can change freely.
    for (QAction* item : group_->actions())
        item->setChecked(item->data().toString() == current);
}
