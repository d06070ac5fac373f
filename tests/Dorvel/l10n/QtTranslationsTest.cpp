// Qt's own windows in the screen's language: the file dialog that the
// presets' import opens reads in Korean on a Korean screen and in English
// after a live switch; without Qt's catalogue it stays in English.
#include "FileDialogKeys.h"
#include "HangulProbe.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "l10n/QtTranslations.h"
#include "presets/PresetDialogs.h"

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
