#pragma once

#include <functional>

class HarnessEnv;
class MixerModel;
struct AppEnvironment;

// The account screenshot run (DORVEL_SNAPSHOT with DORVEL_ACCOUNT_SHOTS):
// the start screen's connect card, the application settings and the preset
// sheet, each signed out, while the device code waits for approval and
// signed in, through a real sign-in and sign-out against a fake account
// server on this machine (DORVEL_ACCOUNT_BASE). It prints a line after the
// sign-in and one after the sign-out and ends the process: 3 without an
// account server, else 0 whatever the sign-in achieved.
namespace AccountSnapshot {

// True when the run was started (the caller then does nothing else); it
// goes on in the event loop and ends through `exit`.
bool runIfAsked(const HarnessEnv& env, MixerModel& model, AppEnvironment* app,
                const std::function<void(int)>& exit);

} // namespace AccountSnapshot
