#include "console/MixerProfile.h"

#include "x32/X32Kind.h"
#include "xair/XR18Kind.h"

#include <QHash>

// The X32 table only knows where the X32 family differs; everything else
// shares the X Air kinds, and an address no rule names is a plain 0…1
// number.
ParamKind MixerProfile::kind(const QString& address) const
{
    // Looking a kind up splits and matches the address; the same few
    // thousand addresses are asked again and again (every reply the AI
    // reads names hundreds), so answers are kept per thread, one table a
    // family. Only what a rule names is kept, and only short addresses:
    // the console and files can send any number of made-up addresses, which
    // must not fill the table (they cost one walk of the rules each).
    constexpr qsizetype keep = 20000;
    constexpr qsizetype longest = 64;
    thread_local QHash<QString, ParamKind> known[2];
    QHash<QString, ParamKind>& table = known[isX32() ? 1 : 0];
    if (auto it = table.constFind(address); it != table.constEnd())
        return *it;
    std::optional<ParamKind> found;
    if (isX32())
        found = X32::kind(address);
    if (!found)
        found = XR18::ruleKind(address);
    if (!found)
        return ParamKind::lin(0, 1);
    if (address.size() <= longest) {
        if (table.size() >= keep)
            table.clear();
        table.insert(address, *found);
    }
    return *std::move(found);
}
