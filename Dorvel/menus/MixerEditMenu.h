#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class MixerModel;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class StripCopyPaste;

// The Edit menu, serving two masters. While text is being edited its six
// items act on the text as usual; otherwise they act on the console: Undo
// takes back the last hand-made value change, Copy opens the strip copy
// sheet and Paste the strip paste flow. Every time the menu opens the items
// are retitled and enabled for the meaning that applies; a chosen item (or
// its key) checks again before it acts.
//
// The shell hands `install` its Edit menu; the items are found again by
// their object names "dorvel.edit.<action>". GUI thread only; `copier` must
// outlive the menu.
class MixerEditMenu : public QObject {
    Q_OBJECT
public:
    enum class Action { undo, redo, cut, copy, paste, selectAll };
    static QString raw(Action action);
    static std::optional<Action> fromRaw(const QString& raw);
    // The item's identifier: "dorvel.edit." and the action's raw text.
    static QString identifier(Action action);
    // The title for text editing or for the console.
    static QString title(Action action, bool textEditing);
    // The narrowest window taken for the console window.
    static constexpr int consoleWidth = 1240;

    explicit MixerEditMenu(StripCopyPaste* copier, QObject* parent = nullptr);

    // Makes the menu hold exactly the six items (with a separator before
    // Cut), replacing whatever else it held; a menu already holding them is
    // left as it is. Returns the menu's items in order.
    void install(QMenu* menu);
    // The same for the Edit menu of a menu bar: its first entry titled
    // "Edit" or "편집" (in either language). Without one nothing changes.
    void install(QMenuBar* bar);
    QMenu* installedMenu() const { return menu_.data(); }
    QAction* item(Action action) const;

    // Retitles the item for the present moment and answers whether it may act.
    bool validate(QAction* item);
    // The item's action, when validation allows it.
    void perform(QAction* item);
    // The model, when the console window is where a command is meant for:
    // a window at least consoleWidth wide is active, no sheet or modal
    // window is up, and the model shows no sheet.
    MixerModel* mixer() const;

private:
    bool validateText(Action action, QWidget* editor) const;
    bool validateConsole(Action action) const;

    StripCopyPaste* copier_;
    QPointer<QMenu> menu_;
};
