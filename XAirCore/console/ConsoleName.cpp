#include "console/ConsoleName.h"

#include "console/ChannelNamePolicy.h"
#include "console/Human.h"
#include "console/ShownText.h"
#include "console/ValueCheck.h"
#include "xair/XR18Prefs.h"

namespace ConsoleName {

namespace {

bool breaksLine(char32_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028
        || c == 0x2029;
}

} // namespace

bool unwritable(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || ShownText::directionControl(c);
}

QString written(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    bool any = false;
    for (const uint c : points)
        any = any || unwritable(char32_t(c));
    if (!any)
        return text;
    QString out;
    out.reserve(text.size());
    for (const uint c : points) {
        if (breaksLine(char32_t(c)))
            out += QLatin1Char(' ');
        else if (!unwritable(char32_t(c)))
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    return out;
}

QString fitted(const QString& text, int limit)
{
    // No console takes a text longer than maximumTextBytes: a name of long
    // emoji sequences loses whole characters until it fits, never half of one.
    QString out = Human::leftGraphemes(Human::trimSpaces(written(text)), limit);
    for (int n = limit - 1; out.toUtf8().size() > ValueCheck::maximumTextBytes && n > 0; --n)
        out = Human::leftGraphemes(out, n);
    return out;
}

bool isName(const QString& address, const MixerProfile& profile)
{
    if (address == QLatin1String("/-snap/name") || address == XR18Prefs::mixerName())
        return true;
    if (address.startsWith(QLatin1String("/-snap/")) && address.endsWith(QLatin1String("/name")))
        return true;
    return address.endsWith(QLatin1String("/config/name")) && ChannelNamePolicy::isStripName(address, profile);
}

} // namespace ConsoleName
