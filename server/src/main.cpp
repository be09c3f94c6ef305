// notice-server: the game's notice, ad-type and transfer-code server, and its administration.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <iterator>

#include "ContentType.h"
#include "HttpServer.h"
#include "NoticeStore.h"
#include "RequestLog.h"
#include "Router.h"
#include "StoreFactory.h"

namespace {
// A store that cannot be opened ends the process with status 1, so callers need no error path of
// their own.
std::unique_ptr<NoticeStore> openStore(const std::string& store) {
    try {
        return StoreFactory::open(store);
    } catch (const std::exception& e) {
        std::cerr << "notice-server: " << e.what() << '\n';
        std::exit(1);
    }
}

// Splits at the last colon, so the colons inside a bracketed IPv6 address stay with the host:
// "[::1]:8080" gives "::1" and 8080. The host is written before the port is checked, so both
// outputs count only when the result is true.
bool splitHostPort(const std::string& listen, std::string& host, uint16_t& port) {
    auto colon = listen.rfind(':');
    if (colon == std::string::npos) return false;
    host = listen.substr(0, colon);
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    try {
        size_t used = 0;
        int p = std::stoi(listen.substr(colon + 1), &used);
        // stoi stops quietly at the first character that is not a digit, so the count it used must
        // cover everything after the colon: "80x" uses 2 of 3 and is refused. An empty port makes
        // stoi throw, which ends in false as well.
        if (used != listen.size() - colon - 1 || p < 0 || p > 65535) return false;
        port = uint16_t(p);
    } catch (const std::exception&) {
        return false;
    }
    // Refuses ":8080", and also "[]:8080", whose host is empty once the brackets are gone.
    return !host.empty();
}

}  // namespace

