/*
 * Describes the output routing of an X Air console as data: which outputs exist, which sources
 * each may take and which addresses hold the choice. The source tables come first, and their
 * positions are the values exchanged with the console, so the usable... functions return indices
 * into them rather than shortened lists. groups() combines tables and indices for one
 * MixerProfile, and addresses() walks those groups to list what has to be read. pretty() and
 * columnLabel() only turn names into display text and do not affect any value or address.
 */
#include "xair/IORouting.h"

#include "console/MixerProfile.h"
#include "xair/XR18Choices.h"

#include <QTextBoundaryFinder>

#include <optional>

namespace IORouting {

namespace {

// A decimal integer with an optional leading sign, nothing else.
std::optional<int> routingDecimal(const QString& text)
{
    // Base 10 is given explicitly so that a leading zero stays harmless: "08" is read as 8. Text
    // that does not fit an int clears ok and gives no value.
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // toInt() accepts surrounding white space, so " 7" would pass without the comparison with the
    // trimmed text.
    if (!ok || text.trimmed() != text)
        return std::nullopt;
    return n;
}

// The text split into user-perceived characters, so a name with a combined
// character counts as a person reads it.
QStringList routingGraphemes(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0;
    // Each piece runs from the previous boundary to the next, and the last boundary is the end of
    // the text, so the pieces joined together give the text back. Empty text gives an empty list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype next = finder.position();
        out << text.mid(at, next - at);
        at = next;
    }
    return out;
}

} // namespace

const QStringList& auxSources()
{
    // usableAuxSources() relies on this exact layout: channels 0 to 15, aux in 16 and 17, FX
    // returns 18 to 25, buses 26 to 31, FX sends 32 to 35, main L/R 36 and 37, USB 38 to 55. Any
    // change here has to be made there too, and in the split at 38 used by the next two lists.
    static const QStringList list = [] {
        QStringList out;
        for (int n = 1; n <= 16; ++n)
            out << QStringLiteral("Ch") + XR18::two(n);
        out << QStringLiteral("AuxL") << QStringLiteral("AuxR");
        for (int k = 1; k <= 4; ++k)
            out << QStringLiteral("Fx%1L").arg(k) << QStringLiteral("Fx%1R").arg(k);
        for (int k = 1; k <= 6; ++k)
            out << QStringLiteral("Bus%1").arg(k);
        for (int k = 1; k <= 4; ++k)
            out << QStringLiteral("Send%1").arg(k);
        out << QStringLiteral("L") << QStringLiteral("R");
        for (int n = 1; n <= 18; ++n)
            out << QStringLiteral("U") + XR18::two(n);
        return out;
    }();
    return list;
}

const QStringList& usbSources()
{
    static const QStringList list = auxSources().mid(0, 38);
    return list;
}

const QStringList& chReturnSources()
{
    // The indices start again at 0 here: "U01" is 0 in this list but 38 in auxSources().
    // XR18::rtnSources() builds the same 18 names in the same order, and the two must stay equal.
    static const QStringList list = auxSources().mid(38);
    return list;
}

const QStringList& mainSources()
{
    static const QStringList list = [] {
        QStringList out { QStringLiteral("LR"), QStringLiteral("MON") };
        // Pair k holds USB channels 2k - 1 and 2k and lands at index k + 1, after LR and MON. For
        // k = 3 that is "U0506" at index 4; usableMainSources() uses the same formula.
        for (int k = 1; k <= 9; ++k)
            out << QStringLiteral("U") + XR18::two(2 * k - 1) + XR18::two(2 * k);
        return out;
    }();
    return list;
}

const QStringList& positions()
{
    static const QStringList list = { QStringLiteral("AIN"),    QStringLiteral("AIN+M"),    QStringLiteral("IN"),
                                      QStringLiteral("IN+M"),   QStringLiteral("PREEQ"),    QStringLiteral("PREEQ+M"),
                                      QStringLiteral("POSTEQ"), QStringLiteral("POSTEQ+M"), QStringLiteral("PRE"),
                                      QStringLiteral("PRE+M"),  QStringLiteral("POST") };
    return list;
}

QString Group::label(int n) const
{
    // Any id other than the three tested gets a "USB" label, and any main output other than 2 is
    // called "Main". The number n counts from 1.
    if (id == QLatin1String("aux"))
        return QStringLiteral("Aux ") + QString::number(n);
    if (id == QLatin1String("main"))
        return n == 2 ? QStringLiteral("Phones") : QStringLiteral("Main");
    if (id == QLatin1String("p16"))
        return QStringLiteral("P16 ") + XR18::two(n);
    return QStringLiteral("USB ") + XR18::two(n);
}

