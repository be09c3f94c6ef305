/*
 * Checks an address before handing it to the browser, and reports success only when the browser
 * call does too.
 */
#include "platform/web/WebUrlOpener.h"

#include "engine/Debug.h"
#include "platform/web/ServiceBridge.h"

bool WebUrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        Debug::logError("refused to open " + url + ": only http and https addresses are opened");
        return false;
    }
    if (!hamsterUrlOpen(url.c_str())) return false;
    Debug::log("opened " + url + " in a new tab");
    return true;
}
