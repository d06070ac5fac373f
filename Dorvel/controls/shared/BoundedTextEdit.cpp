/*
 * Keeps a plain-text field within a length limit on three paths. Set text and pasted text are cut
 * before they enter the document; other edits are cut afterwards, in the handler of textChanged.
 * That handler also picks the wrap mode for the text that remains.
 */
#include "controls/shared/BoundedTextEdit.h"

#include "console/Human.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

BoundedTextEdit::BoundedTextEdit(qsizetype limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit)
{
    connect(this, &QPlainTextEdit::textChanged, this, &BoundedTextEdit::edited);
}

bool BoundedTextEdit::beingCut() const
{
    // The document counts its final paragraph separator as a character, so an empty field reports
    // 1.
    return document()->characterCount() - 1 > limit_;
}

bool BoundedTextEdit::hasLongRun(const QString& text)
{
    constexpr qsizetype longest = 200;
    qsizetype run = 0;
    for (const QChar c : text) {
        // A zero-width space also ends a run, since a line can break there. Exactly 200 characters
        // still pass; the 201st does not.
        run = c.isSpace() || c == QChar(0x200B) ? 0 : run + 1;
        if (run > longest)
            return true;
    }
    return false;
}

bool BoundedTextEdit::setBoundedText(const QString& text)
{
    const QString kept = Human::leftUnits(text, limit_);
    // Set before the text is laid out, not after.
    fitWrapMode(kept);
    setPlainText(kept);
    if (kept.size() == text.size())
        return false;
    emit overLimit();
    return true;
}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QTextCursor cursor = textCursor();
    // The paste replaces the selection, so its length counts as free. With a limit of 100, 90 held
    // and 20 selected, 70 remain and 30 fit.
    const qsizetype kept = document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    const qsizetype room = std::max<qsizetype>(0, limit_ - kept);
    QString text = source->text();
    const bool cut = text.size() > room;
    if (cut)
        text = Human::leftUnits(text, room);
    // Switched before the insertion, so the long run is not first laid out at word boundaries. The
    // edit then triggers edited, which judges the whole text.
    if (hasLongRun(text))
        setWordWrapMode(QTextOption::WrapAnywhere);
    insertPlainText(text);
    if (cut)
        emit overLimit();
}

void BoundedTextEdit::edited()
{
    if (beingCut()) {
        const int keep = int(Human::leftUnits(toPlainText(), limit_).size());
        QTextCursor cursor(document());
        // The cut takes the end of the document, wherever the typing happened.
        cursor.setPosition(keep);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText(); // edits again, within the limit now
        emit overLimit();
        // The nested call caused by the removal has already fitted the wrap mode.
        return;
    }
    fitWrapMode(toPlainText());
}

void BoundedTextEdit::fitWrapMode(const QString& text)
{
    const QTextOption::WrapMode mode = hasLongRun(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}
