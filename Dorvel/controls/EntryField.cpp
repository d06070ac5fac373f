#include "controls/EntryField.h"

#include "controls/ClickAwayWatcher.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

EntryField::EntryField(const QString& start, Options options, QWidget* parent)
    : QLineEdit(parent)
    , start_(start)
    , options_(std::move(options))
    , watcher_(new ClickAwayWatcher(this, false, [this] { finish(true); }))
{
    setFrame(false);
    setFont(options_.font);
    setAlignment(options_.alignment);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, options_.color);
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
}

void EntryField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (std::exchange(shown_, true))
        return;
    setText(start_);
    selectAll();
    // Focus on the next turn, so the caret is in the field without a click.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void EntryField::finish(bool commit)
{
    if (!editing_)
        return;
    editing_ = false;
    const QString typed = text();
    // The focus goes to no control: handed on along the chain it would land
    // on the next key of the window, and Space would press it.
    if (hasFocus())
        clearFocus();
    const auto done = options_.commit;
    if (options_.ended)
        options_.ended();
    if (commit && done)
        done(typed);
}

void EntryField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        finish(true);
        return;
    case Qt::Key_Escape:
        event->accept();
        finish(false);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void EntryField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The field's own context menu takes the focus for a moment; that is no
    // end of the edit.
    if (event->reason() != Qt::PopupFocusReason)
        finish(true);
}
