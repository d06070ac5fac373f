#pragma once

#include "console/Strip.h"

#include <QString>

#include <optional>
#include <vector>

class QSettings;

// The X32 user banks (User 1, User 2) as lists of strips, kept in the user
// defaults under "x32UserBank1", "x32UserBank2" as comma-joined strip codes,
// and the strip codes themselves, which the channel aliases and the
// workspaces share.
namespace UserBankStore {

inline constexpr int bankCount = 2;

// The built-in banks: User 1 holds channels 1-8 then DCA 1-8, User 2 buses 1-16.
const std::vector<std::vector<Strip>>& defaults();

// The most strips one bank holds: as many as the largest X32-family console
// has. Stored entries beyond it are ignored.
size_t maximumStrips();

// Exactly two banks. A missing key (or no settings at all) gives that
// bank's default; a stored empty text gives an empty bank. Codes that name
// no strip are skipped, and a bank ends at maximumStrips(). Duplicates and
// strips the console lacks are kept: the users of a bank filter them.
std::vector<std::vector<Strip>> load(QSettings* settings);
// Stores bank i under "x32UserBank" + (i + 1); an empty bank as an empty
// text. Nothing without settings.
void save(QSettings* settings, const std::vector<std::vector<Strip>>& banks);

QString key(int bankNumber);
// "ch:1", "fxrtn:2", "bus:3", "fxsend:4", "dca:5", "auxin:6", "mtx:7",
// "aux", "lr", "mono".
QString code(const Strip& strip);
// The inverse, forgiving in the same ways on every path that reads codes:
// the text is split at ":" with empty pieces dropped ("ch::3" is channel
// 3); a kind word takes a signed decimal number with no range check; the
// three plain words must be the whole text. Nothing is trimmed, and a
// number that does not fit 64 bits gives nothing.
std::optional<Strip> strip(const QString& code);
// The number of a code: an optionally signed run of ASCII digits filling
// the whole text, within the 64-bit range.
std::optional<int64_t> decimal(QStringView text);

} // namespace UserBankStore
