#pragma once

#include "console/Strip.h"

#include <QString>

#include <optional>
#include <vector>

class QSettings;

// The X32 user banks (User 1, User 2) as lists of strips, kept in the user
// defaults under "x32UserBank1", "x32UserBank2" as comma-joined strip codes.
namespace UserBankStore {

inline constexpr int bankCount = 2;

// Both banks; a missing key (or no settings) gives an empty bank, and codes
// that name no strip are skipped.
std::vector<std::vector<Strip>> load(QSettings* settings);
// Stores bank i under "x32UserBank" + (i + 1). Nothing without settings.
void save(QSettings* settings, const std::vector<std::vector<Strip>>& banks);

QString key(int bankNumber);
// "ch:1", "fxrtn:2", ..., "aux", "lr", "mono" and back.
QString code(const Strip& strip);
std::optional<Strip> strip(const QString& code);

} // namespace UserBankStore
