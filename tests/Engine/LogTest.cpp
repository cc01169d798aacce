/*
 * Checks the two ways colour tags leave a log text, stripped for plain output or turned into
 * terminal escape codes, and that a LogCapture records messages with their tags intact. Only whole
 * tags are consumed: a stray `<` and the unknown `<colour>` pass through both conversions
 * unchanged.
 */
#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

using Engine::Log;

TEST(Log, ColourTagsStayInTheTextAndBecomeTerminalColours) {
    struct Case {
        const char* in;
        const char* plain;
        const char* ansi;
    } cases[] = {
        {"<color=green>Ads log [x]:</color> hi", "Ads log [x]: hi", "\x1b[32mAds log [x]:\x1b[0m hi"},
        {"<color=yellow>GA log:</color> Start", "GA log: Start", "\x1b[33mGA log:\x1b[0m Start"},
        {"<color=\"red\">err</color>", "err", "\x1b[31merr\x1b[0m"},
        {"a < b and <colour>", "a < b and <colour>", "a < b and <colour>"},
        {"<color=red>unclosed", "unclosed", "\x1b[31munclosed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Log::StripTags(c.in), c.plain) << c.in;
        EXPECT_EQ(Log::ToAnsi(c.in), c.ansi) << c.in;
    }
}

TEST(Log, CaptureSeesEveryLevelWithTheTagsKept) {
    Engine::LogCapture capture;
    // Capturing does not depend on console output, so the lines still arrive while it is off.
    Log::SetConsoleEnabled(false);
    Log::Info("<color=yellow>GA log:</color> a");
    Log::Warning("w");
    Log::Error("e");
    Log::SetConsoleEnabled(true);
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0].text, "<color=yellow>GA log:</color> a");
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "e"), 1);
}
