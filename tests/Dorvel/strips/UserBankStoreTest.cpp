// Strip codes, the two X32 user banks in the user defaults, and the slugs
// that name a bank in a stored workspace.
#include "console/MixerProfile.h"
#include "model/ChannelAliases.h"
#include "model/UserBankStore.h"
#include "model/X32Bank.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Banks = std::vector<std::vector<Strip>>;

// Checks the text forms of strips and banks in both directions. A strip code such as "ch:12" is
// parsed and written by UserBankStore, whose load() and save() keep each bank as a comma-separated
// list of codes under its own settings key. X32Bank::saved() turns a slug into a bank for a given
// console profile. Bad text is handled differently at each level: the parser returns nothing,
// load() skips the piece, and an unknown slug falls back to the 1-32 bank.
TEST(StripCode, ParsesAsTheBanksTheAliasesAndTheWorkspacesRead)
{
    // An empty optional means that the parser must refuse the code.
    struct Case { const char* code; std::optional<Strip> strip; };
    // Numbers may fill the whole signed 64-bit range, and one step past either end is refused, not
    // wrapped or clamped. Signs and leading zeros are accepted; spaces, decimals and other letter
    // case are not.
    const Case cases[] = {
        { "ch:12", Strip::ch(12) },
        { "lr", Strip::lr() },
        { "mono", Strip::mono() },
        { "aux", Strip::aux() },
        { "fxrtn:2", Strip::fxrtn(2) },
        { "fxsend:4", Strip::fxsend(4) },
        { "auxin:6", Strip::auxin(6) },
        { "mtx:6", Strip::mtx(6) },
        { "dca:8", Strip::dca(8) },
        // No range here: the users of a code decide what the console has.
        { "ch:0", Strip::ch(0) },
        { "bus:99", Strip::bus(99) },
        { "ch:-3", Strip::ch(-3) },
        { "ch:+3", Strip::ch(3) },
        { "ch:007", Strip::ch(7) },
        { "bus:9223372036854775807", Strip::bus(INT64_MAX) },
        { "bus:-9223372036854775808", Strip::bus(INT64_MIN) },
        // Empty pieces between colons count for nothing.
        { "ch::3", Strip::ch(3) },
        { ":ch:3:", Strip::ch(3) },
        { "lr:1", std::nullopt },
        { "ch", std::nullopt },
        { "ch:x", std::nullopt },
        { "ch:", std::nullopt },
        { "foo:3", std::nullopt },
        { "CH:3", std::nullopt },
        { "Lr", std::nullopt },
        { ":lr", std::nullopt }, // a plain word must be the whole code
        { "ch:1:2", std::nullopt },
        { "ch:+", std::nullopt },
        { "ch:--3", std::nullopt },
        { "ch:3.0", std::nullopt },
        { "ch: 3", std::nullopt },
        { " ch:3", std::nullopt },
        { "ch:3 ", std::nullopt },
        { "lr ", std::nullopt },
        { "ch:\u0663", std::nullopt }, // an Arabic-Indic digit
        { "bus:9223372036854775808", std::nullopt },
        { "bus:-9223372036854775809", std::nullopt },
        { "bus:99999999999999999999", std::nullopt },
        { "", std::nullopt },
        { ":", std::nullopt },
    };
    for (const Case& c : cases) {
        // Decoded as UTF-8 so that the Arabic-Indic digit arrives as one character. It is a digit
        // to Unicode, yet the parser must take ASCII digits only.
        const QString code = QString::fromUtf8(c.code);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(UserBankStore::strip(code), c.strip);
        // Both parsers run through the same table, so a code cannot mean one thing in a bank and
        // another in an alias.
        EXPECT_EQ(ChannelAliases::strip(code), c.strip);
    }
}

