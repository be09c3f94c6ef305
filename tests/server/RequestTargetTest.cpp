/*
 * Feeds request targets to RequestTarget::parse and checks that each is either split into a
 * decoded path and query or refused as a whole. One parameterised test body serves a table of
 * cases, each of which becomes a test with its own name.
 */
#include <gtest/gtest.h>

#include "RequestTarget.h"

namespace {
// path and query are compared only when ok is true; refused cases leave them empty.
struct TargetCase {
    const char* name;
    std::string target;
    bool ok;
    std::string path;
    std::map<std::string, std::string> query;
};

class RequestTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(RequestTargetTest, ParsesOrRefuses) {
    const TargetCase& c = GetParam();
    auto r = RequestTarget::parse(c.target);
    // This must be an ASSERT: the lines below dereference r, which is empty after a refusal.
    ASSERT_EQ(r.has_value(), c.ok);
    if (!c.ok) return;
    EXPECT_EQ(r->path, c.path);
    EXPECT_EQ(r->query, c.query);
}

const std::string kCommon = "?appid=hamster&osname=android&version=2.1";

// A plus turns into a space in the query but stays a plus in the path. A key without an equals
// sign gets an empty value, and empty parts between ampersands are skipped. TooLong exceeds the
// limit by the four characters in front of its filler.
INSTANTIATE_TEST_SUITE_P(
    Targets, RequestTargetTest,
    testing::Values(
        TargetCase{"Root", "/" + kCommon, true, "/", {{"appid", "hamster"}, {"osname", "android"}, {"version", "2.1"}}},
        TargetCase{"EncodedName", "/dataTransfer_add?name=a+b%26c%e3%81%82&x", true, "/dataTransfer_add",
                   {{"name", "a b&c\xe3\x81\x82"}, {"x", ""}}},
        TargetCase{"FirstOfRepeatedKeysWins", "/?a=1&a=2&&b=", true, "/", {{"a", "1"}, {"b", ""}}},
        TargetCase{"PlusStaysInPath", "/a+b", true, "/a+b", {}},
        TargetCase{"EncodedPath", "/policy%2e", true, "/policy.", {}},
        TargetCase{"SqlMetacharacters", "/?id=%27%3B%20DROP%20TABLE%20notices%3B--", true, "/",
                   {{"id", "'; DROP TABLE notices;--"}}},
        TargetCase{"NoSlash", "policy", false, "", {}},
        TargetCase{"Empty", "", false, "", {}},
        TargetCase{"TruncatedEscape", "/?a=%4", false, "", {}},
        TargetCase{"BadEscape", "/?a=%zz", false, "", {}},
        TargetCase{"ControlByteInPath", "/a%0ab", false, "", {}},
        TargetCase{"TooLong", "/?a=" + std::string(RequestTarget::kMaxTarget, 'x'), false, "", {}},
        TargetCase{"TooManyKeys", [] {
                       std::string t = "/?";
                       // The forty keys, k0 to k39, all differ, so it is their number that is
                       // refused and not a repetition.
                       for (int i = 0; i < 40; ++i) t += "k" + std::to_string(i) + "=1&";
                       return t;
                   }(),
                   false, "", {}}),
    [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });
}  // namespace
