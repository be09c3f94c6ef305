#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Request.h"

struct StaticFilesConfig {
    std::string root;                        // the folder served
    std::string prefix = "/play";            // the address it is served under
    uint64_t maxFileBytes = 64ull << 20;     // larger files are refused
    uint64_t cacheBytes = 128ull << 20;      // file bodies and their gzip forms kept in memory, at most
};

// A built folder of files served read-only under one prefix. Only regular files inside the
// folder, after every link is followed, are sent; hidden names and ".." never resolve. Bodies
// and their gzip forms are kept in memory, up to a budget, until the file changes on disk.
class StaticFiles {
public:
    // Throws std::runtime_error when root is not a folder.
    explicit StaticFiles(StaticFilesConfig config);
    ~StaticFiles();
    // request.path is the prefix itself or starts with prefix + "/".
    Reply serve(const Request& request);
    bool owns(std::string_view path) const;
    uint64_t keptBytes();

    // Whether an Accept-Encoding value lets gzip be sent (a q of 0 refuses it, "*" allows it).
    static bool acceptsGzip(std::string_view acceptEncoding);
    // Whether an If-None-Match value names this entity tag ("*" names any), compared weakly.
    static bool tagMatches(std::string_view ifNoneMatch, std::string_view etag);

private:
    struct Entry;
    std::shared_ptr<Entry> entryFor(const std::string& realPath, int fd, const struct stat& st);
    void gzipInto(const std::shared_ptr<Entry>& entry);
    // Both with the lock held: the budget counts what the map holds.
    void forget(const std::string& realPath);
    void keep(const std::shared_ptr<Entry>& entry);
    static Reply status(int code, const char* text);
    Reply redirect(const std::string& to, const Request& request) const;

    StaticFilesConfig config;
    std::string realRoot;
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Entry>> entries;
    uint64_t cachedBytes = 0;
    uint64_t useCounter = 0;
};
