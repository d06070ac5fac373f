#include "assistant/panel/AIPanel.h"
#include "clipboard/CopySheet.h"
#include "clipboard/PasteSheet.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "menus/MixerEditMenu.h"
#include "environment/AppHooks.h"
#include "shell/AppSettingsView.h"
#include "shell/DorvelApp.h"
#include "state/StateFile.h"
#include "strips/StripBank.h"
#include "strips/X32BankColumn.h"
#include "surface/XTouchSettingsSection.h"
#include "updater/UpdateSettingsSection.h"
#include "updater/Updater.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The real hooks over a private store: the parts that need no window.
class AppWiringTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat };
    DorvelApp app { AppWiring::hooks(), &settings };
};

TEST_F(AppWiringTest, EditMenuHoldsTheStripCommands)
{
    QMenu edit;
    ASSERT_TRUE(app.hooks().installEditMenu);
    app.hooks().installEditMenu(&edit, app.model());
    for (auto action : { MixerEditMenu::Action::undo, MixerEditMenu::Action::copy, MixerEditMenu::Action::paste }) {
        const QString name = MixerEditMenu::identifier(action);
        EXPECT_NE(edit.findChild<QAction*>(name), nullptr) << name.toStdString();
        bool listed = false;
        for (QAction* a : edit.actions())
            listed = listed || a->objectName() == name;
        EXPECT_TRUE(listed) << name.toStdString();
    }
}

TEST_F(AppWiringTest, CopyAndPasteSheetsAreTheRealOnes)
{
    ASSERT_TRUE(app.hooks().views.sheet);
    AppEnvironment& env = app.environment();
    std::unique_ptr<QDialog> copy(app.hooks().views.sheet(env, MixerModel::Sheet::copy, nullptr));
    std::unique_ptr<QDialog> paste(app.hooks().views.sheet(env, MixerModel::Sheet::paste, nullptr));
    std::unique_ptr<QDialog> scenes(app.hooks().views.sheet(env, MixerModel::Sheet::scenes, nullptr));
    EXPECT_NE(qobject_cast<CopySheet*>(copy.get()), nullptr);
    EXPECT_NE(qobject_cast<PasteSheet*>(paste.get()), nullptr);
    // Sheets not built yet still open something the user can close.
    EXPECT_NE(scenes.get(), nullptr);
}

TEST_F(AppWiringTest, TheStripAreaIsTheRealOne)
{
    ASSERT_TRUE(app.hooks().views.stripBank);
    std::unique_ptr<QWidget> strips(app.hooks().views.stripBank(app.environment()));
    EXPECT_NE(qobject_cast<StripBank*>(strips.get()), nullptr);
    ASSERT_TRUE(app.hooks().views.x32BankColumn);
    std::unique_ptr<QWidget> banks(app.hooks().views.x32BankColumn(app.environment()));
    EXPECT_NE(qobject_cast<X32BankColumn*>(banks.get()), nullptr);
}

// The settings window holds its language, update and X-Touch sections.
TEST_F(AppWiringTest, TheSettingsWindowHoldsTheXTouchSection)
{
    AppSettingsView view(app.environment(), &settings);
    EXPECT_NE(view.findChild<UpdateSettingsSection*>(), nullptr);
    XTouchSettingsSection* xtouch = view.findChild<XTouchSettingsSection*>();
    ASSERT_NE(xtouch, nullptr);
    EXPECT_NE(xtouch->toggle(), nullptr);
}

// The settings window reads as one form: every section title starts at the
// same distance from the left, and the X-Touch hint is drawn at the size of
// the window's other notes.
TEST_F(AppWiringTest, TheSettingsSectionsLineUp)
{
    AppSettingsView view(app.environment(), &settings);
    view.show();
    QCoreApplication::processEvents();
    QWidget* form = view.widget();
    ASSERT_TRUE(form);
    std::map<QString, int> starts;
    QLabel* aiNote = nullptr;
    for (QLabel* label : form->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (text == QStringLiteral("X-Touch") || text == QStringLiteral("AI") || text == L10n::text(QStringLiteral("업데이트"))
            || text == L10n::text(QStringLiteral("언어")))
        {
            // A section's title is its leftmost line of that text.
            const int x = label->mapTo(form, QPoint(0, 0)).x() + label->contentsRect().left();
            starts[text] = starts.count(text) ? std::min(starts[text], x) : x;
        }
        if (text.startsWith(L10n::text(QStringLiteral("제안이 8개 넘을 때")).left(6)))
            aiNote = label;
    }
    ASSERT_EQ(starts.size(), 4u);
    for (const auto& [title, x] : starts)
        EXPECT_EQ(x, starts.begin()->second) << title.toStdString();
    XTouchSettingsSection* xtouch = view.findChild<XTouchSettingsSection*>();
    ASSERT_TRUE(xtouch && aiNote);
    EXPECT_EQ(QFontInfo(xtouch->hint()->font()).pixelSize(), QFontInfo(aiNote->font()).pixelSize());
}

