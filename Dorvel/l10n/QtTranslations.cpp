/*
 * Keeps at most one Qt catalogue installed for the whole process and swaps it when the language
 * changes. apply does the swap; follow calls it once at once and then from languageChanged. Since
 * the installed catalogue is shared state, the latest apply decides, whichever settings object
 * caused it.
 */
#include "l10n/QtTranslations.h"

#include "l10n/LanguageSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

#include <utility>

namespace {

Q_LOGGING_CATEGORY(qtTranslationsLog, "dorvel.l10n")

// The one catalogue installed now, owned by the application object.
QPointer<QTranslator>& installed()
{
    // The application owns the translator and may delete it first; QPointer then turns null, so a
    // later apply doesn't touch a dead object.
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

QString QtTranslations::defaultFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTranslations::apply(AppLanguage language, const QString& folder)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The old catalogue goes before the new one is tried, so a failed load leaves English rather
    // than the earlier texts.
    if (QTranslator* old = installed()) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    // Qt's source texts are English.
    if (language == AppLanguage::english)
        return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        // The flag lasts for the process, so repeated failures warn once, even for different
        // folders.
        static bool told = false;
        if (!std::exchange(told, true))
            qCWarning(qtTranslationsLog) << "Qt's Korean texts (qtbase_ko.qm) are not in" << folder
                                         << "- the standard windows stay in English (install qt6-translations-l10n)";
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed() = translator;
    return true;
}

void QtTranslations::follow(LanguageSettings& settings)
{
    if (!QCoreApplication::instance())
        return;
    apply(settings.language());
    // One connection per settings object, however many times the program's
    // frame is built over it: the follower lives and dies with the settings.
    static const QString name = QStringLiteral("qtTranslationsFollower");
    // A repeated call still applies the language above, but finds the named child and adds no
    // second connection.
    if (settings.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* follower = new QObject(&settings);
    follower->setObjectName(name);
    QObject::connect(&settings, &LanguageSettings::languageChanged, follower, [](AppLanguage language) { apply(language); });
}
