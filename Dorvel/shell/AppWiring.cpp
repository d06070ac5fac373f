// The one place where the subsystems built elsewhere are handed to the
// application object. Each hook stays empty until its subsystem exists;
// see AppHooks for what each one is for.
#include "shell/AppHooks.h"

AppHooks AppWiring::hooks()
{
    AppHooks hooks;
    // Not built yet, wired here when they land:
    //   hooks.makeAssistant        — the AI assistant
    //   hooks.makeOffline          — the offline session (BuiltInDemo stands in)
    //   hooks.makeControlServer    — the loopback control server
    //   hooks.startSnapshot        — the screenshot harness
    //   hooks.attachXTouch         — the X-Touch bridge
    //   hooks.startUpdater, hooks.startDevicePing
    //   hooks.installCopyPasteKeys, hooks.saveStateToFile, hooks.installEditMenu
    //   hooks.originalArt
    //   hooks.views.*              — start screen, top bar, strips, sidebar, panels, sheets
    return hooks;
}
