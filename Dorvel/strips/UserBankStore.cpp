/*
 * Keeps the user banks in QSettings as text, one key per bank, each a comma-joined list of strip
 * codes. Saving and loading both convert through ChannelAliases, so a code written here must be
 * one it can read back. Banks count from 0 in the vectors and from 1 in the keys: banks[0] is
 * stored under "x32UserBank1".
 */
#include "strips/UserBankStore.h"

#include "strips/ChannelAliases.h"

#include <QSettings>
#include <QStringList>

namespace UserBankStore {

QString key(int bankNumber)
{
    return QStringLiteral("x32UserBank") + QString::number(bankNumber);
}

QString code(const Strip& strip)
{
    return ChannelAliases::code(strip);
}

std::optional<Strip> strip(const QString& code)
{
    return ChannelAliases::strip(code.trimmed());
}

std::vector<std::vector<Strip>> load(QSettings* settings)
{
    std::vector<std::vector<Strip>> banks(bankCount);
    if (!settings)
        return banks;
    for (int i = 0; i < bankCount; ++i) {
        const QVariant stored = settings->value(key(i + 1));
        if (!stored.isValid())
            continue;
        // An INI file read back may hand an unquoted comma list over as a list.
        const QString joined = stored.typeId() == QMetaType::QStringList
            ? stored.toStringList().join(QLatin1Char(','))
            : stored.toString();
        // An empty bank is saved as an empty string; skipping empty parts turns that back into an
        // empty bank.
        const QStringList codes = joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& c : codes) {
            if (std::optional<Strip> s = strip(c))
                banks[size_t(i)].push_back(*s);
        }
    }
    return banks;
}

void save(QSettings* settings, const std::vector<std::vector<Strip>>& banks)
{
    if (!settings)
        return;
    for (size_t i = 0; i < banks.size(); ++i) {
        QStringList codes;
        for (const Strip& s : banks[i])
            codes << code(s);
        // Empty banks are written too, so that clearing a bank replaces its former list.
        settings->setValue(key(int(i) + 1), codes.join(QLatin1Char(',')));
    }
}

} // namespace UserBankStore