TEST(StripCode, WritesEveryKindSoItReadsBack)
{
    const Strip strips[] = {
        Strip::ch(1), Strip::fxrtn(8), Strip::bus(16), Strip::fxsend(4), Strip::dca(8),
        Strip::auxin(2), Strip::mtx(6), Strip::aux(), Strip::lr(), Strip::mono(),
    };
    // Paired with strips by position, and the loop runs to the length of strips, so a new kind
    // needs an entry in both arrays at the same place.
    const char* codes[] = { "ch:1", "fxrtn:8", "bus:16", "fxsend:4", "dca:8", "auxin:2", "mtx:6", "aux", "lr", "mono" };
    for (size_t i = 0; i < std::size(strips); ++i) {
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(UserBankStore::code(strips[i]), QLatin1String(codes[i]));
        EXPECT_EQ(UserBankStore::strip(QLatin1String(codes[i])), strips[i]);
    }
}

class UserBankStoreTest : public ::testing::Test {
protected:
    // Puts a new QSettings on the same ini file in place of the old one. Callers that have changed
    // values call sync() first so that the file holds them.
    void reopen()
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    }
    void SetUp() override { reopen(); }
    // Declared before settings and therefore destroyed after it: QSettings may still write pending
    // changes when it goes, and the folder must exist until then.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

TEST_F(UserBankStoreTest, DefaultsAreChannelsAndDCAsThenBuses)
{
    const Banks& d = UserBankStore::defaults();
    ASSERT_EQ(d.size(), 2u);
    ASSERT_EQ(d[0].size(), 16u);
    EXPECT_EQ(d[0].front(), Strip::ch(1));
    // Positions 0 to 7 are channels 1 to 8 and positions 8 to 15 are DCAs 1 to 8, so the change of
    // kind falls between these two checks.
    EXPECT_EQ(d[0][7], Strip::ch(8));
    EXPECT_EQ(d[0][8], Strip::dca(1));
    EXPECT_EQ(d[0].back(), Strip::dca(8));
    ASSERT_EQ(d[1].size(), 16u);
    EXPECT_EQ(d[1].front(), Strip::bus(1));
    EXPECT_EQ(d[1].back(), Strip::bus(16));
}

