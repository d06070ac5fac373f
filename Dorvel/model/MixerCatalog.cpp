/*
 * Keeps the latest value for each accepted snapshot or library address, and reads it back as text
 * or as an integer. Incoming pairs pass a check of the address's form before they are stored.
 * Readers register with the shared observable, which is notified on each stored pair and on
 * clearing.
 */
#include "model/MixerCatalog.h"

#include <QStringList>

namespace {

// An optional sign and one or more ASCII digits, in 1…100.
bool slotNumber(const QString& piece)
{
    qsizetype i = 0;
    bool negative = false;
    // A sign is accepted here and judged by the range test at the end: "+7" passes as 7, "-5"
    // becomes -5 and fails.
    if (i < piece.size() && (piece[i] == QLatin1Char('+') || piece[i] == QLatin1Char('-'))) {
        negative = piece[i] == QLatin1Char('-');
        ++i;
    }
    if (i == piece.size())
        return false;
    int64_t n = 0;
    for (; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        n = n * 10 + (c.unicode() - '0');
        // Capping keeps any number of digits harmless, and the result still lies outside the
        // range.
        if (n > 1000) // far beyond the range; stop before any overflow
            n = 1000;
    }
    if (negative)
        n = -n;
    return n >= 1 && n <= 100;
}

} // namespace

bool MixerCatalog::contains(const QString& address)
{
    // Skipping empty parts drops the one before the leading slash, so "/-snap/5/name" gives three
    // pieces.
    const QStringList pieces = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() == 3)
        return pieces[0] == QLatin1String("-snap") && slotNumber(pieces[1]) && pieces[2] == QLatin1String("name");
    if (pieces.size() == 4) {
        static const QStringList kinds { QStringLiteral("ch"), QStringLiteral("fx"), QStringLiteral("r"), QStringLiteral("mon") };
        static const QStringList fields { QStringLiteral("name"), QStringLiteral("hasdata"), QStringLiteral("flags") };
        return pieces[0] == QLatin1String("-libs") && kinds.contains(pieces[1]) && slotNumber(pieces[2])
            && fields.contains(pieces[3]);
    }
    return false;
}

void MixerCatalog::record(const std::vector<std::pair<QString, OSC::Arg>>& values)
{
    for (const auto& [address, value] : values) {
        if (!contains(address))
            continue;
        values_.insert(address, value);
        observable_.notify();
        emit changed();
    }
}

QString MixerCatalog::text(const QString& address) const
{
    // Tracking comes before the lookup, so a reader that finds nothing yet is registered too.
    observable_.track();
    const auto it = values_.constFind(address);
    if (it == values_.constEnd() || !it->isString())
        return {};
    return it->text();
}

int64_t MixerCatalog::intValue(const QString& address) const
{
    observable_.track();
    const auto it = values_.constFind(address);
    if (it == values_.constEnd())
        return 0;
    return it->asInt().value_or(0);
}

void MixerCatalog::clear()
{
    values_.clear();
    observable_.notify();
    emit changed();
}
