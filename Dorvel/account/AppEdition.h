#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The two flags a build's edition decides: whether it is the public build
// (update checks, the device ping and some settings rows follow it) and
// whether it may show the console maker's original rack artwork.
namespace AppEdition {

// True only when the information holds "DorvelEdition" as the exact text
// "public". No information, an empty map, another value or a value that
// is not text: false.
bool isPublic(const std::optional<QVariantMap>& info);
// This build's information (BuildInfo::mainInfo).
QVariantMap mainInfo();
// Whether this build carries the photographs of the FX units (and so the
// photo art mode): not a public build, and "fx/HALL.png" under the
// application's resources. Computed once; later changes to the resources
// take effect at the next start.
bool originalArt();
// The same rule for any information and resource root.
bool originalArt(const std::optional<QVariantMap>& info, const QString& root);

} // namespace AppEdition
