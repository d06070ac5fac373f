/*
 * Turns build-time macros, each with a default for a build that leaves it undefined, into an
 * information map, the vendor's host name and https addresses on that host.
 */
#include "account/BuildInfo.h"

#ifndef DORVEL_VERSION
#define DORVEL_VERSION "0"
#endif
#ifndef DORVEL_BUILD_NUMBER
#define DORVEL_BUILD_NUMBER "0"
#endif
#ifndef DORVEL_EDITION
#define DORVEL_EDITION ""
#endif
#ifndef DORVEL_APP_ID
#define DORVEL_APP_ID "cc.ombrett.dorvel"
#endif
#ifndef DORVEL_VENDOR_HOST
#define DORVEL_VENDOR_HOST "ombrett.cc"
#endif

QVariantMap BuildInfo::mainInfo()
{
    return {
        { QStringLiteral("CFBundleShortVersionString"), QString::fromUtf8(DORVEL_VERSION) },
        { QStringLiteral("CFBundleVersion"), QString::fromUtf8(DORVEL_BUILD_NUMBER) },
        { QStringLiteral("DorvelEdition"), QString::fromUtf8(DORVEL_EDITION) },
        { QStringLiteral("CFBundleIdentifier"), QString::fromUtf8(DORVEL_APP_ID) },
        { QStringLiteral("DorvelVendorHost"), vendorHost() },
    };
}

QString BuildInfo::vendorHost()
{
    // The default above covers only an undefined macro. One defined as empty or as blanks trims to
    // nothing and gets the same host name here.
    const QString host = QString::fromUtf8(DORVEL_VENDOR_HOST).trimmed();
    return host.isEmpty() ? QStringLiteral("ombrett.cc") : host;
}

QUrl BuildInfo::vendorUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(vendorHost());
    url.setPath(path);
    return url;
}
