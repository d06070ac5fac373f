#pragma once

#include "console/ParamKind.h"

#include <QString>

#include <optional>

namespace XR18 {

// The kind a rule of the X Air table names for an application address, or
// none when no rule names it (MixerProfile::kind then gives the plain 0…1
// number). Pure and thread-safe.
std::optional<ParamKind> ruleKind(const QString& address);

// The 16 strip colours: the eight plain ones, then each inverted ("OFFi"…).
const QStringList& colorChoices();
// The 18 USB return sources U01…U18.
const QStringList& rtnSources();

} // namespace XR18
