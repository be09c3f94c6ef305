#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CorsPolicy.h"
#include "NoticeStore.h"
#include "Request.h"
#include "StaticFiles.h"

struct RouterConfig {
    std::string otherAppsUrl = "https://example.com/apps";
    int64_t codeLifetimeSeconds = 14 * 86400;
    int maxFailures = 10;                  // failed redemptions per address within the window
    int64_t failureWindowSeconds = 900;
    // How long a process keeps the notice list and ad-type reply before reading the store again,
    // so that the admin command's changes show up without a restart.
    double listCacheSeconds = 1.0;
    // The built web game, served under its prefix; without it that address is not found.
    std::optional<StaticFilesConfig> web;
    // Origins other than the server's own whose pages may call the routes.
    std::vector<std::string> allowedOrigins;
};

// The server's routes: plain functions from a parsed request to a reply, over the store, and the
// web game's files beside them.
class Router {
public:
    static constexpr size_t kMaxName = 256;       // bytes of UTF-8
    static constexpr size_t kMaxUserId = 32;
    static constexpr size_t kMaxQueryValue = 1024;

    // Throws when the web root is not a folder or an allowed origin is not one.
    Router(NoticeStore& store, RouterConfig config, std::function<int64_t()> now = {});
    ~Router();
    Reply handle(const Request& request);

    // A DateStamp text: an optional '-' and decimal digits that decode to a date of years 1 to 9999.
    static bool isDateText(const std::string& text);
    static bool isUtf8(const std::string& text);

private:
    Reply route(const Request& request);
    Reply notices();
    Reply adType();
    Reply transferAdd(const Request& request);
    Reply transferGet(const Request& request);
    Reply houseAdIndex(const Request& request);
    Reply houseAdImage(const Request& request);
    Reply redirect() const;
    static Reply policy();
    static Reply options();
    static Reply error(int status, const std::string& text);

    NoticeStore& store;
    RouterConfig config;
    std::function<int64_t()> clock;
    CorsPolicy cors;
    std::unique_ptr<StaticFiles> web;
};
