/*
 * Checks how an account's preset document turns into JSON and back. Documents built in memory are
 * encoded and decoded again, while hand-written JSON goes through decode alone, where a refusal
 * comes back as an empty optional. The weight lies on the owner id and the revision, which use the
 * full 64-bit range although JSON numbers are often read as doubles, exact only up to 2^53.
 */
#include "presets/AccountPresetDocument.h"
#include "presets/AccountPresetStore.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// Far above 2^53, so a detour through double could not bring the same number back.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

DorPreset preset(const QString& id)
{
    DorPreset p;
    p.id = id;
    p.name = QStringLiteral("보컬");
    p.category = QStringLiteral("vocal");
    p.summary = QStringLiteral("요약");
    p.sections = {QStringLiteral("eq")};
    p.values = {{QStringLiteral("/eq/1/g"), DorPresetValue::number(-3.25)}};
    return p;
}

DorPresetPack accountPack(std::vector<DorPreset> presets)
{
    DorPresetPack pack = AccountPresetStore::newAccountPack();
    pack.presets = std::move(presets);
    return pack;
}

QJsonObject packJson(const DorPresetPack& pack)
{
    return AccountPresetDocument::packObject(pack).value();
}

} // namespace

TEST(AccountPresetDocumentTest, SixtyFourBitMembersSurviveWritingAndReading)
{
    const AccountPresetDocument doc(kMax, kMax, accountPack({preset(QStringLiteral("a"))}),
                                    QStringLiteral("2026-12-01T10:00:00Z"));
    const QByteArray bytes = doc.encode().value();
    // Looking at the text pins the plain digit form, which a round trip alone would not show.
    EXPECT_TRUE(bytes.contains("\"ownerId\":9223372036854775807"));
    EXPECT_TRUE(bytes.contains("\"revision\":9223372036854775807"));
    EXPECT_EQ(AccountPresetDocument::decode(bytes), doc);

    const AccountPresetDocument bare(7, 0);
    const QByteArray bareBytes = bare.encode().value();
    // Parts that are not set leave their keys out altogether; they are not written as null.
    EXPECT_FALSE(bareBytes.contains("pack"));
    EXPECT_FALSE(bareBytes.contains("updatedAt"));
}

TEST(AccountPresetDocumentTest, DecodesOnlyIntegralSixtyFourBitIds)
{
    struct Case {
        const char* json;
        std::optional<qint64> owner; // none: the document does not decode
        std::optional<qint64> revision = 0;
    };
    const Case cases[] = {
        {R"({"ownerId":9007199254740993.0,"revision":0})", 9007199254740993LL},
        {R"({"ownerId":9223372036854775807,"revision":-9223372036854775808})", kMax,
         std::numeric_limits<qint64>::min()},
        {R"({"ownerId":9223372036854775808,"revision":0})", std::nullopt},
        {R"({"ownerId":-9223372036854775809,"revision":0})", std::nullopt},
        {R"({"ownerId":1.5,"revision":0})", std::nullopt},
        {R"({"ownerId":"5","revision":0})", std::nullopt},
        {R"({"ownerId":5})", std::nullopt},
        {R"({"ownerId":1e3,"revision":2})", 1000, 2},
        {R"({"ownerId":1e300,"revision":2})", std::nullopt},
        {R"({"revision":2,"extra":{"ownerId":3},"ownerId":1})", 1, 2},
        {R"({"o\u0077nerId":5,"revision":1})", 5, 1},
        {R"({"ownerId":5,"revision":1,"updatedAt":7})", std::nullopt},
        {R"({"ownerId":5,"revision":1,"pack":[]})", std::nullopt},
        {R"({"ownerId":5,"revision":1,"pack":{"format":"dorvel-preset"}})", std::nullopt},
        {R"([{"ownerId":5,"revision":1}])", std::nullopt},
        {R"({"ownerId":5,"revision":1)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto doc = AccountPresetDocument::decode(c.json);
        ASSERT_EQ(doc.has_value(), c.owner.has_value());
        if (doc) {
            EXPECT_EQ(doc->ownerId, *c.owner);
            EXPECT_EQ(doc->revision, *c.revision);
        }
    }
}

TEST(AccountPresetDocumentTest, NullMembersAndNewerPacksDecode)
{
    const auto bare = AccountPresetDocument::decode(R"({"ownerId":2,"revision":7,"pack":null,"updatedAt":null})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, AccountPresetDocument(2, 7));

    // The format name and version are kept as written; validation judges them.
    QJsonObject pack = packJson(accountPack({}));
    // Only these two fields differ from a pack the writer made, so nothing else could cause a
    // refusal.
    pack[QStringLiteral("formatVersion")] = 2;
    pack[QStringLiteral("format")] = QStringLiteral("other");
    const QJsonObject o{{QStringLiteral("ownerId"), 2}, {QStringLiteral("revision"), 1}, {QStringLiteral("pack"), pack}};
    const auto doc = AccountPresetDocument::decode(QJsonDocument(o).toJson());
    ASSERT_TRUE(doc && doc->pack);
    EXPECT_EQ(doc->pack->formatVersion, 2);
    EXPECT_EQ(doc->pack->format, QStringLiteral("other"));
}
