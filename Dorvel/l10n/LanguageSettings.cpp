/*
 * Holds the interface language twice: an observed value for the GUI thread and an atomic mirror
 * for other threads. The constructor fills both from the override or the store, and setLanguage
 * updates both before it writes the store and signals. The shared instance first decides which
 * store it may use, then lives until the process ends.
 */
#include "l10n/LanguageSettings.h"

#include "runtime/PrivateSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

// Defined (strongly) by the test programs' support code; absent from the
// application, where the weak reference stays null.
extern "C" __attribute__((weak)) const bool dorvel_test_runner_loaded;

namespace {

const QString languageKey = QStringLiteral("dorvel.language");
const QString systemLanguagesKey = QStringLiteral("AppleLanguages");

// The override wins without being written to the store. Without it only a stored "en" gives
// English; a missing value, another text or a null store gives Korean.
AppLanguage initialLanguage(QSettings* defaults, std::optional<AppLanguage> override)
{
    if (override)
        return *override;
    if (defaults && defaults->value(languageKey).toString() == QLatin1String("en"))
        return AppLanguage::english;
    return AppLanguage::korean;
}

bool onGuiThread()
{
    // Before an application object exists, every thread counts as the GUI thread and takes the
    // observed read.
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

LanguageSettings::LanguageSettings(QSettings* defaults, std::optional<AppLanguage> override, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , language_(initialLanguage(defaults, override))
    , mirror_(language_.peek())
{
}

LanguageSettings::~LanguageSettings() = default;

bool LanguageSettings::testRunnerLoaded()
{
    return &dorvel_test_runner_loaded != nullptr;
}

LanguageSettings::StoreChoice LanguageSettings::storeChoice(bool testRunner)
{
    StoreChoice choice;
    choice.privateStore = testRunner || qEnvironmentVariableIsSet("DORVEL_TEST_MODE")
        || qEnvironmentVariableIsSet("DORVEL_SNAPSHOT");
    if (choice.privateStore && qEnvironmentVariableIsSet("DORVEL_LANGUAGE"))
        choice.override = appLanguageFromRaw(qEnvironmentVariable("DORVEL_LANGUAGE"));
    return choice;
}

LanguageSettings& LanguageSettings::shared()
{
    // Members are destroyed in reverse order, so the settings go before the store they point to
    // without owning it.
    struct Holder {
        std::unique_ptr<QSettings> store;
        std::unique_ptr<LanguageSettings> settings;
    };
    static Holder holder = [] {
        Holder h;
        const StoreChoice choice = storeChoice(testRunnerLoaded());
        if (choice.privateStore) {
            // A private store that starts empty and vanishes with the process.
            h.store = std::make_unique<QSettings>(PrivateSettings::file(QStringLiteral("Dorvel.language.test")),
                                                  QSettings::IniFormat);
        } else {
            h.store = std::make_unique<QSettings>();
        }
        h.settings = std::make_unique<LanguageSettings>(h.store.get(), choice.override);
        // The first call may come from a worker thread; the object must belong to the
        // application's thread, where its queued events are handled.
        if (const QCoreApplication* app = QCoreApplication::instance())
            h.settings->moveToThread(app->thread());
        return h;
    }();
    return *holder.settings;
}

AppLanguage LanguageSettings::language() const
{
    if (!onGuiThread())
        return mirror_.load();
    return language_.get();
}

void LanguageSettings::setLanguage(AppLanguage language)
{
    if (language_.peek() == language)
        return;
    // Both copies change before the signal, so a slot that calls language() gets the new value on
    // any thread.
    mirror_.store(language);
    language_.set(language);
    if (defaults_) {
        const QString raw = appLanguageRaw(language);
        defaults_->setValue(languageKey, raw);
        defaults_->setValue(systemLanguagesKey, QStringList { raw });
    }
    emit languageChanged(language);
}
