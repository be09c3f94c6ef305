#include "platform/desktop/CodePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/SharedLibrary.h"

namespace {

// A number of kB (or a pid) from this process's status file; -1 when the field is missing.
long statusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return -1;
}

// Written at run time, so it lives in a writable segment, which must keep what it holds.
int counter = 0;
// Pointers fixed up by the loader at start, then made read-only: the data kept only in this process.
const char* const kNames[] = {"hamster", "pellet", "wheel"};

}  // namespace

TEST(CodePagesTest, ReleasesFilePagesAndTheProgramRunsOnWithItsData) {
    if (statusField("TracerPid") != 0) GTEST_SKIP() << "under a debugger nothing is released";
    counter = 41;
    std::vector<std::string> words(std::begin(kNames), std::end(kNames));
    const long before = statusField("RssFile");
    const std::size_t released = CodePages::release();
    const long after = statusField("RssFile");
    EXPECT_GT(released, 0u);
    EXPECT_LT(after, before) << "kB of file pages resident, before and after";

    // Code, constants and relocated pointers read back as they were, from this program and libraries.
    ++counter;
    EXPECT_EQ(counter, 42);
    EXPECT_STREQ(kNames[1], "pellet");
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"hamster", "pellet", "wheel"}));
    SharedLibrary libc("libc.so.6");
    size_t (*length)(const char*) = nullptr;
    libc.find(length, "strlen");
    ASSERT_NE(length, nullptr) << libc.error();
    EXPECT_EQ(length(kNames[2]), 5u);
    // A second release finds the same objects and leaves them as usable.
    EXPECT_GT(CodePages::release(), 0u);
    EXPECT_EQ(std::to_string(counter) + kNames[0], "42hamster");
}

TEST(CodePagesTest, AWorkerReleasesThemWhileTheCallerGoesOn) {
    if (statusField("TracerPid") != 0) GTEST_SKIP() << "under a debugger nothing is released";
    const long before = statusField("RssFile");
    std::promise<long> afterwards;
    std::future<long> seen = afterwards.get_future();
    CodePages::releaseInBackground([&afterwards] { afterwards.set_value(statusField("RssFile")); });
    // What is asked to come after runs once the pages are gone.
    ASSERT_EQ(seen.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LT(seen.get(), before) << "kB of file pages resident before, and as the work after the release ran";
}
