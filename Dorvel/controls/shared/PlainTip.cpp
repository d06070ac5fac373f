/*
 * Escapes text only when Qt would guess markup; pre keeps spaces and newlines.
 */
#include "controls/shared/PlainTip.h"

#include <QTextDocument>

QString PlainTip::of(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
