#pragma once

#include "l10n/AppLanguage.h"
#include "observation/Observation.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class QSettings;

// The user's choice of interface language, shared by the whole process.
// Every translation reads it, so views painted inside an observation scope
// redraw when it changes; widgets that set their texts once listen to
// languageChanged and set them again.
//
// The choice lives under "dorvel.language" in the user defaults and is
// mirrored to "AppleLanguages" (kept for settings files shared with the
// other desktop build). Automated runs keep it in a private, throw-away
// store so they never change the user's own choice; only there may
// DORVEL_LANGUAGE force a language.
class LanguageSettings : public QObject {
    Q_OBJECT
public:
    // `defaults` is not owned and may be null (nothing is read or written
    // then). The language is `override` when given, else the stored one.
    // Creating writes nothing.
    explicit LanguageSettings(QSettings* defaults, std::optional<AppLanguage> override = std::nullopt,
                              QObject* parent = nullptr);
    ~LanguageSettings() override;

    // The process-wide instance, created on first use.
    static LanguageSettings& shared();

    // Where the shared instance keeps the setting in this process. An
    // automated run (DORVEL_TEST_MODE or DORVEL_SNAPSHOT present, or a test
    // runner loaded) uses a private store, and there DORVEL_LANGUAGE "ko" or
    // "en" forces the language; elsewhere DORVEL_LANGUAGE has no effect.
    struct StoreChoice {
        bool privateStore = false;
        std::optional<AppLanguage> override;
    };
    static StoreChoice storeChoice(bool testRunner);
    // True in a test program: the test support defines the marker symbol
    // `dorvel_test_runner_loaded`, the way a test runner's class shows it is
    // loaded.
    static bool testRunnerLoaded();

    QSettings* defaults() const { return defaults_; }

    // Registers the open observation scope. Safe from any thread; other
    // threads read without registering.
    AppLanguage language() const;
    // A new value is stored and announced; the same value does nothing.
    void setLanguage(AppLanguage language);

signals:
    // After the value changed and was written. The menu bar re-titles its
    // standard items and the Edit menu from here, on a queued connection.
    void languageChanged(AppLanguage language);

private:
    QSettings* defaults_;
    Observed<AppLanguage> language_;
    std::atomic<AppLanguage> mirror_;
};
