#pragma once

#include <QString>

#include <optional>
#include <set>
#include <vector>

class QSettings;

// The eight parts of a strip's settings that a copy can take, in their
// canonical order.
enum class CopySection { input, gate, eq, dyn, insert, main, sends, groups };

using CopySections = std::set<CopySection>;

namespace CopySectionText {

// Every section in canonical order.
const std::vector<CopySection>& all();
CopySections allSet();
// Picks `section` in `sections` or drops it; whether that changed them.
bool pick(CopySections& sections, CopySection section, bool on);
// "input", "gate", ... and back; none for any other text.
QString raw(CopySection section);
std::optional<CopySection> fromRaw(const QString& raw);
// The section a strip-relative key ("/eq/1/g", "#headamp/gain") belongs to;
// anything the planner does not name counts as input.
CopySection forKey(const QString& key);
// The title of a section in every sheet that lists sections (copy, paste,
// preset confirm and save; not translated). The input section names Delay
// only where the strip has one (`delay`, MixerProfile::hasInputDelay).
QString label(CopySection section, bool delay);

// The sections the copy sheet starts with: those stored under
// "copySections", or all eight when none is stored or none is valid.
CopySections saved(const QSettings* settings);
// Stores the sections the user copied.
void store(QSettings* settings, const CopySections& sections);

} // namespace CopySectionText
