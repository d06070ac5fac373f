/*
 * Checks, pair by pair, that KeyText::native rewrites Mac key signs within a text as Linux key
 * names and leaves other words alone.
 */
#include "look/KeyText.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyText, MacChordsReadAsLinuxKeys)
{
    struct Case {
        const char* mac;
        const char* linux;
    };
    // ⌃⌘F becomes F11 as a whole, not sign by sign, and a small z after ⌘ comes out as Z.
    const Case cases[] = {
        { "⌘1", "Ctrl+1" },
        { "⌘0", "Ctrl+0" },
        { "⌘⇧,", "Ctrl+Shift+," },
        { "⌘⇧I", "Ctrl+Shift+I" },
        { "⌘⇧U", "Ctrl+Shift+U" },
        { "⌘,", "Ctrl+," },
        { "⌘/", "Ctrl+/" },
        { "⌘z", "Ctrl+Z" },
        { "⌃⌘F", "F11" },
        { "⌥ + 끌기 · 휠", "Alt + 끌기 · 휠" },
        { "되돌립니다 (⌘Z)", "되돌립니다 (Ctrl+Z)" },
        { "⏎ 넣기 · Esc 취소", "Enter 넣기 · Esc 취소" },
        { "Esc", "Esc" },
        { "Tap", "Tap" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyText::native(QString::fromUtf8(c.mac)), QString::fromUtf8(c.linux)) << c.mac;
}

} // namespace
