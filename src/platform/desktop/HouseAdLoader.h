#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class HttpClient;

// One house ad of a slot ("banner", "interstitial", "dialog") fetched from the notice server:
// its list, then the picture of the next ad in turn, kept as a file for the backend to load.
class HouseAdLoader {
public:
    struct HouseAd {
        std::string id;
        std::string imagePath;
        int width = 0, height = 0;
        std::string linkUrl;   // empty when the server gave none or one that is not a web address
    };
    using Done = std::function<void(const std::optional<HouseAd>& ad, const std::string& why)>;

    struct Services {
        std::function<HttpClient*()> http;             // none: nothing loads
        std::function<std::string()> serverRoot;       // ending in '/'; empty: nothing loads
        std::string folder;                            // where the pictures are kept
    };
    static constexpr size_t kMaxPictureBytes = 2u << 20;
    static constexpr size_t kMaxListEntries = 100;

    explicit HouseAdLoader(Services services);
    // `done` runs once, from the HTTP client's poll (or at once when nothing can be asked).
    void load(const std::string& slot, Done done);

private:
    void fetchPicture(HouseAd ad, Done done);
    std::optional<std::string> keep(const std::string& id, const std::string& bytes);

    Services services;
    // Replies that arrive after the loader is gone find this expired.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::map<std::string, size_t> turn;   // per slot: which ad of its list comes next
};
