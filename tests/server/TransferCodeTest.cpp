/*
 * Checks generated transfer codes for shape and repeats, and typed ones for how they are
 * normalised before hashing.
 */
#include <gtest/gtest.h>

#include <set>

#include "TransferCode.h"

TEST(TransferCodeTest, CodesAreGroupedReadableAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        auto code = TransferCode::generate();
        ASSERT_TRUE(code);
        ASSERT_EQ(code->size(), 11u);
        EXPECT_EQ((*code)[5], '-');
        EXPECT_EQ(code->find_first_of("ILOU"), std::string::npos) << *code;
        // Normalising drops the hyphen and display puts it back, so the round trip must give the
        // same text.
        EXPECT_EQ(TransferCode::display(*TransferCode::normalise(*code)), *code);
        seen.insert(*code);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(TransferCodeTest, TypedCodesAreMatchedWithoutCaseSpacesHyphensOrLookAlikes) {
    for (const char* typed : {"1VQ15-8WQN5", "1vq158wqn5", " 1VQ15 8WQN5 ", "1-V-Q-1-5-8-W-Q-N-5", "IVQ15-8WQN5",
                              "lvq15-8wqn5"})
        EXPECT_EQ(TransferCode::normalise(typed), "1VQ158WQN5") << typed;
    // In turn: empty, too short, too long, a U, an underscore, which is not skipped as a hyphen
    // is, and plain junk.
    for (const char* wrong : {"", "1VQ15", "1VQ15-8WQN5X", "1VQ15-8WQU5", "1VQ15_8WQN5", "'; DROP--"})
        EXPECT_FALSE(TransferCode::normalise(wrong)) << wrong;
    EXPECT_EQ(TransferCode::hash("1VQ158WQN5").size(), 64u);
    EXPECT_NE(TransferCode::hash("1VQ158WQN5"), TransferCode::hash("1VQ158WQN6"));
}
