#include "console/MixerProfile.h"

#include "x32/X32Kind.h"
#include "xair/XR18Kind.h"

// The X32 table only knows where the X32 family differs; everything else
// shares the X Air kinds.
ParamKind MixerProfile::kind(const QString& address) const
{
    if (isX32()) {
        if (auto k = X32::kind(address))
            return *std::move(k);
    }
    return XR18::kind(address);
}
