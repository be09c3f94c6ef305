/*
 * Drives a DialogQueue directly, with no overlay, and records what its callbacks and its onOpened
 * and onAnswered hooks receive. A parameterised suite covers how an answer is translated for each
 * kind of dialog; the plain tests cover order, ids, reentrancy and labels. Calling answer()
 * without an id takes the oldest open dialog, and with an id that one.
 */
#include "platform/DialogQueue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
using Answer = DialogQueue::Answer;
using Kind = DialogQueue::Kind;

// One row of the answer table: what is passed to answer(), the bool the dialog's callback gets,
// and the answer onAnswered reports, which may differ from the one given.
struct AnswerCase {
    Kind kind;
    Answer given;
    bool callbackGets;
    Answer reported;
};

const char* answerName(Answer a) {
    switch (a) {
        case Answer::Positive: return "Positive";
        case Answer::Negative: return "Negative";
        case Answer::Close: return "Close";
    }
    return "Unknown";
}

class DialogAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DialogAnswerTest, CallbackAndReportedAnswer) {
    const AnswerCase& c = GetParam();
    DialogQueue queue;
    std::vector<Answer> reported;
    queue.onAnswered = [&](int, Answer a) { reported.push_back(a); };
    std::optional<bool> got;
    auto callback = [&](bool value) { got = value; };
    if (c.kind == Kind::Choice) queue.showChoice("Sure?", callback);
    else queue.showMessage("Done.", callback);

    ASSERT_TRUE(queue.answer(c.given));
    // Stops the test here if the callback never ran, because the next check dereferences the
    // optional.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.callbackGets);
    EXPECT_EQ(reported, std::vector<Answer>{c.reported});
    EXPECT_TRUE(queue.open().empty());
}

// A choice passes true only for Positive and reports the answer as given. A message passes true
// whatever the answer, and its Negative is reported as Close.
INSTANTIATE_TEST_SUITE_P(Semantics, DialogAnswerTest,
                         ::testing::Values(AnswerCase{Kind::Choice, Answer::Positive, true, Answer::Positive},
                                           AnswerCase{Kind::Choice, Answer::Negative, false, Answer::Negative},
                                           AnswerCase{Kind::Choice, Answer::Close, false, Answer::Close},
                                           AnswerCase{Kind::Message, Answer::Positive, true, Answer::Positive},
                                           AnswerCase{Kind::Message, Answer::Negative, true, Answer::Close},
                                           AnswerCase{Kind::Message, Answer::Close, true, Answer::Close}),
                         [](const auto& info) {
                             // Gives names such as ChoicePositive; the pair of kind and answer is
                             // different in each row, as gtest needs unique names.
                             return std::string(info.param.kind == Kind::Choice ? "Choice" : "Message") +
                                    answerName(info.param.given);
                         });

// Ids count up from 1. Closing 3 by id leaves 1 and 2, which the next two calls answer in that
// order, so the log reads third, first, second; the last call finds nothing open and returns
// false.
TEST(DialogQueueTest, DialogsQueueBehindTheOneShowingAndAnswerOldestFirst) {
    DialogQueue queue;
    std::vector<std::string> answered;
    queue.showMessage("first", [&](bool) { answered.push_back("first"); });
    queue.showChoice(std::string("Title"), "second", [&](bool) { answered.push_back("second"); });
    queue.showMessage("third", [&](bool) { answered.push_back("third"); });

    ASSERT_EQ(queue.open().size(), 3u);
    EXPECT_EQ(queue.oldest()->id, 1);
    EXPECT_EQ(queue.open()[1].id, 2);
    EXPECT_EQ(queue.open()[1].title, std::optional<std::string>("Title"));
    EXPECT_FALSE(queue.open()[0].title.has_value());

    EXPECT_TRUE(queue.answer(3, Answer::Close));   // by id, out of order
    EXPECT_FALSE(queue.answer(3, Answer::Close));  // already closed
    EXPECT_TRUE(queue.answer(Answer::Positive));
    EXPECT_TRUE(queue.answer(Answer::Positive));
    EXPECT_FALSE(queue.answer(Answer::Positive));
    EXPECT_EQ(answered, (std::vector<std::string>{"third", "first", "second"}));
}

// Answering dialog 1 runs a callback that opens dialog 3 while answer() is still on the stack. The
// new dialog has to land behind the waiting one, and "answer 1" has to be logged before "open 3",
// so the report comes ahead of what the callback causes.
TEST(DialogQueueTest, DialogOpenedByACallbackQueuesAfterTheRestAndIsReportedAfterTheAnswer) {
    DialogQueue queue;
    std::vector<std::string> log;
    queue.onOpened = [&](const DialogQueue::Dialog& d) { log.push_back("open " + std::to_string(d.id)); };
    queue.onAnswered = [&](int id, Answer) { log.push_back("answer " + std::to_string(id)); };
    queue.showChoice("again?", [&](bool yes) {
        if (yes) queue.showMessage("follow-up", nullptr);
    });
    queue.showMessage("waiting", nullptr);

    ASSERT_TRUE(queue.answer(Answer::Positive));
    ASSERT_EQ(queue.open().size(), 2u);
    EXPECT_EQ(queue.open()[0].message, "waiting");
    EXPECT_EQ(queue.open()[1].message, "follow-up");
    EXPECT_EQ(queue.open()[1].id, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"open 1", "open 2", "answer 1", "open 3"}));
    EXPECT_TRUE(queue.answer(Answer::Close));   // no callback is fine
}

// Labels are fixed for each dialog when it opens, so a change of language leaves a dialog already
// showing as it was.
TEST(DialogQueueTest, DialogKeepsTheLabelsSetWhenItOpened) {
    DialogQueue queue;
    queue.setLabels("Yes", "No", "Close");
    queue.showChoice("one", nullptr);
    queue.setLabels("はい", "いいえ", "閉じる");
    queue.showChoice("two", nullptr);
    EXPECT_EQ(queue.open()[0].labels, (std::array<std::string, 3>{"Yes", "No", "Close"}));
    EXPECT_EQ(queue.open()[1].labels, (std::array<std::string, 3>{"はい", "いいえ", "閉じる"}));
}
}  // namespace
