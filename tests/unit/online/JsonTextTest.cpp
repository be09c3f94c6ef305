/*
 * Checks how server replies become data: a quick look at the outer brackets, then readers that
 * take fields by name and refuse the whole reply when its shape or a field's type is wrong.
 * Passing the quick look therefore does not mean a reply can be read.
 */
#include "online/JsonText.h"

#include <gtest/gtest.h>

#include "online/DataTransferGetResult.h"
#include "online/serverNoticeData.h"

namespace {
TEST(JsonTextTest, TheJsonTestLooksOnlyAtTheTrimmedEnds) {
    struct Case {
        const char* text;
        bool json;
    } cases[] = {{"[]", true},         {" \n{}\t", true}, {"[{]", true},   {"{]", false}, {"", false},
                 {"<html>", false},    {"[", false},      {"null", false}, {"{", false},  {" [1,2] x", false}};
    // "[{]" passes because only its first and last characters are looked at, while a lone "[" has
    // no closing partner.
    for (const Case& c : cases) EXPECT_EQ(JsonText::isJson(c.text), c.json) << c.text;
}

TEST(JsonTextTest, NoticesAreReadByNameAndAnythingButAListOfObjectsIsRefused) {
    auto list = serverNoticeData::readList(
        R"([{"id":"1","text":"a","link_url":"http://x/","image_url":"","extra":3},{"text":"no id"},{"id":null}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].id, "1");
    EXPECT_EQ((*list)[0].link_url, "http://x/");
    // A field that is missing and one that is null both read as unset, and neither refuses the
    // list.
    EXPECT_FALSE((*list)[1].id);
    EXPECT_EQ((*list)[1].text, "no id");
    EXPECT_FALSE((*list)[2].id);
    for (const char* bad : {"{}", "[{]", "[1]", R"([{"id":7}])", "[[]]"}) EXPECT_FALSE(serverNoticeData::readList(bad)) << bad;
    EXPECT_TRUE(serverNoticeData::readList("[]"));
}

TEST(JsonTextTest, ARestoreReplyIsOneObjectOfTexts) {
    auto r = DataTransferGetResult::read(R"({"date_text":"-8584975396854775808","name":"ハム & co"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->date_text, "-8584975396854775808");
    EXPECT_EQ(r->name, "ハム & co");
    for (const char* bad : {"[]", R"({"name":1})", R"({"date_text":[]})", "{"}) EXPECT_FALSE(DataTransferGetResult::read(bad)) << bad;
}
}  // namespace
