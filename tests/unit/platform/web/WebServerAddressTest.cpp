/*
 * Runs a table of override addresses through WebServerAddress::choose with one fixed page origin.
 * A row passes when the chosen address matches and a reason was written exactly for the refused
 * overrides.
 */
#include "platform/web/WebServerAddress.h"

#include <gtest/gtest.h>

TEST(WebServerAddress, ThePagesOwnOriginUnlessALoopbackServerIsNamed) {
    struct Case {
        std::optional<std::string> override;
        std::string expected;
        bool refused;
    };
    const std::string page = "http://192.168.1.20:8080";
    const Case cases[] = {
        {std::nullopt, "http://192.168.1.20:8080/", false},
        {std::string(), "http://192.168.1.20:8080/", false},
        {std::string("http://127.0.0.1:9000"), "http://127.0.0.1:9000/", false},
        {std::string("http://127.8.0.1:9000/"), "http://127.8.0.1:9000/", false},
        {std::string("https://localhost/api/"), "https://localhost/api/", false},
        {std::string("http://[::1]:9000"), "http://[::1]:9000/", false},
        // Anything that is not plainly this device's loopback keeps the page's own server.
        {std::string("http://example.net:9000/"), "http://192.168.1.20:8080/", true},
        {std::string("http://127.0.0.1.example.net/"), "http://192.168.1.20:8080/", true},
        {std::string("http://127.0.0.1@example.net/"), "http://192.168.1.20:8080/", true},
        {std::string("http://localhost.example.net/"), "http://192.168.1.20:8080/", true},
        {std::string("ftp://127.0.0.1/"), "http://192.168.1.20:8080/", true},
        {std::string("http://127.0.0.1\\@example.net/"), "http://192.168.1.20:8080/", true},
        {std::string("http://127.1/"), "http://192.168.1.20:8080/", true},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so a reason from an earlier refusal cannot count for this one.
        std::string why;
        EXPECT_EQ(WebServerAddress::choose(page, c.override, &why), c.expected) << c.override.value_or("(none)");
        EXPECT_EQ(!why.empty(), c.refused) << c.override.value_or("(none)");
    }
}
