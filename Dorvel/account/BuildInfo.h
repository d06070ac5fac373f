#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

// What this build was configured with (CMake settings, compiled into one
// file): the version, the build number, the edition, the application id and
// the vendor's web host. Read through these accessors only, so tests and
// the rest of the program agree on one source.
namespace BuildInfo {

// The build's information, keyed as the vendor's tools expect it:
// "CFBundleShortVersionString" (version), "CFBundleVersion" (build number
// as text), "DorvelEdition" ("public" or empty), "CFBundleIdentifier"
// (application id) and "DorvelVendorHost" (host name of the vendor's web
// service).
QVariantMap mainInfo();

// The vendor's web host name ("DORVEL_VENDOR_HOST"; never empty).
QString vendorHost();
// "https://" + vendor host + `path` (path starts with "/").
QUrl vendorUrl(const QString& path);

} // namespace BuildInfo
