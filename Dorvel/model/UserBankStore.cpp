/*
 * Translates user banks of strips to comma-joined text in the settings and back. save encodes each
 * strip with code; load starts from the defaults, replaces each bank that has a stored value, and
 * decodes its pieces with strip, which takes its number from decimal. One table of kind words
 * serves both directions, so a numbered kind needs a single row to be both written and read.
 */
#include "model/UserBankStore.h"

#include "console/MixerProfile.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>

namespace UserBankStore {

namespace {

// A numbered kind: its word in a code, the factory that takes the number, and the kind value that
// code looks up.
struct Kind {
    const char* word;
    Strip (*make)(int64_t);
    Strip::Kind kind;
};

const std::array<Kind, 7>& kinds()
{
    static const std::array<Kind, 7> table { {
        { "ch", &Strip::ch, Strip::Kind::ch },
        { "fxrtn", &Strip::fxrtn, Strip::Kind::fxrtn },
        { "bus", &Strip::bus, Strip::Kind::bus },
        { "fxsend", &Strip::fxsend, Strip::Kind::fxsend },
        { "dca", &Strip::dca, Strip::Kind::dca },
        { "auxin", &Strip::auxin, Strip::Kind::auxin },
        { "mtx", &Strip::mtx, Strip::Kind::mtx },
    } };
    return table;
}

} // namespace

std::optional<int64_t> decimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number so the most negative value fits.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // The bound is checked before multiplying, as signed overflow is undefined. With value at
        // -922337203685477580, digit 8 gives that same number as the bound and passes, landing
        // exactly on lowest; digit 9 gives -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // Only a minus sign can carry this magnitude: 9223372036854775808 is one more than the largest
    // positive value, so negating it would overflow.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

namespace {

std::vector<Strip> run(Strip (*make)(int64_t), int count)
{
    std::vector<Strip> out;
    // Strips are numbered from 1, so a count of 8 gives 1 to 8.
    for (int n = 1; n <= count; ++n)
        out.push_back(make(n));
    return out;
}

} // namespace

const std::vector<std::vector<Strip>>& defaults()
{
    static const std::vector<std::vector<Strip>> banks = [] {
        std::vector<Strip> first = run(&Strip::ch, 8);
        const std::vector<Strip> dcas = run(&Strip::dca, 8);
        first.insert(first.end(), dcas.begin(), dcas.end());
        return std::vector<std::vector<Strip>> { first, run(&Strip::bus, 16) };
    }();
    return banks;
}

size_t maximumStrips()
{
    static const size_t most = [] {
        size_t n = 0;
        for (const MixerProfile& p : MixerProfile::x32Models())
            n = std::max(n, p.allStrips().size());
        return n;
    }();
    return most;
}

QString key(int bankNumber)
{
    return QStringLiteral("x32UserBank") + QString::number(bankNumber);
}

QString code(const Strip& strip)
{
    switch (strip.kind()) {
    // These three carry no number and so have no row in the table.
    case Strip::Kind::aux:
        return QStringLiteral("aux");
    case Strip::Kind::lr:
        return QStringLiteral("lr");
    case Strip::Kind::mono:
        return QStringLiteral("mono");
    default:
        break;
    }
    for (const Kind& k : kinds()) {
        if (k.kind == strip.kind())
            return QLatin1String(k.word) + QLatin1Char(':') + QString::number(strip.number());
    }
    return QString();
}

std::optional<Strip> strip(const QString& code)
{
    const QStringList pieces = code.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() == 1) {
        // Compares the whole text, not the piece: "lr:" also splits into one piece but names
        // nothing.
        if (code == QLatin1String("lr"))
            return Strip::lr();
        if (code == QLatin1String("mono"))
            return Strip::mono();
        if (code == QLatin1String("aux"))
            return Strip::aux();
        return std::nullopt;
    }
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<int64_t> n = decimal(pieces[1]);
    if (!n)
        return std::nullopt;
    for (const Kind& k : kinds()) {
        if (pieces[0] == QLatin1String(k.word))
            return k.make(*n);
    }
    return std::nullopt;
}

std::vector<std::vector<Strip>> load(QSettings* settings)
{
    std::vector<std::vector<Strip>> banks = defaults();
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
        std::vector<Strip>& bank = banks[size_t(i)];
        // The default goes as soon as a value exists, so text with no usable code leaves the bank
        // empty rather than restoring the default.
        bank.clear();
        const size_t most = maximumStrips();
        for (const QStringView c : QStringView(joined).tokenize(QChar(u','), Qt::SkipEmptyParts)) {
            // Counts strips accepted, not codes read, so skipped codes don't use up room.
            if (bank.size() >= most)
                break;
            if (std::optional<Strip> s = strip(c.toString()))
                bank.push_back(*s);
        }
    }
    return banks;
}

void save(QSettings* settings, const std::vector<std::vector<Strip>>& banks)
{
    if (!settings)
        return;
    // Bank numbers start at 1: index 0 goes under "x32UserBank1", the key load reads for it.
    for (size_t i = 0; i < banks.size(); ++i) {
        QStringList codes;
        for (const Strip& s : banks[i])
            codes << code(s);
        // Never a null text, which would read back as no value at all.
        settings->setValue(key(int(i) + 1), codes.isEmpty() ? QStringLiteral("") : codes.join(QLatin1Char(',')));
    }
}

} // namespace UserBankStore
