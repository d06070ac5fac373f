#include "xair/IORouting.h"

#include "console/MixerProfile.h"
#include "xair/XR18Choices.h"

namespace IORouting {

std::vector<Group> groups(const MixerProfile& profile)
{
    std::vector<Group> out;
    if (profile.usbAudio >= 1)
        out.push_back({ QStringLiteral("usb"), QStringLiteral("USB Sends"), profile.usbAudio, true });
    if (profile.ultranet)
        out.push_back({ QStringLiteral("p16"), QStringLiteral("Ultranet"), 16, true });
    out.push_back({ QStringLiteral("aux"), QStringLiteral("Aux Out"), profile.auxOuts, true });
    out.push_back({ QStringLiteral("main"), QStringLiteral("Main/Phones"), 2, false });
    return out;
}

QString src(const QString& id, int n)
{
    return QStringLiteral("/routing/") + id + QLatin1Char('/') + XR18::two(n) + QStringLiteral("/src");
}

QString pos(const QString& id, int n)
{
    return QStringLiteral("/routing/") + id + QLatin1Char('/') + XR18::two(n) + QStringLiteral("/pos");
}

QStringList addresses(const MixerProfile& profile)
{
    QStringList out;
    for (const Group& g : groups(profile)) {
        for (int n = 1; n <= g.count; ++n) {
            out << src(g.id, n);
            if (g.hasPos)
                out << pos(g.id, n);
        }
    }
    if (profile.usbAudio >= 1) {
        for (int n = 1; n <= profile.channels; ++n)
            out << QStringLiteral("/ch/") + XR18::two(n) + QStringLiteral("/config/rtnsrc");
    }
    return out;
}

} // namespace IORouting
