/*
 * Checks the encoding of text for a URL: a space becomes a plus, letters and -_.~*() stay, and the
 * other bytes tried become lower-case hex, so one Japanese character gives three groups.
 */
#include "online/UrlEncoder.h"

#include <gtest/gtest.h>

namespace {
TEST(UrlEncoderTest, EncodesAsTheTransferServerExpects) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Hamster", "Hamster"},
        {"Mr Fluffy", "Mr+Fluffy"},
        {"a&b", "a%26b"},
        {"ハム", "%e3%83%8f%e3%83%a0"},
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"-_.~*()", "-_.~*()"},
        {std::string("\x01\n\x7f", 3), "%01%0a%7f"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlEncoder::encode(c.in), c.out) << c.in;
}
}  // namespace
