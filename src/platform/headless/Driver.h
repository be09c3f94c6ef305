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

class DialogOverlay;
class Backend;
class CaptureBackend;
class HttpClient;
class RecordingHttpClient;
class DialogQueue;
class Engine;
class FakeClock;
class HeadlessBackend;
class HouseAdClient;
class RecordingShareSheet;
class RecordingNotificationService;
class RecordingUrlOpener;
class Random;
class SavedSettings;
struct Platform;
struct ScriptCommand;

struct DriverOptions {
    std::string dataDir;
    std::string lang = "en";
    std::optional<std::string> now;   // ISO 8601 with a zone; none: the real present
    std::string tz = "UTC";
    uint64_t seed = 1;
    int fps = 60;
    std::string server;
    // Bounds of every GET in real time (0: the client's own): tests of a silent server shorten them.
    long httpTimeoutMs = 0;
    // Before each frame, requests in flight get up to this much real time to complete, so that a
    // loopback server's reply arrives by the frame after the request on the fake clock.
    long httpSettleMs = 1000;
    bool devBuild = false;
    std::string assetDir;   // empty: the engine's default
    // What to play, handed in by whoever links the game (the app, the scenario tests), so that
    // the driver itself never depends on it. The scenes and the boot scene are required.
    std::function<void(Engine&)> registerScenes;
    std::string bootScene;
    std::function<nlohmann::ordered_json(Engine&)> snapshot;     // empty: the driver's members only
    // Whether events() keeps every event, for in-process callers that read them back; the command
    // line streams them and turns this off, so that memory does not grow with the run.
    bool keepEvents = true;
    // Whether every frame's draw calls are made, for in-process callers that read them back; the
    // command line turns it off, as nobody sees its frames. A frame that is captured is drawn either way.
    bool drawFrames = true;
    // Draws the frames that are captured; without it a screenshot fails (and says so).
    std::function<std::unique_ptr<Backend>(int width, int height)> offscreenRenderer;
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
    // Runs commands to the end of the script or a quit (0), or to the first error (2). Each line
    // is checked before it runs.
    int run(std::istream& script);
    // A script checked beforehand (a file).
    int run(const std::vector<ScriptCommand>& script);
    // One command line; false, with an `error` event, when it is not a command or could not be
    // carried out.
    bool exec(const std::string& line);
    bool exec(const ScriptCommand& command);
    bool quitRequested() const { return quitFlag; }

    // Valid while ok().
    Engine& engine();
    Platform& platform();
    DialogQueue& dialogs();
    HeadlessBackend& backend();
    HouseAdClient& ads();
    FakeClock& clock();

    // What `print` reports, without the event's own members.
    nlohmann::json snapshot();
    const std::vector<nlohmann::json>& events() const { return recorded; }
    void clearEvents() { recorded.clear(); }
    uint64_t framesRun() const { return frameCount; }

    // False for the commands only a window script can play (screenshot).
    static bool plays(const ScriptCommand& command);
    // The `error` event of a problem found before any driver runs (a script file that does not
    // parse), in the shape of the driver's own.
    static std::string errorEvent(const std::string& text);

private:
    bool launch();
    void setUpHttp();
    void settleHttp();
    nlohmann::ordered_json snapshotMembers();
    void teardown();
    bool runFrames(uint64_t count);
    int64_t elapsedMicros(uint64_t frames) const;
    void setClock(int64_t utcMicros);
    void emit(const std::string& name, const nlohmann::ordered_json& members = nlohmann::ordered_json::object());
    bool fail(const std::string& text);
    void emitLog(bool error, const std::string& text);
    void emitSound(const char* kind, const std::string& name, double volume);
    // The start of a streamed event's line: its name, frame and clock.
    void beginLine(std::string& line, const char* event);
    static void appendJsonString(std::string& line, const std::string& text);
    const std::string& clockText();
    void finishQuit();

    bool dispatch(const ScriptCommand& command);
    bool cmdWait(double seconds);
    bool cmdClockStep(double seconds);
    bool cmdButton(const std::string& name);
    bool cmdTap(double x, double y);
    bool buttonShown(const std::string& command);
    bool cmdKind(uint64_t n);
    bool cmdPanel(const std::string& which);
    bool cmdType(const std::string& text);
    bool cmdAdClose();
    nlohmann::ordered_json storedSettings() const;

    DriverOptions options;
    std::function<void(const std::string&)> out;
    std::vector<nlohmann::json> recorded;
    void takeLog();
    void giveBackLog();

    std::unique_ptr<FakeClock> fakeClock;
    std::unique_ptr<SavedSettings> store;
    std::unique_ptr<DialogQueue> dialogQueue;
    std::unique_ptr<Random> random;
    std::unique_ptr<RecordingUrlOpener> urlOpener;
    std::unique_ptr<RecordingNotificationService> notifications;
    std::unique_ptr<HttpClient> httpTransport;
    std::function<void(long)> settleTransport;   // a real server's: lets replies arrive
    std::unique_ptr<RecordingHttpClient> http;
    std::unique_ptr<Platform> platformBundle;
    std::unique_ptr<RecordingShareSheet> shareSheet;
    std::unique_ptr<HeadlessBackend> headless;
    // The desktop's house-ad client: against a server it loads and shows ads, offline nothing.
    std::unique_ptr<HouseAdClient> houseAds;
    // The window's dialog overlay, so that an open dialog stops clicks here as it does there.
    std::unique_ptr<DialogOverlay> dialogOverlay;
    std::unique_ptr<CaptureBackend> capturing;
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
