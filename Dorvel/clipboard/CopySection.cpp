/*
 * Defines the list of copyable sections and converts between a section, its stored text, its title
 * and the strip keys that belong to it. The copy sheet begins with saved() and ends with store(),
 * while available() in the paste sheet and the copier's filters go through forKey(). All of them
 * depend on raw() and fromRaw() staying exact inverses.
 */
#include "clipboard/CopySection.h"

#include "presets/DorPresetPlanner.h"

#include <QSettings>
#include <QStringList>

namespace CopySectionText {

namespace {
const QString key = QStringLiteral("copySections");
}

const std::vector<CopySection>& all()
{
    // This list is kept by hand beside the enum. A section missing here would also be missing from
    // allSet(), fromRaw() and the check boxes of both sheets.
    static const std::vector<CopySection> sections { CopySection::input, CopySection::gate,   CopySection::eq,
                                                     CopySection::dyn,   CopySection::insert, CopySection::main,
                                                     CopySection::sends, CopySection::groups };
    return sections;
}

CopySections allSet()
{
    return CopySections(all().begin(), all().end());
}

bool pick(CopySections& sections, CopySection section, bool on)
{
    // count() is 0 or 1 in a set, so equality means the section is already in the wanted state.
    // The false result lets the sheets skip a refresh.
    if ((sections.count(section) > 0) == on)
        return false;
    if (on)
        sections.insert(section);
    else
        sections.erase(section);
    return true;
}

// These texts are written to the settings and matched against the planner's section names in
// forKey(), so changing one drops stored choices and sends its keys to input.
QString raw(CopySection section)
{
    switch (section) {
    case CopySection::input: return QStringLiteral("input");
    case CopySection::gate: return QStringLiteral("gate");
    case CopySection::eq: return QStringLiteral("eq");
    case CopySection::dyn: return QStringLiteral("dyn");
    case CopySection::insert: return QStringLiteral("insert");
    case CopySection::main: return QStringLiteral("main");
    case CopySection::sends: return QStringLiteral("sends");
    case CopySection::groups: break;
    }
    return QStringLiteral("groups");
}

std::optional<CopySection> fromRaw(const QString& text)
{
    for (CopySection section : all()) {
        if (raw(section) == text)
            return section;
    }
    return std::nullopt;
}

CopySection forKey(const QString& key)
{
    return fromRaw(DorPresetPlanner::section(key)).value_or(CopySection::input);
}

QString label(CopySection section, bool delay)
{
    switch (section) {
    case CopySection::input:
        return delay ? QStringLiteral("Input (Gain · 48V · Ø · Low Cut · Delay)")
                     : QStringLiteral("Input (Gain · 48V · Ø · Low Cut)");
    case CopySection::gate: return QStringLiteral("Gate");
    case CopySection::eq: return QStringLiteral("EQ");
    case CopySection::dyn: return QStringLiteral("Comp");
    case CopySection::insert: return QStringLiteral("Insert");
    case CopySection::main: return QStringLiteral("Fader · Pan · Mute · Main LR");
    case CopySection::sends: return QStringLiteral("Bus · FX Sends");
    case CopySection::groups: break;
    }
    return QStringLiteral("DCA · Mute Groups · Auto Mix");
}

CopySections saved(const QSettings* settings)
{
    if (!settings || !settings->contains(key))
        return allSet();
    CopySections out;
    // Unknown texts are skipped and duplicates merge: "eq", "foo", "eq" gives just eq, while "foo"
    // alone leaves the set empty and so selects all sections.
    for (const QString& text : settings->value(key).toStringList()) {
        if (const std::optional<CopySection> section = fromRaw(text))
            out.insert(*section);
    }
    return out.empty() ? allSet() : out;
}

void store(QSettings* settings, const CopySections& sections)
{
    if (!settings)
        return;
    QStringList texts;
    // The set iterates in enum order, so the stored list does not depend on the order of ticking.
    for (CopySection section : sections)
        texts << raw(section);
    settings->setValue(key, texts);
}

} // namespace CopySectionText