TEST_F(UserBankStoreTest, LoadsEachBankFromItsKey)
{
    // No first value means that the key is never written, which is not the same as an empty text:
    // the former loads the defaults, the latter an empty bank.
    struct Case { const char* what; std::optional<QString> first; Banks expected; };
    const Banks& d = UserBankStore::defaults();
    // Only the first bank's key is ever stored, so the second bank must come out as its default
    // each time, whatever the first one holds.
    const Case cases[] = {
        { "nothing stored: the defaults", std::nullopt, d },
        { "an empty text: an empty bank", QStringLiteral(""), { {}, d[1] } },
        { "bad pieces skipped", QStringLiteral("ch:1,,junk,bus:2"), { { Strip::ch(1), Strip::bus(2) }, d[1] } },
        { "repeats and strange strips kept", QStringLiteral("ch:5,ch:5,bus:99,lr"),
          { { Strip::ch(5), Strip::ch(5), Strip::bus(99), Strip::lr() }, d[1] } },
        { "nothing that parses", QStringLiteral(",,ch: 1"), { {}, d[1] } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the text of the round before, so that a case without a value really finds no
        // key.
        settings->clear();
        if (c.first)
            settings->setValue(QStringLiteral("x32UserBank1"), *c.first);
        settings->sync();
        reopen(); // as written to the file
        EXPECT_EQ(UserBankStore::load(settings.get()), c.expected);
    }
}

TEST_F(UserBankStoreTest, ABankHoldsAtMostAsManyStripsAsTheConsoleHas)
{
    // The largest X32-family console has 32 channels, 8 aux ins, 8 FX
    // returns, 16 buses, 6 matrices, main, mono and 8 DCAs.
    const size_t most = UserBankStore::maximumStrips();
    // The sum is 78; main and mono would make it 80. The bound is a floor, so the limit may be
    // larger.
    EXPECT_GE(most, size_t(32 + 8 + 8 + 16 + 6 + 8));
    EXPECT_LT(most, size_t(200));
    // codes(3) gives "ch:1,ch:2,ch:3". Codes have no range check, so even ch:200000 parses and
    // only the limit on the bank's size can drop it.
    const auto codes = [](int n, const char* kind = "ch:") {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << QString::fromLatin1(kind) + QString::number(i);
        return out.join(QLatin1Char(','));
    };
    struct Case {
        const char* what;
        QString stored;
        size_t kept;
    };
    // The last case has four pieces and keeps three. The limit counts strips that parsed, not
    // pieces of text.
    const Case cases[] = {
        { "200,000 stored codes", codes(200000), most },
        { "one more than fits", codes(int(most) + 1), most },
        { "exactly as many", codes(int(most)), most },
        { "codes that name nothing take no place", QStringLiteral("junk,") + codes(3), 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->setValue(QStringLiteral("x32UserBank2"), c.stored);
        const Banks banks = UserBankStore::load(settings.get());
        ASSERT_EQ(banks.size(), 2u);
        EXPECT_EQ(banks[1].size(), c.kept);
        // The first code survives the cut, so an overlong list loses its tail and not its head.
        EXPECT_EQ(banks[1].front(), Strip::ch(1));
    }
}

TEST_F(UserBankStoreTest, SavesEveryGivenBankAndReadsItBack)
{
    // The second bank is empty on purpose: it must be saved as an empty text, because a missing
    // key would bring the default buses back on loading.
    const Banks banks { { Strip::ch(1), Strip::dca(2) }, {} };
    UserBankStore::save(settings.get(), banks);
    settings->sync();
    reopen();
    EXPECT_EQ(settings->value(QStringLiteral("x32UserBank1")).toString(), QStringLiteral("ch:1,dca:2"));
    const QVariant second = settings->value(QStringLiteral("x32UserBank2"));
    EXPECT_TRUE(second.isValid());
    // A null QString equals an empty one in Qt, so this cannot tell a missing value from an empty
    // one; the isValid() check above does that.
    EXPECT_EQ(second.toString(), QString());
    EXPECT_EQ(UserBankStore::load(settings.get()), banks);

    // An empty list writes nothing.
    settings->clear();
    UserBankStore::save(settings.get(), {});
    EXPECT_TRUE(settings->allKeys().isEmpty());
}

TEST(X32BankSaved, SlugsNameBanksOnTheConsoleOrFallBack)
{
    const MixerProfile x32 = MixerProfile::detect(QStringLiteral("X32"));
    const MixerProfile xr18 = MixerProfile::xr18(); // four DCAs
    struct Case { const char* file; const MixerProfile* profile; X32Bank bank; };
    // A DCA slug depends on the console: DCA8 names a bank on the X32 but falls back on the XR18
    // with its four DCAs. Slugs must match exactly, so "dca2", "DCA 2" and "all" fall back too.
    const Case cases[] = {
        { "1-32", &x32, X32Bank::ch1_32() },
        { "1-16DCA", &x32, X32Bank::ch1_16dca() },
        { "17-32DCA", &xr18, X32Bank::ch17_32dca() }, // fixed banks whatever the console
        { "AuxFX", &x32, X32Bank::auxFX() },
        { "BusMtx", &x32, X32Bank::busMtx() },
        { "All", &x32, X32Bank::all() },
        { "User1", &x32, X32Bank::user(1) },
        { "User2", &xr18, X32Bank::user(2) },
        { "User3", &x32, X32Bank::ch1_32() },
        { "User0", &x32, X32Bank::ch1_32() },
        { "User", &x32, X32Bank::ch1_32() },
        { "DCA2", &x32, X32Bank::dca(2) },
        { "DCA8", &x32, X32Bank::dca(8) },
        { "DCA9", &x32, X32Bank::ch1_32() },
        { "DCA8", &xr18, X32Bank::ch1_32() },
        { "DCA0", &x32, X32Bank::ch1_32() },
        { "DCA 2", &x32, X32Bank::ch1_32() },
        { "dca2", &x32, X32Bank::ch1_32() },
        { "all", &x32, X32Bank::ch1_32() },
        { "", &x32, X32Bank::ch1_32() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " on " + c.profile->model.toStdString());
        EXPECT_EQ(X32Bank::saved(QString::fromUtf8(c.file), *c.profile), c.bank);
    }
    // Every bank's own slug names it again.
    for (const X32Bank& bank : { X32Bank::user(1), X32Bank::user(2), X32Bank::dca(1), X32Bank::dca(8) })
        EXPECT_EQ(X32Bank::saved(bank.file(), x32), bank);
}

} // namespace
