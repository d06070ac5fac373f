/*
 * Fills an Edit menu with six actions and decides, each time one is shown or chosen, whether it
 * means the focused text or the console. Opening the menu runs validate on each item, which sets
 * its title and tells whether it may act. A click or key goes to perform, which validates again
 * and then either invokes the editor's own slot or calls the copier or the model. The object name
 * ties an item to its action, so it must not be changed after installation.
 */
#include "menus/MixerEditMenu.h"

#include "clipboard/StripCopyPaste.h"
#include "l10n/L10n.h"
#include "controls/FocusState.h"
#include "model/MixerModel.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Sets the order of the items in the menu and the list that fromRaw searches; install compares a
// menu against it, so a change here makes an older menu be rebuilt.
const MixerEditMenu::Action order[] = { MixerEditMenu::Action::undo, MixerEditMenu::Action::redo,
                                        MixerEditMenu::Action::cut,  MixerEditMenu::Action::copy,
                                        MixerEditMenu::Action::paste, MixerEditMenu::Action::selectAll };

QKeySequence keyOf(MixerEditMenu::Action action)
{
    switch (action) {
    case MixerEditMenu::Action::undo: return QKeySequence(Qt::CTRL | Qt::Key_Z);
    case MixerEditMenu::Action::redo: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    case MixerEditMenu::Action::cut: return QKeySequence(Qt::CTRL | Qt::Key_X);
    case MixerEditMenu::Action::copy: return QKeySequence(Qt::CTRL | Qt::Key_C);
    case MixerEditMenu::Action::paste: return QKeySequence(Qt::CTRL | Qt::Key_V);
    case MixerEditMenu::Action::selectAll: break;
    }
    return QKeySequence(Qt::CTRL | Qt::Key_A);
}

// The widget that holds the text of an editor: a spin box or an editable
// combo box edits through its line edit.
QWidget* textTarget(QWidget* editor)
{
    // A combo box that is not editable has no line edit and is returned as itself; validateText
    // then finds no text in it and refuses the action.
    if (qobject_cast<QAbstractSpinBox*>(editor) || qobject_cast<QComboBox*>(editor)) {
        if (auto* line = editor->findChild<QLineEdit*>())
            return line;
    }
    return editor;
}

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Rich text counts even when the clipboard offers no plain text beside it.
    return data
        && (data->hasText() || data->hasFormat(QStringLiteral("text/rtf"))
            || data->hasFormat(QStringLiteral("text/richtext")));
}

} // namespace

// These words serve twice: as the end of the object name and as the name of the slot that perform
// invokes on the text widget. Each must therefore match a slot of QLineEdit, QTextEdit and
// QPlainTextEdit exactly.
QString MixerEditMenu::raw(Action action)
{
    switch (action) {
    case Action::undo: return QStringLiteral("undo");
    case Action::redo: return QStringLiteral("redo");
    case Action::cut: return QStringLiteral("cut");
    case Action::copy: return QStringLiteral("copy");
    case Action::paste: return QStringLiteral("paste");
    case Action::selectAll: break;
    }
    return QStringLiteral("selectAll");
}

std::optional<MixerEditMenu::Action> MixerEditMenu::fromRaw(const QString& text)
{
    for (Action action : order) {
        if (raw(action) == text)
            return action;
    }
    return std::nullopt;
}

QString MixerEditMenu::identifier(Action action)
{
    return QStringLiteral("dorvel.edit.") + raw(action);
}

QString MixerEditMenu::title(Action action, bool textEditing)
{
    switch (action) {
    case Action::undo:
        return L10n::text(textEditing ? QStringLiteral("실행 취소") : QStringLiteral("직전 수치 조절 되돌리기"));
    case Action::redo: return L10n::text(QStringLiteral("다시 실행"));
    case Action::cut: return L10n::text(QStringLiteral("오려두기"));
    case Action::copy: return L10n::text(textEditing ? QStringLiteral("복사하기") : QStringLiteral("채널 설정 복사…"));
    case Action::paste:
        return L10n::text(textEditing ? QStringLiteral("붙여넣기") : QStringLiteral("채널 설정 붙여넣기…"));
    case Action::selectAll: break;
    }
    return L10n::text(QStringLiteral("전체 선택"));
}

