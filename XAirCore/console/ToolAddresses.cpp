/*
 * Picks the address list by console family; past that test, only the X Air routing part uses the
 * profile.
 */
#include "console/ToolAddresses.h"

#include "console/MixerProfile.h"
#include "x32/X32Tools.h"
#include "xair/IORouting.h"
#include "xair/SoloConfig.h"

QStringList ToolAddresses::unsynced(const MixerProfile& profile)
{
    if (profile.isX32())
        return X32::toolAddresses();
    return IORouting::addresses(profile) + SoloConfig::addresses();
}