// A stored routing source the console model cannot deliver is screened out;
// one it can is kept.
// The side drawer gets the real AI panel; in an automated run it moves
// nothing over time, so tests and screenshots see each state at once.
TEST_F(AppWiringTest, TheAIPanelIsTheRealOneAndStillInAutomatedRuns)
{
    ASSERT_TRUE(app.hooks().views.aiPanel);
    std::unique_ptr<QWidget> view(app.hooks().views.aiPanel(app.environment()));
    auto* panel = qobject_cast<AIPanel*>(view.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->motion().animate);
}

TEST_F(AppWiringTest, StoredRoutingIsScreenedByTheModel)
{
    struct Case {
        const MixerProfile* profile;
        const char* address;
        int value;
        bool refused;
    };
    const Case cases[] = {
        { &MixerProfile::xr18(), "/routing/aux/01/src", 55, false },  // U18
        { &MixerProfile::xr12(), "/routing/aux/01/src", 12, true },   // Ch13 on 12 channels
        { &MixerProfile::xr12(), "/routing/aux/01/src", 11, false },
        { &MixerProfile::xr12(), "/routing/usb/01/src", 0, true },    // no USB sends
        { &MixerProfile::xr16(), "/routing/main/01/src", 2, true },   // U0102 without USB audio
        { &MixerProfile::xr18(), "/routing/main/02/src", 10, false },
        { &MixerProfile::xr18(), "/routing/aux/01/src", 56, true },   // past the table
        { &MixerProfile::xr18(), "/routing/aux/01/src", -1, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateFile::unusable(QString::fromLatin1(c.address), OSC::Arg::i(c.value), *c.profile), c.refused)
            << c.profile->model.toStdString() << " " << c.address << " " << c.value;
}

} // namespace

namespace {

// Every note of the settings window, the update section's with an offer and
// its release notes included, is drawn at one size, in both languages; the
// update note wraps short of the install key.
TEST(AppSettingsNotes, EveryNoteIsOneSizeAndTheUpdateNoteKeepsClearOfItsKey)
{
    Updater::Config config;
    config.automated = [] { return false; };
    config.info = QVariantMap { { "CFBundleShortVersionString", "1.4" }, { "CFBundleVersion", "10" },
                                { "CFBundleIdentifier", "cc.ombrett.dorvel" } };
    config.environment = [](const char*) { return std::optional<QString>(); };
    Updater updater(config);
    Updater::Release offer;
    offer.version = QStringLiteral("1.5");
    offer.build = 11;
    offer.url = QStringLiteral("https://ombrett.cc/dorvel/download/Dorvel-1.5.tar.gz");
    offer.sha256 = QStringLiteral("ab");
    offer.notes = QStringList { QStringLiteral("Faster scenes"),
                                QStringLiteral("The EQ page keeps its handles inside the graph when a drawer is open") };
    updater.stage(Updater::Phase::of(Updater::Phase::Kind::available), offer);

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    AppHooks hooks = AppWiring::hooks();
    hooks.originalArt = [] { return true; };
    hooks.views.updateSettingsSection = [&updater](AppEnvironment&) -> QWidget* { return new UpdateSettingsSection(updater); };
    DorvelApp app(std::move(hooks), &settings);
    const int noteSize = QFontInfo(ControlFonts::note()).pixelSize();

    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(language == AppLanguage::english ? "English" : "Korean");
        L10n::setLanguage(language);
        AppSettingsView view(app.environment(), &settings);
        view.show();
        QCoreApplication::processEvents();
        auto* update = view.findChild<UpdateSettingsSection*>();
        ASSERT_TRUE(update && update->noteLabel()->isVisible());
        int notes = 0;
        for (const QLabel* label : view.widget()->findChildren<QLabel*>()) {
            if (!label->isVisible() || !label->wordWrap())
                continue;
            ++notes;
            EXPECT_EQ(QFontInfo(label->font()).pixelSize(), noteSize) << label->text().toStdString();
        }
        // The language's two, the offer's and its two release notes, X-Touch's
        // hint and the line that says what it finds (it may wrap to tell why
        // there is no MIDI), the rack art's and the AI cards'.
        EXPECT_EQ(notes, 9);
        const int noteEnd = update->noteLabel()->mapTo(update, QPoint(update->noteLabel()->width(), 0)).x();
        EXPECT_GE(update->actionButton()->mapTo(update, QPoint(0, 0)).x() - noteEnd, 16)
            << "room between the note and " << update->actionButton()->text().toStdString();
    }
    L10n::setLanguage(AppLanguage::korean);
}

} // namespace
