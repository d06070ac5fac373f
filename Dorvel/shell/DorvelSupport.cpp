/*
 * Turns the address compiled into the build into a usable donation link or nothing, so a caller
 * can take an empty result as having no page to open.
 */
#include "shell/DorvelSupport.h"

#ifndef DORVEL_SUPPORT_URL
#define DORVEL_SUPPORT_URL ""
#endif

std::optional<QUrl> DorvelSupport::parse(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode rejects malformed text, where Qt's tolerant default would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // QUrl lower-cases the scheme; the address must be written in lower case.
    if (!text.startsWith(QLatin1String("https:")) || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> DorvelSupport::url()
{
    return parse(QString::fromUtf8(DORVEL_SUPPORT_URL));
}
