#pragma once
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <string>

// The few functions of libcurl the HTTP client calls, looked up when the first request is made
// rather than linked: libcurl and the two dozen libraries behind it (TLS, Kerberos, LDAP, SSH,
// HTTP/2, ...) then cost a game that makes no request nothing, and one that does costs them on
// its HTTP thread, never before the first frame.
struct CurlLibrary {
    static constexpr const char* kSoname = "libcurl.so.4";

    // The table of the library of that name, loaded and initialised once per process; null with
    // the reason in why when it cannot be loaded or lacks a function.
    static const CurlLibrary* load(const std::string& soname, std::string& why);

    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
};
