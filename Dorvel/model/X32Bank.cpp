/*
 * Treats a bank as a small value, a kind and a number, and derives the caption, help text, stored
 * slug and strip list by switching on the kind. The slug that file() writes is read back by
 * saved(), which checks it against the console's profile. The strip list starts from the profile;
 * user banks add the model's stored picks, and a DCA spill adds the group cells of the candidate
 * strips.
 */
#include "model/X32Bank.h"

#include "console/Strip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "model/UserBankStore.h"

#include <algorithm>

const std::vector<X32Bank>& X32Bank::fixed()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<X32Bank> banks {
        ch1_32(), ch1_16dca(), ch17_32dca(), auxFX(), busMtx(), all(),
    };
    return banks;
}

QString X32Bank::title() const
{
    switch (kind) {
    case Kind::ch1_32:
        return QStringLiteral("1-32");
    case Kind::ch1_16dca:
        return QStringLiteral("1-16\nDCA");
    case Kind::ch17_32dca:
        return QStringLiteral("17-32\nDCA");
    case Kind::auxFX:
        return QStringLiteral("Aux\nFX");
    case Kind::busMtx:
        return QStringLiteral("Bus\nMtx");
    case Kind::all:
        return QStringLiteral("All");
    case Kind::user:
        return QStringLiteral("User ") + QString::number(number);
    case Kind::dca:
        break;
    }
    // A DCA bank leaves the switch and is captioned with its bare number, "3" for DCA 3.
    return QString::number(number);
}

QString X32Bank::help() const
{
    switch (kind) {
    case Kind::ch1_32:
        return L10n::text(QStringLiteral("채널 1~32"));
    case Kind::ch1_16dca:
        return L10n::text(QStringLiteral("채널 1~16 + DCA 1~8"));
    case Kind::ch17_32dca:
        return L10n::text(QStringLiteral("채널 17~32 + DCA 1~8"));
    case Kind::auxFX:
        return L10n::text(QStringLiteral("Aux In 1~8 + FX 리턴 1L~4R"));
    case Kind::busMtx:
        return L10n::text(QStringLiteral("버스 1~16 + 매트릭스 1~6"));
    case Kind::all:
        return L10n::text(QStringLiteral("입력 · 버스 · 매트릭스 · DCA 전부"));
    case Kind::user:
        return L10n::text(QStringLiteral("User 뱅크 {0} — 고른 스트립만 (아래 Edit 로 고름 · 이 컴퓨터에만 저장)"), number);
    case Kind::dca:
        break;
    }
    return L10n::text(QStringLiteral("DCA {0} 에 든 스트립만 (스필)"), number);
}

QString X32Bank::file() const
{
    switch (kind) {
    case Kind::ch1_32:
        return QStringLiteral("1-32");
    case Kind::ch1_16dca:
        return QStringLiteral("1-16DCA");
    case Kind::ch17_32dca:
        return QStringLiteral("17-32DCA");
    case Kind::auxFX:
        return QStringLiteral("AuxFX");
    case Kind::busMtx:
        return QStringLiteral("BusMtx");
    case Kind::all:
        return QStringLiteral("All");
    case Kind::user:
        return QStringLiteral("User") + QString::number(number);
    case Kind::dca:
        break;
    }
    return QStringLiteral("DCA") + QString::number(number);
}

X32Bank X32Bank::saved(const QString& file, const MixerProfile& profile)
{
    // The whole text must match here, so "1-16DCA" is settled before the prefix tests below.
    for (const X32Bank& bank : fixed()) {
        if (file == bank.file())
            return bank;
    }
    const QLatin1String userPrefix("User");
    if (file.startsWith(userPrefix)) {
        const std::optional<int64_t> n = UserBankStore::decimal(QStringView(file).mid(userPrefix.size()));
        // "User2" leaves "2" after the prefix and gives user bank 2; "User3" fails this test, has
        // no DCA prefix either, and ends as the 1-32 bank.
        if (n && (*n == 1 || *n == 2))
            return user(*n);
    }
    const QLatin1String dcaPrefix("DCA");
    if (file.startsWith(dcaPrefix)) {
        const std::optional<int64_t> n = UserBankStore::decimal(QStringView(file).mid(dcaPrefix.size()));
        // The upper bound comes from the profile: with 8 DCAs "DCA8" is accepted, while "DCA9"
        // falls back to the 1-32 bank.
        if (n && *n >= 1 && *n <= profile.dcas)
            return dca(*n);
    }
    return ch1_32();
}

