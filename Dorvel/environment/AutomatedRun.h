#pragma once

// Whether this process is an automated run: DORVEL_TEST_HOST,
// DORVEL_SNAPSHOT or DORVEL_TEST_MODE is present (whatever its value), or a
// test program is running it. Automated runs get no status-area donation
// menu and no donation prompt at quit. Evaluated at each call.
namespace AutomatedRun {
bool active();
} // namespace AutomatedRun
