/*
 * Checks the shortcut table, the view that shows it and the menu titles, in Korean and English.
 * The table comes out in the language in force when it is asked for, so a test switches first and
 * builds its sections after. That language is shared by the whole process: the tests expecting
 * Korean texts need Korean in force when they start. The menu title functions take the language as
 * an argument and need no switch.
 */
#include "l10n/LanguageSettings.h"
#include "shell/MenuTitles.h"
#include "shell/ShortcutsWindow.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Switches the language for one test and back to Korean after it.
class InEnglish {
public:
    InEnglish() { LanguageSettings::shared().setLanguage(AppLanguage::english); }
    // Sets Korean outright, not the language found before, so with two of these nested the inner
    // one's end already brings Korean back.
    ~InEnglish() { LanguageSettings::shared().setLanguage(AppLanguage::korean); }
};

TEST(ShortcutsTable, SixSectionsWithThePageKeysFirst)
{
    const auto sections = ShortcutsWindow::sections(MixerProfile::xr18());
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections[0].title, QStringLiteral("탭"));
    ASSERT_EQ(sections[0].rows.size(), 10u);
    EXPECT_EQ(sections[0].rows[0], (ShortcutsWindow::Row { QStringLiteral("Ctrl+1"), QStringLiteral("Mixer") }));
    // Rows count from 0: Ctrl+1 is row 0 and Ctrl+0 closes the ten at row 9.
    EXPECT_EQ(sections[0].rows[9], (ShortcutsWindow::Row { QStringLiteral("Ctrl+0"), QStringLiteral("Meter") }));
    EXPECT_EQ(sections[1].rows[0], (ShortcutsWindow::Row { QStringLiteral("Ctrl+Shift+,"), QStringLiteral("Setup") }));
    EXPECT_EQ(sections[1].rows[6].keys, QStringLiteral("F11"));
    EXPECT_EQ(sections[1].rows[7].keys, QStringLiteral("Ctrl+/"));
    // The third section's last row has no key.
    EXPECT_TRUE(sections[2].rows[2].keys.isEmpty());
    EXPECT_EQ(sections[5].title, QStringLiteral("FX"));
    // The same table for every console.
    const auto x32 = ShortcutsWindow::sections(MixerProfile::x32());
    for (size_t s = 0; s < sections.size(); ++s)
        EXPECT_EQ(x32[s].rows, sections[s].rows);
}

TEST(ShortcutsTable, EnglishTranslatesTheMarkedTextsOnly)
{
    InEnglish english;
    const auto sections = ShortcutsWindow::sections(MixerProfile::xr18());
    EXPECT_EQ(sections[0].title, QStringLiteral("Tabs"));
    EXPECT_EQ(sections[1].title, QStringLiteral("Windows · files"));
    // Reads the same in the Korean table, so the switch must leave it alone.
    EXPECT_EQ(sections[1].rows[0].what, QStringLiteral("Setup"));
    EXPECT_EQ(sections[3].rows[2].keys, QStringLiteral("Alt + drag · wheel"));
    EXPECT_EQ(sections[4].rows[1].keys, QStringLiteral("Esc"));
    EXPECT_EQ(sections[5].rows[0].keys, QStringLiteral("Tap"));
    EXPECT_EQ(sections[0].rows[2].what, QStringLiteral("Input"));
}

TEST(ShortcutsTable, TheViewFollowsTheLanguageAndWorksWithoutAModel)
{
    ShortcutsView view(nullptr);
    // Looks the labels up afresh at each call, so it does not matter whether the view retitles its
    // labels or makes new ones.
    auto texts = [&view] {
        QStringList out;
        for (const QLabel* label : view.widget()->findChildren<QLabel*>())
            out << label->text();
        return out;
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("Dorvel 단축키")));
    EXPECT_EQ(view.size(), QSize(600, 660));
    {
        InEnglish english;
        QApplication::processEvents();
        EXPECT_TRUE(texts().contains(QStringLiteral("Dorvel shortcuts")));
    }
    // No events are processed after the block ends, so the return to Korean must reach the labels
    // within the language change itself.
    EXPECT_TRUE(texts().contains(QStringLiteral("Dorvel 단축키")));
}

TEST(MenuTitles, StandardItemsAndMenusInTheChosenLanguage)
{
    EXPECT_EQ(MenuTitles::standardItem(QStringLiteral("terminate:"), AppLanguage::english), QStringLiteral("Quit Dorvel"));
    EXPECT_EQ(MenuTitles::standardItem(QStringLiteral("terminate:"), AppLanguage::korean), QStringLiteral("Dorvel 종료"));
    EXPECT_EQ(MenuTitles::standardItem(QStringLiteral("showPreferencesWindow:"), AppLanguage::english),
              QStringLiteral("Settings…"));
    EXPECT_EQ(MenuTitles::standardItem(QStringLiteral("frobnicate:"), AppLanguage::english), std::nullopt);
    // Menus are recognised in either language, so a second pass renames back.
    EXPECT_EQ(MenuTitles::retitle(QStringLiteral("Edit"), AppLanguage::korean), QStringLiteral("편집"));
    EXPECT_EQ(MenuTitles::retitle(QStringLiteral("편집"), AppLanguage::english), QStringLiteral("Edit"));
    // A title already in the wanted language comes back as it is; an empty result means the menu
    // was not recognised, as in the next check.
    EXPECT_EQ(MenuTitles::retitle(QStringLiteral("편집"), AppLanguage::korean), QStringLiteral("편집"));
    EXPECT_EQ(MenuTitles::retitle(QStringLiteral("믹서"), AppLanguage::english), std::nullopt);
}

} // namespace
