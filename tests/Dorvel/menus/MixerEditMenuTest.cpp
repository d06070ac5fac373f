// The Edit menu: its items, their two meanings, and when each is enabled.
#include "Dorvel/model/RecordingModel.h"
#include "Dorvel/state/FakeStateDialogs.h"

#include "clipboard/StripCopyPaste.h"
#include "l10n/L10n.h"
#include "menus/MixerEditMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

using Action = MixerEditMenu::Action;

// Sets up a model, an Edit menu that already holds foreign entries, and a wide window with a text
// field. Focus decides which meaning the items have: with the window focused they act on the
// console, with the field focused on its text.
class MixerEditMenuTest : public RecordingModel {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once, and the test body is then not run, so it never meets the
        // null pointers.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs a widget application";
        RecordingModel::SetUp();
        copier = std::make_unique<StripCopyPaste>(*m, dialogs, clipboard);
        edit = std::make_unique<MixerEditMenu>(copier.get());
        // Entries that are not the menu's own, so that the tests can tell whether install clears
        // them out.
        menu.addAction(QStringLiteral("Start Dictation…"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Emoji & Symbols"));
        edit->install(&menu);

        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        layout->addWidget(field);
        // The size matters: the items are expected to be off in a 900 by 600 window.
        window->resize(1300, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keeps the focus out of the text field, so the tests begin with the console meaning.
        window->setFocus();
    }

    bool enabled(Action action) { return edit->validate(edit->item(action)); }
    QString shown(Action action) { return edit->item(action)->text(); }

    // Members are destroyed in reverse order, so edit goes before the copier it points to, and
    // copier before the dialogs and clipboard it was built with.
    FakeStateDialogs dialogs;
    StripClipboard clipboard;
    std::unique_ptr<StripCopyPaste> copier;
    std::unique_ptr<MixerEditMenu> edit;
    QMenu menu;
    std::unique_ptr<QWidget> window;
    // Owned by window as its parent, so it is not deleted here.
    QLineEdit* field = nullptr;
};

TEST_F(MixerEditMenuTest, TheMenuHoldsExactlyTheSixItemsAndKeepsThem)
{
    QStringList names;
    for (QAction* a : menu.actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names, (QStringList { "dorvel.edit.undo", "dorvel.edit.redo", "-", "dorvel.edit.cut", "dorvel.edit.copy",
                                    "dorvel.edit.paste", "dorvel.edit.selectAll" }));
    EXPECT_EQ(edit->item(Action::redo)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(edit->item(Action::paste)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    // Taken before the second install; the same pointer afterwards shows that the items were not
    // built anew.
    QAction* undo = edit->item(Action::undo);
    edit->install(&menu);
    EXPECT_EQ(edit->item(Action::undo), undo) << "an Edit menu already as wanted is left alone";
    EXPECT_EQ(edit->installedMenu(), &menu);
    for (Action action : { Action::undo, Action::selectAll })
        EXPECT_EQ(MixerEditMenu::fromRaw(MixerEditMenu::raw(action)), action);
    EXPECT_FALSE(MixerEditMenu::fromRaw(QStringLiteral("Undo")));
}

TEST_F(MixerEditMenuTest, AMenuBarsEditMenuIsFoundByItsTitleInEitherLanguage)
{
    QMenuBar bar;
    bar.addMenu(QStringLiteral("Dorvel"));
    QMenu* file = bar.addMenu(QStringLiteral("파일"));
    edit->install(&bar);
    EXPECT_EQ(edit->installedMenu(), &menu) << "no Edit menu: the previous one stays";
    EXPECT_TRUE(file->actions().isEmpty());
    QMenu* korean = bar.addMenu(QStringLiteral("편집"));
    korean->addAction(QStringLiteral("Start Dictation…"));
    edit->install(&bar);
    EXPECT_EQ(edit->installedMenu(), korean);
    // Six items and a separator, so the entry added above is gone.
    EXPECT_EQ(korean->actions().size(), 7);
    EXPECT_EQ(korean->actions().first()->objectName(), QStringLiteral("dorvel.edit.undo"));
}

TEST_F(MixerEditMenuTest, OutsideTextTheItemsActOnTheConsole)
{
    EXPECT_EQ(shown(Action::undo), QStringLiteral("직전 수치 조절 되돌리기"));
    EXPECT_EQ(shown(Action::copy), L10n::readable(QStringLiteral("채널 설정 복사…")));
    EXPECT_EQ(shown(Action::paste), L10n::readable(QStringLiteral("채널 설정 붙여넣기…")));
    EXPECT_TRUE(enabled(Action::copy));
    // Nothing has been adjusted or copied yet, so undo, redo and paste have nothing to work with.
    // Cut and select all are off as well while no text is being edited.
    for (Action action : { Action::undo, Action::redo, Action::cut, Action::paste, Action::selectAll })
        EXPECT_FALSE(enabled(action)) << MixerEditMenu::raw(action).toStdString();

    edit->perform(edit->item(Action::copy));
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::copy);
    EXPECT_FALSE(enabled(Action::copy)) << "a sheet is open";
    // An open sheet turns the items off, so it is closed before the next checks.
    m->setSheet(std::nullopt);

    // Paste: a clip of another strip of the same kind with values.
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f));
    // Copies directly, without going through the sheet. The clip then stays the same while the
    // selection moves, so the checks below differ only in the target strip.
    copier->copySelectedStrip();
    EXPECT_FALSE(enabled(Action::paste)) << "the clip's own strip";
    m->setSelected(Strip::bus(1));
    EXPECT_FALSE(enabled(Action::paste)) << "another kind";
    m->setSelected(Strip::ch(2));
    EXPECT_TRUE(enabled(Action::paste));
    edit->perform(edit->item(Action::paste));
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::paste);
    m->setSheet(std::nullopt);

