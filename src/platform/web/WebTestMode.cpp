/*
 * Plays driver scripts inside the page and returns their events as text. expose stores the base
 * options before it raises the flag on the window, so a page that waits for the flag finds them in
 * place. Each run copies those options, lays the JSON ones over them and uses a Driver of its own.
 */
#include "platform/web/WebTestMode.h"

#include <emscripten.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/headless/ScriptCommand.h"

namespace {
DriverOptions& baseOptions() {
    static DriverOptions options;
    return options;
}
}  // namespace

void WebTestMode::expose(DriverOptions base) {
    baseOptions() = std::move(base);
    EM_ASM({ window.hamsterTestReady = true; });
}

std::string WebTestMode::run(const std::string& optionsJson, const std::string& script) {
    DriverOptions options = baseOptions();
    options.keepEvents = false;
    std::string events;
    auto print = [&events](const std::string& line) { events += line + '\n'; };
    // Empty text counts as no options; malformed JSON gives a discarded value, which fails the
    // object test and ends as an error event.
    nlohmann::json o = nlohmann::json::parse(optionsJson.empty() ? "{}" : optionsJson, nullptr, false);
    if (!o.is_object()) {
        print(Driver::errorEvent("the test options are not a JSON object"));
        return events;
    }
    options.dataDir = o.value("dataDir", std::string("/test-data"));
    options.lang = o.value("lang", std::string("en"));
    if (o.contains("now") && o["now"].is_string()) options.now = o["now"].get<std::string>();
    options.tz = o.value("tz", std::string("UTC"));
    options.seed = o.value("seed", uint64_t(1));
    options.fps = o.value("fps", 60);
    options.devBuild = o.value("devBuild", false);
    {
        // The inner block destroys the driver before the events are returned, while the string
        // that print writes to still exists.
        Driver driver(std::move(options), print);
        if (driver.ok()) {
            std::istringstream lines(script);
            driver.run(lines);
        }
    }
    return events;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* hamsterTestRun(const char* optionsJson, const char* script) {
    // Static, so the pointer stays valid after the return; the next run overwrites the text, so
    // the caller has to copy it first.
    static std::string last;
    last = WebTestMode::run(optionsJson ? optionsJson : "", script ? script : "");
    return last.c_str();
}
