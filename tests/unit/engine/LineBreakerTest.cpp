/*
 * Runs LineBreaker::breakLines on a table of texts and widths and compares the whole list of
 * lines, so a missing empty line or a space left at a line's end fails as surely as a wrong break.
 */
#include <gtest/gtest.h>

#include "engine/ui/LineBreaker.h"

namespace {
// Every code point is 10 pixels wide, so widths are easy to reason about.
int measure(const std::string& s) {
    int n = 0;
    // Counts every byte but UTF-8 continuation bytes (10xxxxxx), so the six bytes of 満腹 are two
    // code points and measure 20.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n * 10;
}

struct BreakCase {
    const char* name;
    const char* text;
    // A limit in the pixels of measure(): 120 takes the twelve code points of "Hamster once"
    // exactly. A line may still exceed it, as the eight of "大きくなります。" do at 70.
    int width;
    std::vector<std::string> lines;
};

class LineBreakerTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakerTest, BreaksWhereAReaderExpects) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(LineBreaker::breakLines(c.text, c.width, measure), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakerTest,
    ::testing::Values(
        BreakCase{"LatinAtSpaces", "Feed your Hamster once", 120, {"Feed your", "Hamster once"}},
        BreakCase{"LineFeedsAlwaysBreak", "Completed!\nClean once a week.", 500, {"Completed!", "Clean once a week."}},
        BreakCase{"EmptyLinesKept", "a\n\nb", 100, {"a", "", "b"}},
        BreakCase{"JapaneseBetweenCharacters", "満腹になるまで餌をあげましょう", 60, {"満腹になるま", "で餌をあげま", "しょう"}},
        // Closing punctuation and small kana stay on the line before them.
        BreakCase{"NoLineStartsWithAFullStop", "大きくなります。", 70, {"大きくなります。"}},
        BreakCase{"MixedKeepsLatinWordsWhole", "ハムスターはHamster", 80, {"ハムスターは", "Hamster"}},
        BreakCase{"PathsBreakAfterSlashesAndHyphens", "kept at:\n/home/me/settings.sqlite3.damaged-20261223T051439", 260,
                  {"kept at:", "/home/me/", "settings.sqlite3.damaged-", "20261223T051439"}},
        BreakCase{"AWordLongerThanTheLineStandsAlone", "Supercalifragilistic is long", 100,
                  {"Supercalifragilistic", "is long"}}),
    [](const auto& info) { return info.param.name; });
}  // namespace
