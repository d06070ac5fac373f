#pragma once

#include "l10n/TranslationText.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

// A failure line as it was made, in its parts: the program's own sentences
// as source texts with their values (a status, a signal, an error code),
// and the words a tool or a service said, kept as they came. It is drawn
// in the language of the moment, so a switch of language redraws it whole,
// and only the tool's words are cut where the line must stay short; the
// log keeps them whole.
class FailureText {
public:
    FailureText() = default;
    // The program's own sentence.
    FailureText(TranslationText sentence);
    FailureText(const char* sentence) : FailureText(TranslationText(sentence)) {}
    // A text put together elsewhere, in either language: kept in its source
    // form and read in the language of the moment as far as the table
    // knows it.
    static FailureText stored(const QString& text);
    // Words a tool or a service said, never translated.
    static FailureText words(const QString& text);
    // A sentence of the program's whose values are failure texts of their
    // own (a reason and its remedy inside the sentence that joins them),
    // each read in the language of the moment as the sentence is and kept
    // whole.
    static FailureText joined(const TranslationText& pattern, const QList<FailureText>& values);

    // ": " and the words a tool or a service said; nothing when empty.
    FailureText& said(const QString& words);
    // ". " and another sentence of the program's.
    FailureText& then(const TranslationText& sentence);
    // Text that reads the same in every language (an error code in
    // parentheses, a tool's name before a colon).
    FailureText& literal(const QString& text);
    // `separator` and another failure text.
    FailureText& append(const QString& separator, const FailureText& more);
    // "<name>: " before the line.
    FailureText& prefixed(const QString& name);

    bool isEmpty() const { return parts_.isEmpty(); }
    // In the screen's language, the tool's words whole.
    QString shown() const;
    // In the screen's language, the tool's words (and a text put together
    // elsewhere) cut at a word, "…" marking the cut, as far as needed for
    // `fits` to take the line.
    QString shown(const std::function<bool(const QString&)>& fits) const;
    // The line in the source language, the tool's words whole: what the
    // log and the assistant's error keep.
    QString source() const;

    friend bool operator==(const FailureText&, const FailureText&) = default;

private:
    enum class Kind { ours, theirs, stored, literal };
    struct Part {
        Kind kind = Kind::literal;
        TranslationText text; // the key and values of ours; the text of the others
        // Of ours only: values drawn at the moment, in place of text.args.
        std::vector<FailureText> values = {};
        friend bool operator==(const Part&, const Part&) = default;
    };
    QString render(qsizetype theirsKept) const;
    qsizetype theirsSize() const;

    QList<Part> parts_;
};
