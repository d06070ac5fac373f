/*
 * Exercises the two places where the user picks a language, a combo box in a settings section and
 * a menu of checkable actions. Both act on the one shared LanguageSettings, so a choice in either
 * has to come back as new labels, titles and check marks. That object outlives a single test, so
 * the fixture sets it to Korean on both sides of each test.
 */
#include "l10n/L10n.h"
#include "l10n/LanguageCommands.h"
#include "l10n/LanguageSettings.h"
#include "controls/LanguageSettingsControls.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

QStringList itemTexts(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

class LanguageControls : public ::testing::Test {
protected:
    void SetUp() override { settings.setLanguage(AppLanguage::korean); }
    // Also runs after a failed ASSERT, so a test that stops while in English doesn't pass that on
    // to the next.
    void TearDown() override { settings.setLanguage(AppLanguage::korean); }
    LanguageSettings& settings = LanguageSettings::shared();
};

} // namespace

TEST_F(LanguageControls, ChoosingInTheSelectSwitchesAndRetitles)
{
    LanguageSettingsSection section;
    auto* controls = section.findChild<LanguageSettingsControls*>();
    ASSERT_NE(controls, nullptr);
    QComboBox& select = *controls->select();
    EXPECT_EQ(itemTexts(select), (QStringList { QStringLiteral("한국어"), QStringLiteral("English") }));
    EXPECT_EQ(select.currentIndex(), 0);
    EXPECT_TRUE(labelTexts(section).contains(QStringLiteral("언어")));

    // QComboBox sends activated only for a user's choice, so the test emits it by hand;
    // setCurrentIndex would not send it.
    emit select.activated(1);
    EXPECT_EQ(settings.language(), AppLanguage::english);
    // Read again because labelTexts returns copies. No events are processed in between, so the
    // labels must be retitled before the emit returns.
    const QStringList english = labelTexts(section);
    EXPECT_TRUE(english.contains(QStringLiteral("Language")));
    EXPECT_FALSE(english.contains(QStringLiteral("언어")));
    for (const QString& text : english)
        EXPECT_FALSE(text.contains(QStringLiteral("메뉴"))) << text.toStdString();
    // The language names stay as written.
    EXPECT_EQ(itemTexts(select), (QStringList { QStringLiteral("한국어"), QStringLiteral("English") }));

    // A change made elsewhere (the menu) moves the select along.
    settings.setLanguage(AppLanguage::korean);
    EXPECT_EQ(select.currentIndex(), 0);
    EXPECT_TRUE(labelTexts(section).contains(QStringLiteral("언어")));
}

TEST_F(LanguageControls, MenuChecksTheCurrentLanguageAndSetsIt)
{
    LanguageCommands menu(settings);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("한국어"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("English"));
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_EQ(menu.title(), QStringLiteral("언어"));

    // trigger() acts like a click, and the check mark must also leave the other item.
    items[1]->trigger();
    EXPECT_EQ(settings.language(), AppLanguage::english);
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_EQ(menu.title(), QStringLiteral("Language"));
    EXPECT_EQ(items[0]->text(), QStringLiteral("한국어"));
}
