#pragma once

#include "fx/FXType.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The FX catalogue as compact text lines for the AI tools.
namespace FXCatalog {

// The types whose codes are in `ids`, one line per group ("Reverb: HALL Hall · ..."),
// then "기타: " with the codes no group selected.
QStringList typeLines(const QStringList& ids);
QStringList typeLines(const QStringList& ids, const std::vector<FXType>& catalogue);

// The parameter lines of the type with that code (letter case ignored); none
// when the catalogue has no such type.
std::optional<QStringList> params(const QString& id);
std::optional<QStringList> params(const QString& id, const std::vector<FXType>& catalogue);

} // namespace FXCatalog
