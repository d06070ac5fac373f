// Qt's own windows in the screen's language: the file dialog that the
// presets' import opens reads in Korean on a Korean screen and in English
// after a live switch; without Qt's catalogue it stays in English.
#include "HangulProbe.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "l10n/QtTranslations.h"
#include "presets/PresetDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The keys of the file dialog `open` shows: its three field labels and its
// two buttons, read while it is open; then it is cancelled.
QStringList fileDialogKeys(const std::function<void()>& open)
{
    QStringList keys;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            for (const char* name : { "lookInLabel", "fileNameLabel", "fileTypeLabel" }) {
                if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name)))
                    keys << label->text();
            }
            if (auto* box = dialog->findChild<QDialogButtonBox*>())
                for (QAbstractButton* button : box->buttons())
                    keys << button->text();
            look.stop();
            dialog->reject();
            return;
        }
    });
    look.start();
    open();
    return keys;
}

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

TEST_F(QtTranslationsTest, TheFileDialogSpeaksTheScreensLanguage)
{
    L10n::setLanguage(AppLanguage::korean);
    QtTranslations::follow(LanguageSettings::shared());
    const QStringList korean = fileDialogKeys(import);
    ASSERT_EQ(korean.size(), 5) << korean.join(QStringLiteral(" | ")).toStdString();
    for (const QString& key : korean)
        EXPECT_TRUE(HangulProbe::hasHangul(key)) << key.toStdString();

    L10n::setLanguage(AppLanguage::english);
    const QStringList english = fileDialogKeys(import);
    EXPECT_EQ(english, (QStringList { QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                                      QStringLiteral("Files of type:"), QStringLiteral("&Open"), QStringLiteral("Cancel") }));

    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(fileDialogKeys(import), korean);
}

TEST_F(QtTranslationsTest, WithoutQtsCatalogueItsTextsStayEnglish)
{
    const QTemporaryDir empty;
    EXPECT_FALSE(QtTranslations::apply(AppLanguage::korean, empty.path()));
    const QStringList keys = fileDialogKeys(import);
    EXPECT_FALSE(keys.isEmpty());
    for (const QString& key : keys)
        EXPECT_FALSE(HangulProbe::hasHangul(key)) << key.toStdString();
}

} // namespace
