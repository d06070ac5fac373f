#pragma once

#include "console/ParamKind.h"

#include <QString>

#include <optional>

namespace XR18 {

// The value kind of any X Air address. Total: an address nobody knows is a
// plain 0…1 number. Pure and thread-safe.
ParamKind kind(const QString& address);
// The kind a rule of the table names, or none when the address matches no
// rule and only the plain 0…1 default applies.
std::optional<ParamKind> ruleKind(const QString& address);

// The 16 strip colours: the eight plain ones, then each inverted ("OFFi"…).
const QStringList& colorChoices();
// The 18 USB return sources U01…U18.
const QStringList& rtnSources();

} // namespace XR18
