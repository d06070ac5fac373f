/*
 * Holds the process-wide SystemClock, built and started on first use.
 */
#include "runtime/Clock.h"

const SystemClock& SystemClock::shared()
{
    static const SystemClock clock;
    return clock;
}
