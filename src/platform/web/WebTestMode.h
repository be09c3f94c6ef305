#pragma once
#include <string>

#include "platform/headless/Driver.h"

// The page's test mode (index.html?test=1, never on otherwise): instead of the game, the page
// offers hamsterTestRun(options, script), which plays a script of the headless driver's commands
// on the same driver with its fake clock and returns its events as JSON Lines, so that a browser
// test can hold them against a `hamster --headless` run of the same script.
class WebTestMode {
public:
    // The options every run starts from (the game's scenes); a run's own come as JSON.
    static void expose(DriverOptions base);
    // Plays a script; the events, one JSON object a line. The options JSON may hold dataDir,
    // lang, now, tz, seed, fps and devBuild, as the command line's options.
    static std::string run(const std::string& optionsJson, const std::string& script);
};
