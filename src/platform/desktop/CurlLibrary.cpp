/*
 * Loads libcurl at run time and looks up the functions the HTTP client calls. Each library name is
 * tried once per process, and later callers get the same table or the same reason for failure. One
 * mutex covers the whole load, so a second caller waits for a finished table.
 */
#include "platform/desktop/CurlLibrary.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/desktop/SharedLibrary.h"

namespace {
// An empty why marks a table ready for use.
struct Loaded {
    std::unique_ptr<SharedLibrary> library;
    CurlLibrary table;
    std::string why;
};
}  // namespace

const CurlLibrary* CurlLibrary::load(const std::string& soname, std::string& why) {
    static std::mutex guard;
    // Never destroyed: an HTTP thread may still be using a table while the process ends.
    static auto* loaded = new std::map<std::string, Loaded>;
    std::lock_guard<std::mutex> hold(guard);
    // A map's entries never move, so table pointers given out earlier stay valid as names are
    // added.
    auto [it, added] = loaded->try_emplace(soname);
    Loaded& l = it->second;
    if (added) {
        l.library = std::make_unique<SharedLibrary>(soname);
        CurlLibrary& t = l.table;
        SharedLibrary& lib = *l.library;
        lib.find(t.global_init, "curl_global_init");
        lib.find(t.multi_init, "curl_multi_init");
        lib.find(t.multi_cleanup, "curl_multi_cleanup");
        lib.find(t.multi_add_handle, "curl_multi_add_handle");
        lib.find(t.multi_remove_handle, "curl_multi_remove_handle");
        lib.find(t.multi_perform, "curl_multi_perform");
        lib.find(t.multi_info_read, "curl_multi_info_read");
        lib.find(t.multi_poll, "curl_multi_poll");
        lib.find(t.multi_wakeup, "curl_multi_wakeup");
        lib.find(t.easy_init, "curl_easy_init");
        lib.find(t.easy_cleanup, "curl_easy_cleanup");
        lib.find(t.easy_setopt, "curl_easy_setopt");
        lib.find(t.easy_getinfo, "curl_easy_getinfo");
        lib.find(t.easy_strerror, "curl_easy_strerror");
        // global_init is itself a looked-up pointer, so it is called only once the lookups are
        // known to be good.
        if (!lib.usable()) l.why = lib.error();
        else if (t.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.why = soname + " could not be initialised";
    }
    why = l.why;
    return l.why.empty() ? &l.table : nullptr;
}
