// The account row's words for what the tools report, in the screen's
// language: a sign-in by key is the panel's "API key" however the tool
// spells it, and a plan is shown as the tool names it.
#include "assistant/panel/AIAccountRow.h"
#include "l10n/L10n.h"

#include <gtest/gtest.h>

namespace {

TEST(AIAccountRowText, ASignInByKeyReadsInTheScreensLanguage)
{
    struct Case {
        const char* plan;
        const char* korean;
        const char* english;
    };
    const Case cases[] = {
        { "apiKey", "pa@hall.kr · API 키", "pa@hall.kr · API key" },  // Codex
        { "API_KEY", "pa@hall.kr · API 키", "pa@hall.kr · API key" }, // Claude Code's auth method
        { "api_key", "pa@hall.kr · API 키", "pa@hall.kr · API key" },
        { "max", "pa@hall.kr · MAX", "pa@hall.kr · MAX" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        const AIAccount account { AIAccount::State::signedIn, QStringLiteral("pa@hall.kr"), QString::fromLatin1(c.plan), {}, {} };
        L10n::setLanguage(AppLanguage::korean);
        EXPECT_EQ(AIAccountRow::accountText(account), QString::fromUtf8(c.korean));
        L10n::setLanguage(AppLanguage::english);
        EXPECT_EQ(AIAccountRow::accountText(account), QString::fromUtf8(c.english));
    }
    L10n::setLanguage(AppLanguage::korean);
}

} // namespace