namespace {

bool contains(const std::vector<Strip>& list, const Strip& s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::vector<Strip> concat(std::vector<Strip> a, const std::vector<Strip>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

std::vector<Strip> X32Bank::strips(MixerModel& model) const
{
    const MixerProfile& p = model.profile();
    std::vector<Strip> channels;
    for (const int n : MixerProfile::nums(p.channels))
        channels.push_back(Strip::ch(n));
    // The two channel and DCA banks cut the channel list at this index: 32 channels give 16, so
    // one takes the first 16 entries and the other the rest. An odd count leaves the extra channel
    // to the second bank, and a negative count is raised to 0 before it becomes unsigned.
    const size_t half = size_t(std::max(p.channels, 0) / 2);

    switch (kind) {
    case Kind::ch1_32:
        return channels;
    case Kind::ch1_16dca:
        return concat(std::vector<Strip>(channels.begin(), channels.begin() + std::ptrdiff_t(half)), p.dcaStrips());
    case Kind::ch17_32dca:
        return concat(std::vector<Strip>(channels.begin() + std::ptrdiff_t(half), channels.end()), p.dcaStrips());
    case Kind::auxFX: {
        std::vector<Strip> out;
        for (const Strip& s : p.inputs()) {
            if (!s.is(Strip::Kind::ch))
                out.push_back(s);
        }
        return out;
    }
    case Kind::busMtx:
        return p.busStrips();
    case Kind::all:
        return concat(concat(p.inputs(), p.busStrips()), p.dcaStrips());
    case Kind::user: {
        const std::vector<std::vector<Strip>>& banks = model.userBanks();
        // Bank numbers count from 1. The test has to come before the index below, where number 0
        // would wrap to a huge size_t.
        if (number < 1 || number > int64_t(banks.size()))
            return {};
        const std::vector<Strip> mains = p.mainStrips();
        std::vector<Strip> out;
        for (const Strip& s : banks[size_t(number - 1)]) {
            // Drops stored picks that this console does not have, as well as its main strips; the
            // rest keep their stored order.
            if (p.has(s) && !contains(mains, s))
                out.push_back(s);
        }
        return out;
    }
    case Kind::dca:
        break;
    }

    // DCA n owns bit n - 1, so DCA 3 gives the mask 4, and a strip whose cell holds 5 (binary 101)
    // belongs to DCA 1 and DCA 3. A number outside 1 to 64 gives the mask 0, which matches no
    // strip and avoids an undefined shift.
    const uint64_t mask = number >= 1 && number <= 64 ? (uint64_t(1) << (number - 1)) : 0;
    std::vector<Strip> out;
    for (const Strip& s : concat(p.inputs(), p.busStrips())) {
        using K = Strip::Kind;
        // Skipped before the cell lookup, so no group cell is made for strips that cannot be in
        // the spill.
        if (s.is(K::dca) || s.is(K::mtx) || s.is(K::lr) || s.is(K::mono))
            continue;
        const ParamBox::Value& v = model.box(s.base() + QStringLiteral("/grp/dca")).v();
        const std::optional<int64_t> bits = v ? v->asInt() : std::nullopt;
        // A cell with no value, or with one that does not read as an integer, leaves its strip
        // out.
        if (bits && (uint64_t(*bits) & mask))
            out.push_back(s);
    }
    // The DCA's own strip closes the list, so a DCA with no members still shows one strip.
    out.push_back(Strip::dca(number));
    return out;
}
