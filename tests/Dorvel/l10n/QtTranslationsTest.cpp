// Qt's own windows in the screen's language: the file dialog that the
// presets' import opens reads in Korean on a Korean screen and in English
// after a live switch; without Qt's catalogue it stays in English.
#include "FileDialogKeys.h"
#include "HangulProbe.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "l10n/QtTranslations.h"
#include "presets/PresetDialogs.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class QtTranslationsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        L10n::setLanguage(AppLanguage::korean);
        QtTranslations::apply(AppLanguage::english);
    }
    WidgetPresetDialogs dialogs;
    const std::function<void()> import = [this] { dialogs.openPacks(); };
};

TEST_F(QtTranslationsTest, TheFileDialogFollowsALiveSwitch)
{
    L10n::setLanguage(AppLanguage::korean);
    QtTranslations::follow(LanguageSettings::shared());
    const QStringList korean = fileDialogKeysWhile(import);
    ASSERT_EQ(korean.size(), 5) << korean.join(QStringLiteral(" | ")).toStdString();
    for (const QString& key : korean)
        EXPECT_TRUE(HangulProbe::hasHangul(key)) << key.toStdString();

    L10n::setLanguage(AppLanguage::english);
    const QStringList english = fileDialogKeysWhile(import);
    EXPECT_EQ(english, (QStringList { QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                                      QStringLiteral("Files of type:"), QStringLiteral("&Open"), QStringLiteral("Cancel") }));

    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(fileDialogKeysWhile(import), korean);
}

// Every settings object followed switches the catalogue, not only the first
// one met (a second window's settings, a test's own).
TEST_F(QtTranslationsTest, EachFollowedSettingsSwitchesTheCatalogue)
{
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    LanguageSettings first(nullptr, AppLanguage::english);
    LanguageSettings second(nullptr, AppLanguage::english);
    QtTranslations::follow(first);
    QtTranslations::follow(second);
    ASSERT_EQ(lookIn(), QStringLiteral("Look in:"));

    for (LanguageSettings* settings : { &second, &first }) {
        settings->setLanguage(AppLanguage::korean);
        EXPECT_TRUE(HangulProbe::hasHangul(lookIn())) << lookIn().toStdString();
        settings->setLanguage(AppLanguage::english);
        EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
    }
}

TEST_F(QtTranslationsTest, WithoutQtsCatalogueItsTextsStayEnglish)
{
    const QTemporaryDir empty;
    EXPECT_FALSE(QtTranslations::apply(AppLanguage::korean, empty.path()));
    const QStringList keys = fileDialogKeysWhile(import);
    EXPECT_FALSE(keys.isEmpty());
    for (const QString& key : keys)
        EXPECT_FALSE(HangulProbe::hasHangul(key)) << key.toStdString();
}

} // namespace
