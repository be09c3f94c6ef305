/*
 * Tests how files of a web folder are served under /play/: types, compression, tags, caching,
 * redirects and the refusal of whatever lies outside the folder. Most tests use a fixture that
 * starts the real server on a folder and store named after the running test. Others call
 * StaticFiles directly, where its memory budget or its header parsing is the subject. Bodies are
 * compared with the files on disk, after unpacking where the reply was compressed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Gzip.h"
#include "HttpTestClient.h"
#include "ServerProcess.h"
#include "StaticFiles.h"
#include "StoreFixture.h"
#include "WebFolder.h"

namespace {
namespace http = boost::beast::http;
// get() sends this unless told otherwise, so a test that compares a text body must either unpack
// it or pass other headers.
const HttpTestClient::Headers kGzip = {{"Accept-Encoding", "gzip, deflate, br"}};

// The real server process on loopback, serving a fresh web folder.
class StaticFilesTest : public testing::Test {
protected:
    // Members are set up in the order of their declaration: the folder has to exist before the
    // server is pointed at it, and the server must have reported its port before the client
    // connects.
    StaticFilesTest()
        : folder(testing::UnitTest::GetInstance()->current_test_info()->name()),
          server(freshStore("sqlite", std::string("web-") + testing::UnitTest::GetInstance()->current_test_info()->name()),
                 {"--web-root", folder.root.string()}),
          client("127.0.0.1", server.port) {}
    HttpTestClient::Result get(const std::string& target, const HttpTestClient::Headers& headers = kGzip,
                               http::verb verb = http::verb::get) {
        auto r = client.send(verb, target, headers);
        EXPECT_TRUE(r) << target;
        // After a lost connection the caller gets an empty result with status 0, so its checks
        // fail with a message instead of dereferencing nothing.
        return r ? *r : HttpTestClient::Result{};
    }
    WebFolder folder;
    ServerProcess server;
    HttpTestClient client;
};

struct TypeCase {
    const char* file;
    const char* type;
    bool gzipped;
};

TEST_F(StaticFilesTest, EachKindOfFileGoesWithItsTypeAndTextsAndWasmAreGzipped) {
    for (const TypeCase& c : {TypeCase{"index.html", "text/html; charset=utf-8", true},
                              TypeCase{"app.js", "text/javascript; charset=utf-8", true},
                              TypeCase{"style.css", "text/css; charset=utf-8", true},
                              TypeCase{"game.wasm", "application/wasm", true},
                              TypeCase{"pic.svg", "image/svg+xml", true},
                              TypeCase{"data.json", "application/json", true},
                              TypeCase{"app.webmanifest", "application/manifest+json", true},
                              TypeCase{"beep.wav", "audio/wav", true},
                              TypeCase{"pic.png", "image/png", false},
                              TypeCase{"icon.ico", "image/x-icon", false}}) {
        SCOPED_TRACE(c.file);
        auto r = get(std::string("/play/") + c.file);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("content-type"), c.type);
        EXPECT_EQ(r.header("cache-control"), "no-cache");
        EXPECT_EQ(r.header("x-content-type-options"), "nosniff");
        // header() gives empty text for a missing header, so the empty values here and below stand
        // for no such header.
        EXPECT_EQ(r.header("content-encoding"), c.gzipped ? "gzip" : "");
        // A picture is the same for every client; a text differs with what the client accepts.
        EXPECT_EQ(r.header("vary"), c.gzipped ? "Accept-Encoding" : "");
        const std::string original = folder.read(c.file);
        // Unpacking is capped at 1 MiB. If it fails, the \"?\" makes the comparison fail instead
        // of the test reading an empty optional.
        EXPECT_EQ(c.gzipped ? Gzip::decompress(r.body, 1 << 20).value_or("?") : r.body, original);
        if (c.gzipped) EXPECT_LT(r.body.size(), original.size());
    }
    // A client that takes no gzip gets the bytes as they are, under another tag.
    auto plain = get("/play/app.js", {{"Accept-Encoding", "gzip;q=0, identity"}});
    auto packed = get("/play/app.js");
    EXPECT_EQ(plain.header("content-encoding"), "");
    EXPECT_EQ(plain.body, folder.read("app.js"));
    // The two forms have different bytes, so they need different tags; with a shared one a cache
    // could answer for the wrong form.
    EXPECT_NE(plain.header("etag"), packed.header("etag"));
}

TEST_F(StaticFilesTest, NothingOutsideTheFolderNorAnythingButItsRegularFilesIsServed) {
    struct Case {
        std::string target;
        int status;
    };
    // The parent folder is tried plain, percent-encoded in both cases and from within a subfolder,
    // because the check has to hold for the decoded path. The client sends these targets as
    // written and does not resolve the dots first. A 400 marks a target that cannot be parsed, a
    // 403 the file that is too big to serve, and /playground shows that the prefix must end at a
    // slash.
    for (const Case& c : {Case{"/play/", 200}, Case{"/play/sub2/", 200}, Case{"/play/link-in", 200},
                          Case{"/play/../secret.txt", 404}, Case{"/play/%2e%2e/secret.txt", 404},
                          Case{"/play/%2E%2E%2Fsecret.txt", 404}, Case{"/play/sub/%2e%2e/%2e%2e/secret.txt", 404},
                          Case{"/play/./app.js", 404}, Case{"/play//etc/passwd", 404},
                          Case{"/play/" + folder.base.string() + "/secret.txt", 404}, Case{"/play/link-out", 404},
                          Case{"/play/.hidden", 404}, Case{"/play/sub/", 404}, Case{"/play/pipe", 404},
                          Case{"/play/missing.js", 404}, Case{"/play/app.js%00.png", 400},
                          Case{"/play/huge.bin", 403}, Case{"/playground", 404}}) {
        auto r = get(c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(r.body.find("outside the folder"), std::string::npos) << c.target;
    }
}

// The slash matters to the browser: relative links in a page at /play would resolve against the
// root, and at /play/ against the folder. The query has to survive the redirect, as with lang=ja
// here.
TEST_F(StaticFilesTest, TheBareAddressAndFoldersAreRedirectedToTheirSlashKeepingTheQuery) {
    struct Case {
        const char* target;
        const char* location;
    };
    for (const Case& c : {Case{"/play", "/play/"}, Case{"/play?lang=ja", "/play/?lang=ja"}, Case{"/play/sub2", "/play/sub2/"}}) {
        auto r = get(c.target);
        EXPECT_EQ(r.status, 301) << c.target;
        EXPECT_EQ(r.location, c.location);
    }
    auto index = get("/play/");
    EXPECT_EQ(Gzip::decompress(index.body, 1 << 20).value_or("?"), folder.read("index.html"));
}

TEST_F(StaticFilesTest, ARevalidationWithTheTagIsANotModifiedUntilTheFileChanges) {
    // Both forms of the file are tried, compressed and plain, because each has a tag of its own
    // that must be recognised.
    for (const HttpTestClient::Headers& accept : {kGzip, HttpTestClient::Headers{}}) {
        auto first = get("/play/app.js", accept);
        const std::string tag = first.header("etag");
        ASSERT_FALSE(tag.empty());
        // The tag is sent as it is, marked weak, as second in a list and as the star that matches
        // whatever is there; each must lead to a 304.
        for (const std::string& sent : {tag, "W/" + tag, "\"other\", " + tag, std::string("*")}) {
            HttpTestClient::Headers h = accept;
            h.emplace_back("If-None-Match", sent);
            auto again = get("/play/app.js", h);
            EXPECT_EQ(again.status, 304) << sent;
            EXPECT_EQ(again.body, "");
            EXPECT_EQ(again.header("etag"), tag);
            // has() is needed here because header() cannot tell a missing header from an empty
            // one.
            EXPECT_FALSE(again.has("content-length"));
        }
        HttpTestClient::Headers stale = accept;
        // A tag that belongs to no current form of the file must bring the whole file again.
        stale.emplace_back("If-None-Match", "\"1-1\"");
        EXPECT_EQ(get("/play/app.js", stale).status, 200);
    }
    auto before = get("/play/app.js", {});
    // Puts some time between the two writes so that the modification time of the file can differ
    // as well as its content.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WebFolder::write(folder.root / "app.js", "changed();\n");
    HttpTestClient::Headers h = {{"If-None-Match", before.header("etag")}};
    auto after = get("/play/app.js", h);
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, "changed();\n");
    EXPECT_NE(after.header("etag"), before.header("etag"));
}

TEST_F(StaticFilesTest, OnlyAnAddressNamingTheFilesOwnVersionIsKeptWithoutAskingAgain) {
    // The version is the start of the SHA-256 of the file's bytes (sha256sum of "versioned();\n").
    const std::string version = "bbe7a26239a16737";
    // The age is 365 days in seconds. With \"immutable\" a browser does not ask again in that
    // time, so this may go only to an address whose content is fixed.
    const std::string kept = "public, max-age=31536000, immutable";
    WebFolder::write(folder.root / "v.js", "versioned();\n");
    struct Case {
        std::string target;
        std::string cacheControl;
    };
    // The version must match exactly: a wrong one, an empty one or the same digits in upper case
    // still gets the file, but with the order to check again. Its place among other query keys
    // does not matter.
    for (const Case& c : {Case{"/play/v.js?v=" + version, kept}, Case{"/play/v.js?lang=ja&v=" + version, kept},
                          Case{"/play/v.js", "no-cache"}, Case{"/play/v.js?v=0000000000000000", "no-cache"},
                          Case{"/play/v.js?v=BBE7A26239A16737", "no-cache"}, Case{"/play/v.js?v=", "no-cache"}}) {
        auto r = get(c.target);
        EXPECT_EQ(r.status, 200) << c.target;
        EXPECT_EQ(r.header("cache-control"), c.cacheControl) << c.target;
        // Unpacking yields nothing when the body came uncompressed, and then the body itself is
        // compared, so both forms are accepted.
        EXPECT_EQ(Gzip::decompress(r.body, 1 << 20).value_or(r.body), "versioned();\n") << c.target;
    }
    // A revalidation of a kept address says so again.
    auto first = get("/play/v.js?v=" + version);
    HttpTestClient::Headers h = kGzip;
    h.emplace_back("If-None-Match", first.header("etag"));
    auto again = get("/play/v.js?v=" + version, h);
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.header("cache-control"), kept);
    // Once the file changes, its old version is an address to check again, and the new one is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WebFolder::write(folder.root / "v.js", "versioned(2);\n");
    // If the old address were still marked as kept, caches would hold the new bytes for a year
    // under a version that does not describe them.
    EXPECT_EQ(get("/play/v.js?v=" + version).header("cache-control"), "no-cache");
    EXPECT_EQ(get("/play/v.js?v=ad51c4efab86640f").header("cache-control"), kept);
}

TEST_F(StaticFilesTest, HeadGivesTheHeadersOfGetWithoutTheBody) {
    auto got = get("/play/game.wasm");
    auto head = get("/play/game.wasm", kGzip, http::verb::head);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    // The length is that of the compressed body, since both requests send the same
    // Accept-Encoding.
    EXPECT_EQ(head.header("content-length"), std::to_string(got.body.size()));
    for (const char* name : {"content-type", "etag", "content-encoding", "vary", "cache-control"})
        EXPECT_EQ(head.header(name), got.header(name)) << name;
    // The connection stays in step: the next reply is read whole.
    EXPECT_EQ(get("/play/pic.png").body, folder.read("pic.png"));
}

// The /play/ address exists only when the server is started with --web-root; the other routes do
// not depend on it.
TEST(StaticFilesServer, WithoutAWebRootThePlayAddressIsNotFound) {
    ServerProcess server(freshStore("sqlite", "no-web-root"));
    HttpTestClient client("127.0.0.1", server.port);
    EXPECT_EQ(client.get("/play/")->status, 404);
    EXPECT_EQ(client.get("/")->status, 200);
}

// Calls serve() without a server, so that keptBytes() can be read after each reply. The budget may
// decide what stays in memory but not what is sent: a file that is not kept must still come back
// whole.
TEST(StaticFilesMemory, TheKeptBodiesStayWithinTheBudgetAndEveryFileIsStillServedWhole) {
    WebFolder folder("budget");
    StaticFilesConfig config{folder.root.string()};
    config.cacheBytes = 10000;
    StaticFiles files(config);
    // The first round asks for plain bodies and the second for gzip, so both forms of the files
    // compete for the same 10000 bytes.
    for (int round = 0; round < 2; ++round) {
        for (const char* name : {"app.js", "pic.png", "game.wasm", "beep.wav", "index.html", "huge.bin"}) {
            Request request;
            request.path = std::string("/play/") + name;
            request.acceptEncoding = round ? "gzip" : "";
            Reply reply = files.serve(request);
            if (std::string(name) == "huge.bin") {
                EXPECT_EQ(reply.status, 403);
                continue;
            }
            EXPECT_EQ(reply.status, 200) << name;
            // Even in the gzip round a picture comes uncompressed, so the reply's own encoding
            // decides whether to unpack.
            EXPECT_EQ(round && reply.contentEncoding == "gzip" ? *Gzip::decompress(reply.bytes(), 1 << 20) : reply.bytes(),
                      folder.read(name)) << name;
            EXPECT_LE(files.keptBytes(), config.cacheBytes);
        }
    }
    // Without this a cache that kept nothing at all would pass.
    EXPECT_GT(files.keptBytes(), 0u);
}

// Shared by the two tests below: value is the header as sent, and expected says whether gzip is
// allowed or the tag matches.
struct HeaderCase {
    const char* value;
    bool expected;
};

// An entry for gzip itself outranks the star, so \"*, gzip;q=0\" means no. Names are compared
// without regard to case, x-gzip counts as gzip, and an empty header allows nothing.
TEST(StaticFilesHeaders, AcceptEncodingAllowsGzipUnlessItsQualityIsZero) {
    for (const HeaderCase& c : {HeaderCase{"gzip", true}, HeaderCase{"gzip, deflate, br, zstd", true},
                                HeaderCase{"GZIP;q=0.5", true}, HeaderCase{"br;q=1.0, gzip;q=0.8", true},
                                HeaderCase{"*", true}, HeaderCase{"", false}, HeaderCase{"identity", false},
                                HeaderCase{"deflate, br", false}, HeaderCase{"gzip;q=0", false},
                                HeaderCase{"gzip;q=0.000", false}, HeaderCase{"*, gzip;q=0", false},
                                HeaderCase{"*;q=0", false}, HeaderCase{"x-gzip", true}})
        EXPECT_EQ(StaticFiles::acceptsGzip(c.value), c.expected) << c.value;
}

// Weak comparison ignores the W/ in front, so W/\"a-1\" equals \"a-1\". The quotes belong to the
// tag, so a bare a-1 does not match, nor does a longer tag that merely starts the same, such as
// \"a-1-gz\".
TEST(StaticFilesHeaders, IfNoneMatchComparesTagsWeakly) {
    for (const HeaderCase& c : {HeaderCase{"\"a-1\"", true}, HeaderCase{"W/\"a-1\"", true}, HeaderCase{"*", true},
                                HeaderCase{"\"x\", \"a-1\"", true}, HeaderCase{"\"a-1-gz\"", false},
                                HeaderCase{"", false}, HeaderCase{"a-1", false}, HeaderCase{"\"a-2\"", false}})
        EXPECT_EQ(StaticFiles::tagMatches(c.value, "\"a-1\""), c.expected) << c.value;
}
}  // namespace
