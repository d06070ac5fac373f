// The channel icon catalogue and the stored form of the channel page.
#include "l10n/L10n.h"
#include "look/ChannelIcons.h"
#include "model/ChannelPresentationText.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Pins the icon table down by id, symbol, category and translated name, and the exact words
// ChannelPresentationText::parse accepts. Ids start at 1 without gaps, so position i in the list
// holds id i + 1 and an id from 1 to 74 finds its entry. The table test switches the shared
// language to English for its last checks and has to put Korean back before it ends.
TEST(ChannelIcons, CatalogueOfSeventyFour)
{
    const auto& all = ChannelIcons::entries();
    ASSERT_EQ(all.size(), 74u);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].id, int(i) + 1);
    const auto power = ChannelIcons::entry(74);
    // Stops here when the id finds nothing, since power is dereferenced below and again after the
    // language switch.
    ASSERT_TRUE(power);
    EXPECT_EQ(power->name, QStringLiteral("전원"));
    EXPECT_EQ(power->symbol, QStringLiteral("power"));
    EXPECT_FALSE(ChannelIcons::entry(75));
    EXPECT_FALSE(ChannelIcons::entry(0));
    EXPECT_FALSE(ChannelIcons::entry(-1));

    // The drum pictures.
    QSet<int> drums;
    for (const auto& e : all) {
        if (e.symbol.startsWith(QLatin1String("dorvel.drum")))
            drums.insert(e.id);
    }
    // Comparing whole sets fails both on a missing drum picture and on an extra one.
    EXPECT_EQ(drums, (QSet<int> { 5, 6, 7, 11, 13, 14 }));

    // Every entry has one of the six categories; the filter adds "all" first.
    const QStringList& categories = ChannelIcons::categories();
    ASSERT_EQ(categories.size(), 7);
    EXPECT_EQ(categories.first(), QStringLiteral("전체"));
    // mid(1) leaves out the leading "전체", so an entry filed under the filter word itself would
    // fail.
    for (const auto& e : all)
        EXPECT_TRUE(categories.mid(1).contains(e.category)) << e.id;

    // Titles and categories have English names.
    L10n::setLanguage(AppLanguage::english);
    EXPECT_EQ(L10n::display(power->name), QStringLiteral("Power"));
    EXPECT_EQ(L10n::display(ChannelIcons::entry(4)->name), QStringLiteral("Kick drum"));
    EXPECT_EQ(L10n::display(QStringLiteral("드럼·타악기")), QStringLiteral("Drums & percussion"));
    L10n::setLanguage(AppLanguage::korean);
}

TEST(ChannelPresentationText, ExactTextsOnly)
{
    EXPECT_EQ(ChannelPresentationText::parse(QStringLiteral("automatic")), ChannelPresentation::automatic);
    EXPECT_EQ(ChannelPresentationText::parse(QStringLiteral("summary")), ChannelPresentation::summary);
    EXPECT_EQ(ChannelPresentationText::parse(QStringLiteral("detail")), ChannelPresentation::detail);
    // Matching is case-sensitive, and an empty text gives no value instead of a default page.
    EXPECT_FALSE(ChannelPresentationText::parse(QStringLiteral("Detail")));
    EXPECT_FALSE(ChannelPresentationText::parse(QString()));
}

} // namespace
