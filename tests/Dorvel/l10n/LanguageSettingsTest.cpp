/*
 * Checks how the language is read at start, stored and announced, and which store is chosen for
 * it. The store tests work on an INI file in a temporary directory, so one QSettings can write a
 * value and another read it back. The tests of the store choice set environment variables for a
 * scope and look at the result of storeChoice, without creating a settings object. The last test
 * looks at the shared instance this program really uses.
 */
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LanguageStore : public ::testing::Test {
protected:
    // Each call opens the same file through a new QSettings. LanguageSettings is given only the
    // raw pointer, so the tests declare the returned owner first, which makes it the last to be
    // destroyed.
    std::unique_ptr<QSettings> store()
    {
        return std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    }
    QTemporaryDir dir;
};

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    // The old state is read in the initialisers, before the body changes it. A null value unsets
    // the variable, while "" sets it to empty. had_ is kept beside old_ because an unset variable
    // and an empty one both give an empty old_, yet must be restored differently.
    EnvVar(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvVar()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(AppLanguage, RawValuesRoundTripAndOthersGiveNoLanguage)
{
    for (AppLanguage language : allAppLanguages)
        EXPECT_EQ(appLanguageFromRaw(appLanguageRaw(language)), language);
    EXPECT_EQ(appLanguageRaw(AppLanguage::korean), QStringLiteral("ko"));
    EXPECT_EQ(appLanguageRaw(AppLanguage::english), QStringLiteral("en"));
    for (const char* raw : { "", "EN", "en-US", "ko_KR", "fr" })
        EXPECT_FALSE(appLanguageFromRaw(QString::fromLatin1(raw))) << raw;
}

TEST_F(LanguageStore, SwitchingWritesBothKeysAndANewInstanceStartsThere)
{
    auto defaults = store();
    LanguageSettings settings(defaults.get());
    EXPECT_EQ(settings.language(), AppLanguage::korean);
    EXPECT_TRUE(defaults->allKeys().isEmpty()) << "creating writes nothing";

    std::vector<AppLanguage> changed;
    QObject::connect(&settings, &LanguageSettings::languageChanged, [&](AppLanguage l) { changed.push_back(l); });
    settings.setLanguage(AppLanguage::english);
    EXPECT_EQ(changed, std::vector { AppLanguage::english });
    EXPECT_EQ(defaults->value(QStringLiteral("dorvel.language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(defaults->value(QStringLiteral("AppleLanguages")).toStringList(), QStringList { QStringLiteral("en") });

    // Flushes the values to the file before the second QSettings reads them.
    defaults->sync();
    auto reread = store();
    LanguageSettings again(reread.get());
    EXPECT_EQ(again.language(), AppLanguage::english);
    // An override wins over the stored value.
    LanguageSettings forced(reread.get(), AppLanguage::korean);
    EXPECT_EQ(forced.language(), AppLanguage::korean);
}

TEST_F(LanguageStore, SettingTheSameLanguageWritesAndAnnouncesNothing)
{
    auto defaults = store();
    LanguageSettings settings(defaults.get());
    int wakes = 0;
    QObject view;
    ObservationTracker tracker(&view, [&] { ++wakes; });
    {
        // The read must happen inside the scope, as this is what ties the tracker to the language.
        ObservationScope scope(tracker);
        (void)settings.language();
    }
    std::vector<AppLanguage> changed;
    QObject::connect(&settings, &LanguageSettings::languageChanged, [&](AppLanguage l) { changed.push_back(l); });
    settings.setLanguage(AppLanguage::korean);
    // A wake may come through the event queue, so events are run first; otherwise a count of 0
    // could just mean that it is still waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(wakes, 0);
    EXPECT_TRUE(defaults->allKeys().isEmpty());

    // A real change wakes the view that read the language.
    settings.setLanguage(AppLanguage::english);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(wakes, 1);
}

TEST_F(LanguageStore, StoredValuesOtherThanEnglishReadAsKorean)
{
    // Each pass overwrites the same key, as the directory lasts for the whole test. "EN" counts as
    // unknown because the match is case-sensitive.
    for (const char* stored : { "ko", "fr", "", "EN" }) {
        auto defaults = store();
        defaults->setValue(QStringLiteral("dorvel.language"), QString::fromLatin1(stored));
        LanguageSettings settings(defaults.get());
        EXPECT_EQ(settings.language(), AppLanguage::korean) << stored;
    }
}

TEST(LanguageSettingsStore, OnlyAutomatedRunsKeepAPrivateStoreAndHonourTheVariable)
{
    // The surrounding run may have these set, so both are cleared for the whole test. The inner
    // blocks set them again and fall back to unset at their end.
    EnvVar noTest("DORVEL_TEST_MODE", nullptr);
    EnvVar noSnapshot("DORVEL_SNAPSHOT", nullptr);
    {
        EnvVar language("DORVEL_LANGUAGE", "en");
        const auto user = LanguageSettings::storeChoice(false);
        EXPECT_FALSE(user.privateStore);
        EXPECT_FALSE(user.override) << "DORVEL_LANGUAGE is ignored outside automated runs";

        // DORVEL_LANGUAGE is still "en" here, so the snapshot variable alone makes the difference
        // between the two results.
        EnvVar snapshot("DORVEL_SNAPSHOT", "/tmp/shots");
        const auto shots = LanguageSettings::storeChoice(false);
        EXPECT_TRUE(shots.privateStore);
        EXPECT_EQ(shots.override, AppLanguage::english);
    }
    {
        // Being set is enough to count, even with an empty value.
        EnvVar mode("DORVEL_TEST_MODE", "");
        // "de" is no known raw value, so it gives no override, though the run is automated.
        EnvVar language("DORVEL_LANGUAGE", "de");
        const auto test = LanguageSettings::storeChoice(false);
        EXPECT_TRUE(test.privateStore);
        EXPECT_FALSE(test.override);
    }
    {
        EnvVar language("DORVEL_LANGUAGE", nullptr);
        // The argument true stands for a loaded test runner and gives the private store without
        // either mode variable.
        const auto runner = LanguageSettings::storeChoice(true);
        EXPECT_TRUE(runner.privateStore);
        EXPECT_FALSE(runner.override);
    }
}

TEST(LanguageSettingsStore, TheTestProgramUsesAPrivateStore)
{
    // This program is a test runner: the shared setting must not live in the
    // user's own settings file.
    EXPECT_TRUE(LanguageSettings::testRunnerLoaded());
    QSettings user;
    const QSettings* shared = LanguageSettings::shared().defaults();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared->fileName(), user.fileName());
    EXPECT_TRUE(shared->fileName().contains(QStringLiteral("Dorvel.language.test.")));
}
