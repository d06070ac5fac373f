// The start screen's two members of the mixer model: whether the screen is
// needed, and leaving its connection step.
#include "model/MixerModel.h"

bool MixerModel::needsStartup() const
{
    // A screenshot run goes straight to the working screen, whatever value
    // the variable has.
    if (qEnvironmentVariableIsSet("DORVEL_SNAPSHOT"))
        return false;
    // The offline session reads its port as an observed property, so a view
    // asking here follows a document or demo starting and ending.
    if (services_.runsOffline())
        return false;
    if (workspaceStarted())
        return false;
    const Status s = status();
    return s != Status::connected && s != Status::lost;
}

void MixerModel::cancelStartupConnection(StartupRoute route)
{
    setStartupRoute(route);
    const Status s = status_.peek();
    if (s == Status::connecting || s == Status::syncing)
        disconnectConsole();
}