MixerEditMenu::MixerEditMenu(StripCopyPaste* copier, QObject* parent) : QObject(parent), copier_(copier) {}

void MixerEditMenu::install(QMenu* menu)
{
    if (!menu)
        return;
    QStringList wanted;
    for (Action action : order)
        wanted << identifier(action);
    QStringList present;
    for (QAction* a : menu->actions()) {
        // Separators are left out of the comparison. An item without an object name adds an empty
        // string, so a menu with foreign entries differs from the wanted list and is rebuilt.
        if (!a->isSeparator())
            present << a->objectName();
    }
    if (present != wanted || menu_ != menu) {
        if (present != wanted) {
            // Clearing also deletes the actions the menu owns, so pointers to its earlier items
            // must not be kept.
            menu->clear();
            for (Action action : order) {
                if (action == Action::cut)
                    menu->addSeparator();
                auto* a = new QAction(title(action, false), menu);
                a->setObjectName(identifier(action));
                a->setShortcut(keyOf(action));
                connect(a, &QAction::triggered, this, [this, a] { perform(a); });
                menu->addAction(a);
            }
        }
        // Drops the show and hide connections made by an earlier install; without this, rebuilding
        // the same menu would run both handlers twice.
        if (menu_)
            disconnect(menu_, nullptr, this, nullptr);
        menu_ = menu;
        // Titles and enabled states follow the moment the menu opens; once
        // it closes every key reaches perform, which checks again.
        connect(menu, &QMenu::aboutToShow, this, [this] {
            for (Action action : order) {
                if (QAction* a = item(action))
                    a->setEnabled(validate(a));
            }
        });
        connect(menu, &QMenu::aboutToHide, this, [this] {
            for (Action action : order) {
                // A disabled action ignores its shortcut, so one left disabled here would keep its
                // key dead until the menu opened again.
                if (QAction* a = item(action))
                    a->setEnabled(true);
            }
        });
    }
    for (Action action : order) {
        // Called for the title alone: the answer is dropped and the item stays enabled, so its key
        // still works.
        if (QAction* a = item(action))
            validate(a);
    }
}

void MixerEditMenu::install(QMenuBar* bar)
{
    if (!bar)
        return;
    for (QAction* entry : bar->actions()) {
        QString text = entry->text();
        // Removes the mnemonic marker, so "&Edit" matches "Edit".
        text.remove(QLatin1Char('&'));
        if (text == QLatin1String("Edit") || text == QStringLiteral("편집")) {
            // An entry without a submenu passes null, which install ignores. The search ends at
            // this first match either way.
            install(entry->menu());
            return;
        }
    }
}

QAction* MixerEditMenu::item(Action action) const
{
    // The guarded pointer becomes null when the menu is destroyed, and every lookup then finds
    // nothing.
    if (!menu_)
        return nullptr;
    const QString name = identifier(action);
    for (QAction* a : menu_->actions()) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

MixerModel* MixerEditMenu::mixer() const
{
    MixerModel* model = copier_ ? copier_->model() : nullptr;
    if (!model)
        return nullptr;
    QWidget* window = QApplication::activeWindow();
    if (!window || FocusState::modalInFront() || model->sheet())
        return nullptr;
    // Width alone tells the console window from smaller ones: at 1240 the model is returned, at
    // 1239 null.
    return window->width() >= consoleWidth ? model : nullptr;
}

bool MixerEditMenu::validateText(Action action, QWidget* editor) const
{
    QWidget* target = textTarget(editor);
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        switch (action) {
        case Action::undo: return line->isUndoAvailable();
        case Action::redo: return line->isRedoAvailable();
        case Action::cut: return !line->isReadOnly() && line->hasSelectedText();
        case Action::copy: return line->hasSelectedText();
        case Action::paste: return !line->isReadOnly() && clipboardHasText();
        case Action::selectAll: return !line->text().isEmpty();
        }
    }
    // The defaults describe a widget that is no known text editor: the document stays null and the
    // action is refused below.
    QTextDocument* document = nullptr;
    bool readOnly = true;
    bool selection = false;
    if (auto* edit = qobject_cast<QTextEdit*>(target)) {
        document = edit->document();
        readOnly = edit->isReadOnly();
        selection = edit->textCursor().hasSelection();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        document = plain->document();
        readOnly = plain->isReadOnly();
        selection = plain->textCursor().hasSelection();
    }
    if (!document)
        return false;
    switch (action) {
    case Action::undo: return document->isUndoAvailable();
    case Action::redo: return document->isRedoAvailable();
    case Action::cut: return !readOnly && selection;
    case Action::copy: return selection;
    case Action::paste: return !readOnly && clipboardHasText();
    case Action::selectAll: break;
    }
    return !document->isEmpty();
}