QList<int> usableAuxSources(const MixerProfile& profile, const QStringList& sources)
{
    QList<int> out;
    // The loop is bounded by the list passed in, so with usbSources() it ends at 37 and no USB
    // return is ever offered as the source of a USB send.
    for (int i = 0; i < int(sources.size()); ++i) {
        bool keep = false;
        if (i <= 15)
            keep = i < profile.channels;
        else if (i == 16 || i == 17 || i == 36 || i == 37)
            keep = true;
        else if (i <= 25)
            keep = (i - 18) / 2 < profile.fxReturns;
        else if (i <= 31)
            keep = i - 26 < profile.buses;
        else if (i <= 35)
            keep = i - 32 < profile.fxSends;
        else
            keep = i - 38 < profile.usbAudio;
        if (keep)
            out << i;
    }
    return out;
}

QList<int> usableMainSources(const MixerProfile& profile)
{
    QList<int> out { 0, 1 };
    for (int k = 1; k <= 9; ++k) {
        // Both channels of a pair must exist. With 5 USB channels only k = 1 and 2 qualify, which
        // gives indices 0, 1, 2 and 3.
        if (profile.usbAudio >= 2 * k)
            out << k + 1;
    }
    return out;
}

std::vector<Group> groups(const MixerProfile& profile)
{
    // The initialisers follow the member order of Group: id, title, count, sources, hasPos,
    // usable. The aux group is added even when auxOuts is 0; its loop in addresses() then simply
    // yields nothing.
    std::vector<Group> out;
    if (profile.usbAudio >= 1)
        out.push_back({ QStringLiteral("usb"), QStringLiteral("USB Sends"), profile.usbAudio, usbSources(), true,
                        usableAuxSources(profile, usbSources()) });
    if (profile.ultranet)
        out.push_back({ QStringLiteral("p16"), QStringLiteral("Ultranet"), 16, auxSources(), true,
                        usableAuxSources(profile, auxSources()) });
    out.push_back({ QStringLiteral("aux"), QStringLiteral("Aux Out"), profile.auxOuts, auxSources(), true,
                    usableAuxSources(profile, auxSources()) });
    out.push_back({ QStringLiteral("main"), QStringLiteral("Main/Phones"), 2, mainSources(), false,
                    usableMainSources(profile) });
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
    // Uses the same condition as the USB group, but counts input channels, since the return source
    // is chosen per channel.
    if (profile.usbAudio >= 1) {
        for (int n = 1; n <= profile.channels; ++n)
            out << QStringLiteral("/ch/") + XR18::two(n) + QStringLiteral("/config/rtnsrc");
    }
    return out;
}

QString pretty(const QString& name)
{
    // The rules test lengths in characters as read, not in UTF-16 units. They run in order and the
    // first match returns.
    const QStringList c = routingGraphemes(name);
    const auto from = [&c](int first, int count = -1) { return c.mid(first, count).join(QString()); };
    const qsizetype n = c.size();
    if (name.startsWith(QLatin1String("Ch")) && n == 4)
        return QStringLiteral("Ch ") + from(2, 2);
    if (name.startsWith(QLatin1Char('U')) && n == 3)
        return QStringLiteral("USB ") + from(1, 2);
    // "U0102" splits into "01" and "02", and the conversion to numbers drops the zeros, giving
    // "USB 1/2". If either half is not a number, the name goes on to the rules below.
    if (name.startsWith(QLatin1Char('U')) && n == 5) {
        const std::optional<int> a = routingDecimal(from(1, 2));
        const std::optional<int> b = routingDecimal(from(3, 2));
        if (a && b)
            return QStringLiteral("USB ") + QString::number(*a) + QLatin1Char('/') + QString::number(*b);
    }
    if (name.startsWith(QLatin1String("Fx")) && n == 4)
        return QStringLiteral("FX ") + from(2, 2);
    if (name.startsWith(QLatin1String("Bus")))
        return QStringLiteral("Bus ") + from(3);
    if (name.startsWith(QLatin1String("Send")))
        return QStringLiteral("FX Send ") + from(4);
    if (name == QLatin1String("AuxL"))
        return QStringLiteral("Aux L");
    if (name == QLatin1String("AuxR"))
        return QStringLiteral("Aux R");
    if (name == QLatin1String("L"))
        return QStringLiteral("Main L");
    if (name == QLatin1String("R"))
        return QStringLiteral("Main R");
    if (name == QLatin1String("LR"))
        return QStringLiteral("Main LR");
    if (name == QLatin1String("MON"))
        return QStringLiteral("Monitor");
    return name;
}

QString columnLabel(const QString& name)
{
    if (name.toUpper() == QLatin1String("OFF"))
        return QStringLiteral("Off");
    const QStringList pieces = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Empty or all-blank text leaves no pieces, and back() must not be called on an empty list.
    // "USB 1/2" keeps its full name because "1/2" is not a plain integer.
    if (!pieces.isEmpty()) {
        if (const std::optional<int> n = routingDecimal(pieces.back()))
            return XR18::two(*n);
    }
    return name;
}

} // namespace IORouting