    // A narrow window in front (settings, shortcuts) or no console: all off.
    window->resize(900, 600);
    EXPECT_FALSE(enabled(Action::copy));
    // Widened again first, so that the lost connection is the only reason left for the items to be
    // off.
    window->resize(1300, 800);
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    for (Action action : { Action::undo, Action::copy, Action::paste })
        EXPECT_FALSE(enabled(action));
    // Calling perform directly goes round the disabled QAction, so perform has to check the state
    // itself.
    edit->perform(edit->item(Action::copy));
    EXPECT_FALSE(m->sheet()) << "a disabled item does nothing";
}

TEST_F(MixerEditMenuTest, WhileEditingTextTheItemsActOnTheText)
{
    field->setText(QStringLiteral("Lead Vox"));
    field->setFocus();
    // Some platforms refuse the focus, and the items would then keep their console meaning.
    if (QApplication::focusWidget() != field)
        GTEST_SKIP() << "the platform gives no focus";
    // Selects the first four characters, "Lead".
    field->setSelection(0, 4);
    EXPECT_TRUE(enabled(Action::copy));
    EXPECT_EQ(shown(Action::copy), QStringLiteral("복사하기"));
    EXPECT_TRUE(enabled(Action::cut));
    EXPECT_TRUE(enabled(Action::selectAll));
    EXPECT_FALSE(enabled(Action::redo));
    // The result is dropped: the call is there so that the item takes its title for text before
    // the next line reads it.
    enabled(Action::undo);
    EXPECT_EQ(shown(Action::undo), QStringLiteral("실행 취소"));

    edit->perform(edit->item(Action::copy));
    // This is the application's clipboard, separate from the StripClipboard that holds copied
    // strips.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Lead"));
    EXPECT_FALSE(m->sheet()) << "the text was copied, not the strip";
    // The selection is still there, but cut and paste would change the text, so both must go off.
    field->setReadOnly(true);
    EXPECT_FALSE(enabled(Action::cut));
    EXPECT_FALSE(enabled(Action::paste));
    // Without a selection there is nothing left to copy.
    field->deselect();
    EXPECT_FALSE(enabled(Action::copy));
}

} // namespace
