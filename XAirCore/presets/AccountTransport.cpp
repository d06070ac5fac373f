/*
 * Builds the authorised request for the preset document and decides which addresses may carry the
 * account token. The two steps are independent: building a request does not consult the address
 * test, so a sender has to apply it before the headers leave the machine. Headers are an ordered
 * list searched without regard to case.
 */
#include "presets/AccountTransport.h"

void AccountRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the value changes; the entry keeps its position and the spelling it was first
            // set with.
            h.second = value;
            return;
        }
    }
    headers.append({name, value});
}

std::optional<QByteArray> AccountRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return std::nullopt;
}

bool isTrustedAccountUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower(); // QUrl keeps hosts lower-case already
    // The whole host must match, so "localhost.example" over plain http does not pass.
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
}

std::optional<AccountRequest> presetDocumentRequest(const QUrl& base, const QString& token,
                                                    const QString& method)
{
    if (!base.isValid() || base.isRelative() || base.host().isEmpty() || token.isEmpty())
        return std::nullopt;
    QUrl url = base;
    QString path = url.path();
    // A base path "/app" becomes "/app/api/app/dorvel/presets"; an empty one gains the leading
    // slash it needs.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QLatin1String(accountPresetsPath));
    url.setQuery(QString());
    url.setFragment(QString());

    AccountRequest request;
    request.url = url;
    request.method = method;
    request.timeout = std::chrono::milliseconds(20000);
    request.reloadIgnoringCache = true;
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}
