// Standard-mode input and output.
#include "surface/XTouchSurface.h"

void XTouchSurface::receiveStandard(const MIDIBytes& bytes, double now)
{
    // Standard mode has no layouts to carry out yet.
    Q_UNUSED(bytes);
    Q_UNUSED(now);
}

MIDIBytes XTouchSurface::standardOutput(double now)
{
    Q_UNUSED(now);
    return {};
}