// Binds every option to a local variable, parses once, then runs the chosen subcommand. The exit
// status is 2 for arguments or input that are refused, and 1 when the store cannot be opened, the
// address cannot be listened on or a notice to remove is not there.
int main(int argc, char** argv) {
    CLI::App cli{"The hamster game's notice server"};
    cli.require_subcommand(1);
    // One variable backs the --store option of every subcommand, which works because a single
    // top-level command runs per process. It must hold the default before the options are added,
    // since capture_default_str() copies the value at that moment for the help text.
    std::string store = StoreFactory::defaultStore();

    auto* serve = cli.add_subcommand("serve", "Serve notices, the ad-type configuration and transfer codes");
    std::string listen = "127.0.0.1:8080";
    RouterConfig routes;
    HttpServerConfig http;
    int64_t codeDays = 14;
    serve->add_option("--listen", listen, "HOST:PORT to listen on (port 0 picks a free one)")->capture_default_str();
    serve->add_option("--store", store, "sqlite:PATH or a postgresql:// URI")->capture_default_str();
    // Unlike the other numbers here this has no PositiveNumber check, because 0 is a meaningful
    // value.
    serve->add_option("--threads", http.threads, "Threads serving requests (0: one per core)")->capture_default_str();
    serve->add_option("--max-connections", http.maxConnections, "Open connections at most")
        ->check(CLI::PositiveNumber)->capture_default_str();
    serve->add_option("--idle-timeout", http.idleTimeoutSeconds, "Seconds a kept-alive connection may idle")
        ->check(CLI::PositiveNumber)->capture_default_str();
    serve->add_option("--read-timeout", http.readTimeoutSeconds, "Seconds for a whole request to arrive")
        ->check(CLI::PositiveNumber)->capture_default_str();
    serve->add_option("--code-days", codeDays, "Days a transfer code stays valid")
        ->check(CLI::PositiveNumber)->capture_default_str();
    serve->add_option("--max-failures", routes.maxFailures, "Wrong codes per address within the window")
        ->check(CLI::PositiveNumber)->capture_default_str();
    serve->add_option("--failure-window", routes.failureWindowSeconds, "Seconds of the wrong-code window")
        ->check(CLI::PositiveNumber)->capture_default_str();
    std::string webRoot;
    serve->add_option("--web-root", webRoot, "A built web game folder, served under /play/")
        ->check(CLI::ExistingDirectory);
    serve->add_option("--allow-origin", routes.allowedOrigins,
                      "An origin (scheme://host[:port]) whose pages may call the routes; repeatable");
    serve->add_option("--other-apps-url", routes.otherAppsUrl, "Where redirect_otherapps sends the browser")
        ->capture_default_str();

    auto* notice = cli.add_subcommand("notice", "Publish, list and withdraw notices");
    notice->require_subcommand(1);
    auto* noticeAdd = notice->add_subcommand("add", "Publish a notice at the end of the list (or replace one)");
    // Shared by "add" and "remove"; the latter fills and reads only the id.
    Notice n;
    noticeAdd->add_option("--store", store, "sqlite:PATH or a postgresql:// URI")->capture_default_str();
    noticeAdd->add_option("--id", n.id, "The notice's id")->required();
    noticeAdd->add_option("--text", n.text, "The dialog's text")->required();
    noticeAdd->add_option("--link", n.linkUrl, "Address opened on OK");
    noticeAdd->add_option("--image", n.imageUrl, "Image address (carried, not shown)");
    auto* noticeList = notice->add_subcommand("list", "List the notices as JSON");
    noticeList->add_option("--store", store, "sqlite:PATH or a postgresql:// URI")->capture_default_str();
    auto* noticeRemove = notice->add_subcommand("remove", "Withdraw a notice");
    noticeRemove->add_option("--store", store, "sqlite:PATH or a postgresql:// URI")->capture_default_str();
    noticeRemove->add_option("--id", n.id, "The notice's id")->required();

    auto* adtype = cli.add_subcommand("adtype", "The ad-type configuration");
    adtype->require_subcommand(1);
    auto* adtypeSet = adtype->add_subcommand("set", "Set it from a JSON object of texts");
    std::string adtypeJson;
    adtypeSet->add_option("--store", store, "sqlite:PATH or a postgresql:// URI")->capture_default_str();
    adtypeSet->add_option("JSON", adtypeJson, "A JSON object, e.g. {\"dialogad_type\":\"\"}")->required();

    auto* ad = cli.add_subcommand("ad", "House-ad pictures");
    ad->require_subcommand(1);
    auto* adAdd = ad->add_subcommand("add", "Add a house-ad picture for a slot");
    HouseAd house;
    std::string imageFile;
    adAdd->add_option("--store", store, "sqlite:PATH or a postgresql:// URI")->capture_default_str();
    // The slot is checked during parsing, so an unknown one is refused before any store is opened.
    adAdd->add_option("--slot", house.slot, "banner, interstitial or dialog")
        ->required()->check(CLI::IsMember({"banner", "interstitial", "dialog"}));
    adAdd->add_option("--image", imageFile, "PNG, JPEG or SVG file")->required()->check(CLI::ExistingFile);
    adAdd->add_option("--link", house.linkUrl, "Address opened when the ad is pressed")->required();

    try {
        // A request for help also arrives as a ParseError. cli.exit() prints the fitting text and
        // returns 0 for help, while CLI11's various error numbers are all folded into 2.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int rc = cli.exit(e);
        return rc == 0 ? 0 : 2;
    }

    // A subcommand converts to true when it was given on the command line.
    if (*serve) {
        std::string host;
        if (!splitHostPort(listen, host, http.port)) {
            std::cerr << "notice-server: --listen wants HOST:PORT, not \"" << listen << "\"\n";
            return 2;
        }
        http.host = host;
        // The option is in days and the router's lifetime in seconds: the default 14 becomes
        // 1209600.
        routes.codeLifetimeSeconds = codeDays * 86400;
        // Only the root is given, so the prefix "/play" and the size limits keep the defaults of
        // StaticFilesConfig.
        if (!webRoot.empty()) routes.web = StaticFilesConfig{webRoot};
        // Declared before the router and the server, so that it is destroyed after them: the
        // router is built on *s and the server on *router.
        auto s = openStore(store);
        std::unique_ptr<Router> router;
        try {
            router = std::make_unique<Router>(*s, routes);
        } catch (const std::exception& e) {
            std::cerr << "notice-server: " << e.what() << '\n';
            return 2;
        }
        RequestLog log(stderr);
        HttpServer server(*router, log, http);
        try {
            // The address printed is the one actually bound, not the option's text: with port 0
            // the number is known only after listen(). std::endl flushes it before run() starts,
            // so a script reading through a pipe need not wait.
            auto bound = server.listen();
            // Scripts read the address from the first line.
            std::cout << "listening on http://" << bound.address().to_string() << ':' << bound.port() << '/'
                      << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "notice-server: cannot listen on " << listen << ": " << e.what() << '\n';
            return 1;
        }
        server.run();
        std::cerr << "notice-server: stopped\n";
        return 0;
    }
    // Every remaining command works on the store directly, without a server, and falls through to
    // the final return 0 on success.
    auto s = openStore(store);
    if (*noticeAdd) {
        s->putNotice(n);
    } else if (*noticeList) {
        // Made an array explicitly so that a store without notices prints [] rather than null.
        nlohmann::json list = nlohmann::json::array();
        for (const Notice& x : s->notices())
            list.push_back({{"id", x.id}, {"text", x.text}, {"link_url", x.linkUrl}, {"image_url", x.imageUrl}});
        std::cout << list.dump(2) << '\n';
    } else if (*noticeRemove) {
        if (!s->removeNotice(n.id)) {
            std::cerr << "notice-server: no notice with id \"" << n.id << "\"\n";
            return 1;
        }
    } else if (*adtypeSet) {
        // With exceptions turned off, malformed text gives a discarded value, which is no object,
        // so syntax errors and wrong types share one message. The loop stops at the first value
        // that is not a string: {"a":"x","b":1} fails at b, while {} passes.
        auto parsed = nlohmann::json::parse(adtypeJson, nullptr, false);
        bool ok = parsed.is_object();
        for (auto it = parsed.begin(); ok && it != parsed.end(); ++it) ok = it->is_string();
        if (!ok) {
            std::cerr << "notice-server: the ad-type configuration is a JSON object of texts\n";
            return 2;
        }
        // Stores the parsed object written out again, so the spacing of the argument is not kept.
        s->setAdType(parsed.dump());
    } else if (*adAdd) {
        // Binary mode keeps the bytes as they are. A file that cannot be read leaves the image
        // empty, which the check below refuses.
        std::ifstream in(imageFile, std::ios::binary);
        house.image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        house.contentType = ContentType::forPath(imageFile);
        // The type comes from the path alone, not from the bytes. The limit is 4194304 bytes, and
        // a picture of exactly that size is accepted.
        if (!ContentType::isImage(house.contentType) || house.image.empty() || house.image.size() > (4u << 20)) {
            std::cerr << "notice-server: the picture must be a PNG, JPEG or SVG file of at most 4 MiB\n";
            return 2;
        }
        // The store's return value goes to stdout alone, while errors go to stderr, so a script
        // can capture it.
        std::cout << s->addHouseAd(house) << '\n';
    }
    return 0;
}
