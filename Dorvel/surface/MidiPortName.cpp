/*
 * Takes apart the full names ALSA and JACK give MIDI ports, by text matching alone. `parse` gives
 * the port's own name and, where the name tells, whether it is hardware; `ownedBy` compares only
 * the client part, up to the first colon.
 */
#include "surface/MidiPortName.h"

#include <QRegularExpression>

namespace MidiPortName {

namespace {

// ALSA kernel clients (system, through ports, sound cards) have numbers
// below 128; programs get 128 and up.
constexpr int firstUserClient = 128;

std::optional<bool> kernelClient(const QString& number)
{
    bool ok = false;
    const int n = number.toInt(&ok);
    // Digits too large for an int give no answer rather than a wrong one.
    if (!ok)
        return std::nullopt;
    return n < firstUserClient;
}

QString afterClient(const QString& raw)
{
    const qsizetype colon = raw.indexOf(QLatin1Char(':'));
    return colon < 0 ? raw : raw.mid(colon + 1);
}

} // namespace

QString client(const QString& raw)
{
    const qsizetype colon = raw.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : raw.left(colon);
}

Parsed parse(const QString& raw, System system)
{
    if (system == System::alsa) {
        // The greedy first group leaves only the last two numbers outside the name: "Synth:Synth
        // MIDI 1 24:0" gives "Synth MIDI 1" and client 24, below 128, so hardware.
        static const QRegularExpression numbered(QStringLiteral("^[^:]*:(.*) (\\d+):(\\d+)$"));
        const QRegularExpressionMatch m = numbered.match(raw);
        if (m.hasMatch())
            return {m.captured(1).trimmed(), kernelClient(m.captured(2))};
        return {afterClient(raw).trimmed(), std::nullopt};
    }

    const QString port = afterClient(raw);
    static const QRegularExpression bridged(QStringLiteral("^.* \\[(\\d+)\\] \\((?:capture|playback)\\): ?(.*)$"));
    if (const QRegularExpressionMatch m = bridged.match(port); m.hasMatch())
        return {m.captured(2).trimmed(), kernelClient(m.captured(1))};
    // JACK's own backend names the machine's ports "system:..."; every other
    // JACK client is a program.
    return {port.trimmed(), client(raw) == QLatin1String("system")};
}

bool ownedBy(const QString& raw, const QString& clientName)
{
    const QString c = client(raw);
    if (c == clientName)
        return true;
    // The hyphen and the digits-only suffix keep out other clients whose names merely begin alike,
    // such as "Dorvel X-Touch-b".
    if (!c.startsWith(clientName + QLatin1Char('-')))
        return false;
    const QString suffix = c.mid(clientName.size() + 1);
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(suffix).hasMatch();
}

} // namespace MidiPortName
