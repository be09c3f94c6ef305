/*
 * Looks up functions in shared libraries by name and checks both outcomes: a callable pointer, or
 * a null pointer with an error text that names what was missing.
 */
#include "platform/desktop/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SharedLibraryTest, FunctionsAreFoundInALoadedLibrary) {
    SharedLibrary libc("libc.so.6");
    size_t (*length)(const char*) = nullptr;
    libc.find(length, "strlen");
    ASSERT_TRUE(libc.usable()) << libc.error();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("hamster"), 7u);
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsReportedByName) {
    struct Case {
        const char* soname;
        const char* symbol;
        const char* errorHas;
    };
    for (const Case& c : {Case{"libno-such-library.so.9", "strlen", "could not load libno-such-library.so.9"},
                          Case{"libc.so.6", "no_such_function_anywhere", "libc.so.6 has no no_such_function_anywhere"}}) {
        SharedLibrary library(c.soname);
        // Starts as a real address, so the null check below shows that a failed find() clears the
        // pointer rather than leaving it untouched.
        void (*slot)() = reinterpret_cast<void (*)()>(&std::strlen);
        library.find(slot, c.symbol);
        EXPECT_FALSE(library.usable()) << c.soname;
        EXPECT_EQ(slot, nullptr) << "never left pointing anywhere";
        EXPECT_NE(library.error().find(c.errorHas), std::string::npos) << library.error();
    }
}
