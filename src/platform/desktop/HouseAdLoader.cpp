/*
 * Fetches a slot's ad list, picks one ad by a per-slot counter, downloads its picture and stores
 * it on disk before handing the ad to the caller. load() starts the first request, its reply calls
 * fetchPicture(), and that reply calls keep(). Each failing step ends the chain by calling done
 * with no ad and a reason. Both replies check the alive token before they touch the loader.
 */
#include "platform/desktop/HouseAdLoader.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/HttpClient.h"
#include "platform/UrlOpener.h"
#include "platform/desktop/FileBytes.h"
#include "platform/desktop/PngSize.h"

namespace {
// Besides the digits it wants 1 to 18 characters, so an empty id fails too.
bool allDigits(const std::string& s) {
    return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A transport error wins over the status; without either the text is "HTTP ?".
std::string failure(const HttpResponse& r) {
    if (!r.error.empty()) return r.error;
    return "HTTP " + (r.status ? std::to_string(*r.status) : std::string("?"));
}

// The ads a list reply names, in its order; entries that are not of the expected shape are left out.
std::vector<HouseAdLoader::HouseAd> parseList(const std::string& body) {
    std::vector<HouseAdLoader::HouseAd> out;
    // With exceptions off, malformed JSON gives a discarded value, which is no array, so the list
    // comes back empty.
    nlohmann::json list = nlohmann::json::parse(body, nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& entry : list) {
        // Counts accepted ads, so skipped entries do not use up the limit.
        if (out.size() >= HouseAdLoader::kMaxListEntries) break;
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        HouseAdLoader::HouseAd ad;
        ad.id = entry["id"].get<std::string>();
        // The id becomes part of a file name and an address: digits only.
        if (!allDigits(ad.id)) continue;
        if (entry.contains("link_url") && entry["link_url"].is_string()) {
            std::string link = entry["link_url"].get<std::string>();
            // An ad whose link is refused stays in the list, with linkUrl empty.
            if (UrlOpener::isWebAddress(link)) ad.linkUrl = link;
        }
        out.push_back(ad);
    }
    return out;
}
}  // namespace

HouseAdLoader::HouseAdLoader(Services s) : services(std::move(s)) {}

void HouseAdLoader::load(const std::string& slot, Done done) {
    HttpClient* http = services.http ? services.http() : nullptr;
    const std::string root = services.serverRoot ? services.serverRoot() : std::string();
    if (!http || root.empty()) return done(std::nullopt, "no network");
    // A map reference stays valid when other slots are added, so the reply can still use it. It
    // lives in the loader, hence the expiry check first.
    size_t& next = turn[slot];
    std::weak_ptr<int> live = alive;
    http->get(root + "houseAd_index?slot=" + slot, [this, live, &next, done](const HttpResponse& r) {
        if (live.expired()) return;
        if (!r.ok()) return done(std::nullopt, failure(r));
        std::vector<HouseAd> ads = parseList(r.body);
        if (ads.empty()) return done(std::nullopt, "no house ad in the list");
        // The counter grows without wrapping and the remainder picks the ad: with 3 ads, a counter
        // of 4 gives index 1. The list may change length between loads.
        HouseAd ad = ads[next % ads.size()];
        // Moves on before the picture is fetched, so an ad whose picture fails does not hold up
        // the slot's next load.
        ++next;
        fetchPicture(ad, done);
    });
}

void HouseAdLoader::fetchPicture(HouseAd ad, Done done) {
    HttpClient* http = services.http ? services.http() : nullptr;
    const std::string root = services.serverRoot ? services.serverRoot() : std::string();
    if (!http || root.empty()) return done(std::nullopt, "no network");
    std::weak_ptr<int> live = alive;
    // mutable because the captured copy of ad gets its path and size here.
    http->get(root + "houseAd_image?id=" + ad.id, [this, live, ad, done](const HttpResponse& r) mutable {
        if (live.expired()) return;
        if (!r.ok()) return done(std::nullopt, failure(r));
        if (r.body.size() > kMaxPictureBytes) return done(std::nullopt, "picture too large");
        // The backend is handed only pictures whose size is known and whose kind is checked.
        auto size = PngSize::ofBytes(r.body);
        if (!size) return done(std::nullopt, "picture is not a PNG");
        auto path = keep(ad.id, r.body);
        if (!path) return done(std::nullopt, "could not keep the picture in " + services.folder);
        ad.imagePath = *path;
        ad.width = size->first;
        ad.height = size->second;
        done(ad, {});
    });
}

std::optional<std::string> HouseAdLoader::keep(const std::string& id, const std::string& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error is not looked at here: without the folder, the write below fails and reports it.
    fs::create_directories(services.folder, ec);
    const std::string path = services.folder + "/house-ad-" + id + ".png";
    // Written beside and renamed, so a picture being drawn is never half a file.
    const std::string part = path + ".part-" + std::to_string(::getpid());
    if (!FileBytes::write(part, bytes)) {
        fs::remove(part, ec);
        return std::nullopt;
    }
    // On POSIX this replaces an earlier picture of the same id in one step.
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        return std::nullopt;
    }
    return path;
}