bool MixerEditMenu::validateConsole(Action action) const
{
    MixerModel* model = mixer();
    // Console commands need a connected mixer that is not in the middle of loading a scene.
    if (!model || model->status() != MixerModel::Status::connected || model->sceneLoading())
        return false;
    switch (action) {
    // The edit log is asked about the host now being edited, the same one perform later passes to
    // undo.
    case Action::undo: return model->manualEdits().state(model->editHost()) == ManualEditLog::State::ready;
    case Action::copy: return true;
    case Action::paste: {
        const StripClipboard& clip = copier_->clipboard();
        const std::optional<Strip> source = clip.source();
        const Strip selected = model->selected();
        // Paste needs a copied strip of the same kind as the selected one, but not that strip
        // itself, and at least one stored value. With channel 3 copied, it is refused while
        // channel 3 is selected and allowed on another strip with the same kind key.
        return source && !(*source == selected) && source->kindKey() == selected.kindKey() && !clip.values().isEmpty();
    }
    case Action::redo:
    case Action::cut:
    case Action::selectAll: break;
    }
    // Redo, Cut and Select All have no console meaning, so they are enabled during text editing
    // alone.
    return false;
}

bool MixerEditMenu::validate(QAction* a)
{
    if (!a || !a->objectName().startsWith(QLatin1String("dorvel.edit.")))
        return false;
    // The prefix is 12 characters long, so "dorvel.edit.copy" leaves "copy". The number must
    // change together with the prefix in identifier.
    const std::optional<Action> action = fromRaw(a->objectName().mid(12));
    if (!action)
        return false;
    QWidget* editor = FocusState::textEditor();
    // The title is set before the check, so a refused item still reads correctly for the present
    // focus.
    a->setText(title(*action, editor != nullptr));
    return editor ? validateText(*action, editor) : validateConsole(*action);
}

void MixerEditMenu::perform(QAction* a)
{
    if (!a)
        return;
    const std::optional<Action> action = fromRaw(a->objectName().mid(12));
    // Items are enabled while the menu is closed, so a key can arrive when the action does not
    // apply; this check stops it.
    if (!action || !validate(a))
        return;
    if (QWidget* editor = FocusState::textEditor()) {
        // The slot is found by name at run time, so a wrong name would fail without a compile
        // error. The temporary Latin-1 bytes live until the call returns.
        QMetaObject::invokeMethod(textTarget(editor), raw(*action).toLatin1().constData());
        return;
    }
    MixerModel* model = mixer();
    if (!model)
        return;
    switch (*action) {
    case Action::paste: copier_->openPaste(); break;
    case Action::copy: model->setSheet(MixerModel::Sheet::copy); break;
    case Action::undo: model->manualEdits().undo(model->editHost()); break;
    // Validation has already refused these for the console; they are listed to keep the switch
    // complete.
    case Action::redo:
    case Action::cut:
    case Action::selectAll: break;
    }
}
