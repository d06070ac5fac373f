#pragma once

#include "model/GuiTask.h"
#include "state/StateDialogs.h"
#include "state/StateOffline.h"

class MixerModel;

// What the save and load commands of the state file work with.
struct StateCommandContext {
    StateDialogs& dialogs;   // must outlive any load the command starts
    StateOffline offline;    // empty: no offline session
    TaskTimer* timer = nullptr; // times the load's pauses; the event loop when null
};

// Saves the whole mix as a ".dorvel" file chosen by the user; reports
// everything itself. Does nothing during a demo session.
void saveStateToFile(MixerModel& model, const StateCommandContext& context);

// Reads a state file chosen by the user, screens it against this console,
// confirms what would change and, when the user agrees, starts the paced
// transfer; reports everything itself. Does nothing during a demo session.
void loadStateFromFile(MixerModel& model, const StateCommandContext& context);

namespace LoadState {
// True while a state file is being chosen, screened or transferred; a
// second load is refused meanwhile (the updater postpones an install).
bool busy();
} // namespace LoadState
