#include "console/MixerProfile.h"

#include "x32/X32Kind.h"
#include "xair/XR18Kind.h"

#include <QHash>

// The X32 table only knows where the X32 family differs; everything else
// shares the X Air kinds.
ParamKind MixerProfile::kind(const QString& address) const
{
    // Looking a kind up splits and matches the address; the same few
    // thousand addresses are asked again and again (every reply the AI
    // reads names hundreds), so answers are kept per thread, one table a
    // family. Bounded, as addresses can come from outside.
    constexpr qsizetype keep = 20000;
    thread_local QHash<QString, ParamKind> known[2];
    QHash<QString, ParamKind>& table = known[isX32() ? 1 : 0];
    if (auto it = table.constFind(address); it != table.constEnd())
        return *it;
    ParamKind found = [&] {
        if (isX32()) {
            if (auto k = X32::kind(address))
                return *std::move(k);
        }
        return XR18::kind(address);
    }();
    if (table.size() >= keep)
        table.clear();
    table.insert(address, found);
    return found;
}
