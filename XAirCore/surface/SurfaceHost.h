#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "osc/OSC.h"

#include <QString>

#include <optional>
#include <vector>

// What the surface driver needs of the application to reach the console.
// The host is a QObject that also implements this interface; the driver
// keeps a QPointer to it and looks it up afresh for every operation, so a
// destroyed host is simply no host. Every call is made on the GUI thread.
class SurfaceHost {
public:
    // The address gain mode adjusts, whose value is a 0...1 fraction of lo...hi dB.
    struct GainControl {
        QString address;
        double lo = 0;
        double hi = 0;
        friend bool operator==(const GainControl&, const GainControl&) = default;
    };

    virtual ~SurfaceHost() = default;

    // The connected console's profile; a change means another console.
    virtual MixerProfile profile() const = 0;
    // Writes are allowed now; the driver skips every write while false.
    virtual bool canWrite() const = 0;
    virtual Strip surfaceSelected() const = 0;
    virtual void setSurfaceSelected(const Strip& strip) = 0;
    // The current value of an address; none when the host holds none.
    virtual std::optional<OSC::Arg> value(const QString& address) const = 0;
    virtual void surfaceWrite(const QString& address, const OSC::Arg& value) = 0;
    // Fader `index` (0-7 channel strips, 8 master) was touched or released.
    virtual void surfaceTouch(int index, bool down)
    {
        Q_UNUSED(index);
        Q_UNUSED(down);
    }
    // A slot list of the host's choosing in place of the profile's; none for the profile's.
    virtual std::optional<std::vector<std::optional<Strip>>> surfaceStrips() const { return std::nullopt; }
    // The fader-level address of a strip; none when it has no fader.
    virtual std::optional<QString> faderAddress(const Strip& strip) const = 0;
    // The strip on the master fader.
    virtual Strip surfaceMaster() const = 0;
    virtual std::optional<GainControl> gainControl(const Strip& strip) const = 0;
    // Switches the application's page by delta.
    virtual void surfaceChangePage(int delta) { Q_UNUSED(delta); }
};
