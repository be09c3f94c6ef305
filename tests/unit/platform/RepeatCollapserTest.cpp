/*
 * Runs lists of lines through a RepeatCollapser and compares what reaches its callback, where a
 * run of equal lines becomes its first line and a count of the rest.
 */
#include "platform/desktop/RepeatCollapser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> collapse(const std::vector<std::string>& lines) {
    // Outlives log, whose destructor still appends the count of a run that reaches the end of the
    // input.
    std::vector<std::string> out;
    {
        RepeatCollapser log([&out](const std::string& l) { out.push_back(l); });
        for (const std::string& l : lines) log.line(l);
    }
    return out;
}

TEST(RepeatCollapserTest, RunsOfOneLineBecomeTheLineAndACount) {
    // 600 equal lines give the line once and a count of 599.
    const std::vector<std::string> anim(600, "SetPlayerAnimation:Walk");
    std::vector<std::string> in{"settings: opened"};
    in.insert(in.end(), anim.begin(), anim.end());
    in.push_back("OnApplicationPause:True");
    EXPECT_EQ(collapse(in), (std::vector<std::string>{"settings: opened", "SetPlayerAnimation:Walk",
                                                      "last line repeated 599 times", "OnApplicationPause:True"}));
}

TEST(RepeatCollapserTest, DifferentLinesPassUnchangedAndACountIsNeverLost) {
    EXPECT_EQ(collapse({"a", "b", "a", "", ""}), (std::vector<std::string>{"a", "b", "a", "", ""}));
    EXPECT_EQ(collapse({"a", "a", "a"}), (std::vector<std::string>{"a", "last line repeated 2 times"}))
        << "the count of a run at the end is written when the log closes";
    EXPECT_TRUE(collapse({}).empty());
}
}  // namespace
