#pragma once

#include <QString>
#include <QStringList>

// A Korean source key with numbered placeholders ({0}, {1}, ...) and the
// texts that fill them.
struct TranslationText {
    QString key;
    QStringList args;
};

// Run-time translation of the Korean source texts.
namespace L10n {
enum class Language { korean, english };

Language language();
void setLanguage(Language language);

// The text in the chosen language, placeholders filled.
QString text(const TranslationText& text);
// A source text without placeholders in the chosen language.
QString text(const QString& source);
// Fills {N} with args[N]; placeholders without an argument stay as written.
QString fill(const QString& pattern, const QStringList& args);
} // namespace L10n
