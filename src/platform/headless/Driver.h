#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"

class DialogQueue;
class Engine;
class FakeClock;
class HeadlessBackend;
class RecordingNotificationService;
class RecordingUrlOpener;
class Random;
class SqliteSettings;
struct Platform;

struct DriverOptions {
    std::string dataDir;
    std::string lang = "en";
    std::optional<std::string> now;   // ISO 8601 with a zone; none: the real present
    std::string tz = "UTC";
    uint64_t seed = 1;
    int fps = 60;
    std::string server;
    bool devBuild = false;
    std::string assetDir;   // empty: the engine's default
    // The game unless told otherwise, so that driver tests can run a small scene of their own.
    std::function<void(Engine&)> registerScenes;                 // empty: GameScenes::registerAll
    std::string bootScene;                                       // empty: GameScenes::kBoot
    std::function<nlohmann::ordered_json(Engine&)> snapshot;     // empty: GameScenes::snapshot
    // Long scripted runs can turn off keeping every event in memory.
    bool keepEvents = true;
};

// Plays the game from a script of commands on the headless backend with a fake clock, writing
// what happens as JSON Lines (one object per event).
class Driver {
public:
    Driver(DriverOptions options, std::function<void(const std::string& jsonLine)> out);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // False when the launch failed (a bad --now, --tz or data folder); an `error` event says why.
    bool ok() const { return launched; }
    // Runs commands to the end of the script or a quit (0), or to the first error (2).
    int run(std::istream& script);
    // One command line; false, with an `error` event, when it could not be carried out.
    bool exec(const std::string& line);
    bool quitRequested() const { return quitFlag; }

    // Valid while ok().
    Engine& engine();
    Platform& platform();
    DialogQueue& dialogs();
    HeadlessBackend& backend();
    FakeClock& clock();

    // What `print` reports, without the event's own members.
    nlohmann::json snapshot();
    const std::vector<nlohmann::json>& events() const { return recorded; }
    void clearEvents() { recorded.clear(); }
    uint64_t framesRun() const { return frameCount; }

    // A command's text argument: \n, \r and \\ stand for a line feed, a carriage return and a backslash.
    static std::string unescapeText(const std::string& text);

private:
    bool launch();
    nlohmann::ordered_json snapshotMembers();
    void teardown();
    void runFrames(uint64_t count);
    int64_t elapsedMicros(uint64_t frames) const;
    void setClock(int64_t utcMicros);
    void emit(const std::string& name, const nlohmann::ordered_json& members = nlohmann::ordered_json::object());
    bool fail(const std::string& text);
    void emitLog(bool error, const std::string& text);
    const std::string& clockText();
    void finishQuit();

    bool cmdFrames(const std::vector<std::string>& args);
    bool cmdWait(const std::vector<std::string>& args);
    bool cmdClock(const std::vector<std::string>& args);
    bool cmdTz(const std::vector<std::string>& args);
    bool cmdButton(const std::vector<std::string>& args);
    bool cmdTap(const std::vector<std::string>& args);
    bool cmdType(const std::string& text);
    bool cmdAnswer(const std::vector<std::string>& args);

    DriverOptions options;
    std::function<void(const std::string&)> out;
    std::vector<nlohmann::json> recorded;
    Debug::Sink previousSink;
    bool sinkInstalled = false;

    std::unique_ptr<FakeClock> fakeClock;
    std::unique_ptr<SqliteSettings> store;
    std::unique_ptr<DialogQueue> dialogQueue;
    std::unique_ptr<Random> random;
    std::unique_ptr<RecordingUrlOpener> urlOpener;
    std::unique_ptr<RecordingNotificationService> notifications;
    std::unique_ptr<Platform> platformBundle;
    std::unique_ptr<HeadlessBackend> headless;
    std::unique_ptr<Engine> world;

    bool launched = false;
    bool quiet = false;   // while the old run is torn down: a killed process reports nothing
    bool quitFlag = false;
    bool quitEmitted = false;
    uint64_t frameCount = 0;
    std::string clockCache;
    int64_t clockCacheMicros = 0;
    // The clock at frame n is this origin plus n frame times in whole microseconds, computed
    // afresh each frame so that rounding never adds up.
    int64_t clockBaseMicros = 0;
};
