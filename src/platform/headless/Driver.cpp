/*
 * Plays a game without a window, from a script, and reports what happens as JSON lines. A text
 * line is parsed by exec, carried out by dispatch, and ends in frames, a pointer click or a change
 * of clock; the callbacks set in launch turn what the game does into events. Time comes from a
 * fake clock that runFrames moves by the frame count, so it does not depend on how fast the frames
 * run. launch builds the services and the engine, teardown takes them down, and a restart does
 * both while the clock, the frame count and the recorded events carry on.
 */
#include "platform/headless/Driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <istream>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiButton.h"
#include "platform/DialogQueue.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/desktop/DialogOverlay.h"
#include "platform/desktop/HouseAdClient.h"
#include "platform/headless/CaptureBackend.h"
#include "platform/headless/DriverServices.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/OfflineHttpClient.h"
#include "platform/headless/RecordingHttpClient.h"
#include "platform/headless/PlayerPointer.h"
#include "platform/headless/RecordingShareSheet.h"
#include "platform/headless/RecordingNotificationService.h"
#include "platform/headless/RecordingUrlOpener.h"
#include "platform/headless/ScriptCommand.h"

namespace {
using Json = nlohmann::ordered_json;

constexpr int64_t kMicrosPerSecond = 1'000'000;

int64_t realNowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// "/data//" becomes "/data", while "/" and an empty path stay as they are.
std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
}  // namespace

Driver::Driver(DriverOptions driverOptions, std::function<void(const std::string&)> output)
    : options(std::move(driverOptions)), out(std::move(output)) {
    // Comes first, so that lines logged during the launch already reach this driver's output.
    takeLog();

    std::optional<int64_t> start = options.now ? FakeClock::parseIso8601(*options.now) : realNowMicros();
    // The clock exists even when the time is bad, so that the error event has a clock to show.
    fakeClock = std::make_unique<FakeClock>(start.value_or(realNowMicros()), "UTC");
    // The origin of the frame grid: the time of a frame is this plus elapsedMicros of its number.
    clockBaseMicros = fakeClock->nowUtcMicros();
    if (!start) {
        // A constructor has no result to return, so a bad option is reported as an error event and
        // leaves the game unlaunched; run then returns 2.
        fail("bad start time (ISO 8601 with a zone expected): " + *options.now);
        return;
    }
    if (!FakeClock::inDateRange(*start)) {
        fail("start time outside the years 1 to 9999: " + *options.now);
        return;
    }
    if (!fakeClock->setZone(options.tz)) {
        fail("unknown time zone: " + options.tz);
        return;
    }
    // elapsedMicros and the frame step divide by this number, so zero must not get past here.
    if (options.fps <= 0) {
        fail("bad frames per second: " + std::to_string(options.fps));
        return;
    }
    launch();
}

Driver::~Driver() {
    // The log is given back only afterwards, so that what the closing game logs still has a driver
    // to go to.
    teardown();
    giveBackLog();
}

namespace {
// Drivers may overlap (a test makes the next before it ends the last) and end in any order: the
// log goes to the newest live one, and back to whatever had it before once none is left.
std::vector<Driver*>& liveDrivers() {
    static std::vector<Driver*> drivers;
    return drivers;
}
Debug::Sink& sinkBeforeDrivers() {
    static Debug::Sink sink;
    return sink;
}
}  // namespace

// Only the first driver swaps the sink and keeps the old one; later ones just join the list. The
// sink looks up the newest driver at each line: with A and then B alive, lines go to B, after B
// ends to A, and after A ends to the old sink.
void Driver::takeLog() {
    if (liveDrivers().empty())
        sinkBeforeDrivers() = Debug::setSink([](Debug::Level level, const std::string& text) {
            if (!liveDrivers().empty()) liveDrivers().back()->emitLog(level == Debug::Level::Error, text);
        });
    liveDrivers().push_back(this);
}

void Driver::giveBackLog() {
    auto& drivers = liveDrivers();
    // Removed by value and not from the back, since this driver need not be the newest.
    drivers.erase(std::remove(drivers.begin(), drivers.end(), this), drivers.end());
    if (drivers.empty()) Debug::setSink(std::move(sinkBeforeDrivers()));
}

// These accessors don't check for null. All but the clock need a launch that succeeded, and a
// restart destroys the objects behind them, so a reference must not be kept across one.
Engine& Driver::engine() { return *world; }
Platform& Driver::platform() { return *platformBundle; }
DialogQueue& Driver::dialogs() { return *dialogQueue; }
HeadlessBackend& Driver::backend() { return *headless; }
HouseAdClient& Driver::ads() { return *houseAds; }
FakeClock& Driver::clock() { return *fakeClock; }

// Builds things in the order they need each other. A failure leaves the finished part in place for
// teardown, with launched still false, so that exec refuses commands.
bool Driver::launch() {
    if (options.dataDir.empty()) return fail("no data folder given");
    if (!options.registerScenes || options.bootScene.empty()) return fail("no game given to play (scenes and boot scene)");
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) return fail("cannot create the data folder " + options.dataDir + ": " + ec.message());
    dialogQueue = std::make_unique<DialogQueue>();
    // Both handlers are set before the store is opened: opening it is given this queue, and a
    // dialog that comes from there must be reported too.
    dialogQueue->onOpened = [this](const DialogQueue::Dialog& d) {
        emit("dialog", Json{{"id", d.id},
                            {"kind", DialogQueue::kindName(d.kind)},
                            {"title", d.title ? Json(*d.title) : Json(nullptr)},
                            {"message", d.message},
                            {"labels", Json::array({d.labels[0], d.labels[1], d.labels[2]})}});
    };
    dialogQueue->onAnswered = [this](int id, DialogQueue::Answer answer) {
        emit("dialog.answer", Json{{"id", id}, {"answer", DialogQueue::answerName(answer)}});
    };
    store = DriverServices::openStore(options.dataDir, *dialogQueue, options.lang == "ja");
    if (!store) return fail("cannot open the settings store in " + options.dataDir);

    // Made anew from the same seed at each launch, so a restart begins the random sequence again.
    random = std::make_unique<Random>(options.seed);

    platformBundle = std::make_unique<Platform>();
    platformBundle->settings = store.get();
    platformBundle->dialogs = dialogQueue.get();
    platformBundle->clock = fakeClock.get();
    platformBundle->random = random.get();
    platformBundle->system.language = options.lang;
    platformBundle->system.devBuild = options.devBuild;
    platformBundle->dataDir = withoutTrailingSlash(options.dataDir);
    platformBundle->serverRoot = options.server;
    // Only sets the flag: the frame that is running goes to its end, and the loops that watch the
    // flag stop after it.
    platformBundle->quit = [this] { quitFlag = true; };
    urlOpener = std::make_unique<RecordingUrlOpener>();
    urlOpener->onOpen = [this](const std::string& url) { emit("open_url", Json{{"url", url}}); };
    platformBundle->urls = urlOpener.get();
    shareSheet = std::make_unique<RecordingShareSheet>();
    shareSheet->onShare = [this](const std::string& text, const std::string& url, const std::string& image) {
        emit("share", Json{{"text", text}, {"url", url}, {"image", image.empty() ? Json(nullptr) : Json(image)}});
    };
    platformBundle->shareSheet = shareSheet.get();
    notifications = std::make_unique<RecordingNotificationService>(
        *fakeClock, [this](const std::string& name, Json members) { emit(name, members); });
    platformBundle->notifications = notifications.get();
    setUpHttp();

    HouseAdClient::Services adServices;
    // Looked up through the platform when asked, so the ad client keeps no pointer of its own to
    // the HTTP client.
    adServices.loading.http = [this] { return platformBundle ? platformBundle->http : nullptr; };
    adServices.loading.serverRoot = [this] { return platformBundle ? platformBundle->serverRoot : std::string(); };
    adServices.loading.folder = platformBundle->dataDir + "/house-ads";
    adServices.urls = urlOpener.get();
    houseAds = std::make_unique<HouseAdClient>(adServices);
    houseAds->observer = [this](const std::string& what, const std::string& unit) {
        Json members{{"what", what}};
        if (!unit.empty()) members["unit"] = unit;
        emit("ad", members);
    };
    platformBundle->ads = houseAds.get();
    platformBundle->dialogAds = houseAds.get();

    headless = std::make_unique<HeadlessBackend>();
    headless->setFramesSeen(options.drawFrames);
    headless->emit = [this](const char* kind, const std::string& name, double volume) { emitSound(kind, name, volume); };
    // The engine draws through this wrapper, while sounds are reported by the headless backend
    // underneath it.
    capturing = std::make_unique<CaptureBackend>(*headless, options.offscreenRenderer);
    capturing->onCapture = [this](const std::string& path) { emit("capture", Json{{"path", path}}); };

    world = std::make_unique<Engine>(*capturing, *platformBundle);
    dialogOverlay = std::make_unique<DialogOverlay>(*dialogQueue);
    // A dialog comes above an ad, as a phone's native dialog does.
    world->addOverlay(houseAds.get());
    world->addOverlay(dialogOverlay.get());
    world->targetFrameRate = options.fps;
    world->random = random.get();
    world->onQuitRequested = platformBundle->quit;
    // Without an asset folder in the options, the root already in force stays.
    if (!options.assetDir.empty()) Resources::setRoot(options.assetDir);
    // Set before the boot scene is loaded below, so that its loading is reported as well.
    world->scenes().onLoaded = [this](const std::string& name) { emit("scene", Json{{"name", name}}); };

    options.registerScenes(*world);
    // Can be checked only now, as the scenes are registered by the call above.
    if (!world->scenes().has(options.bootScene)) return fail("no scene named " + options.bootScene);
    world->loadSceneNow(options.bootScene);
    launched = true;
    return true;
}

// Both kinds of transport are wrapped in the recording client, so offline requests are reported in
// the same form as real ones.
void Driver::setUpHttp() {
    if (options.server.empty()) {
        httpTransport = std::make_unique<OfflineHttpClient>();
        settleTransport = nullptr;
    } else {
        DriverServices::Transport transport = DriverServices::serverTransport(options.httpTimeoutMs);
        httpTransport = std::move(transport.client);
        settleTransport = std::move(transport.settle);
    }
    http = std::make_unique<RecordingHttpClient>(*httpTransport, [this](const HttpResponse& r) {
        // A missing status or an empty error is written as null, and of the body only the size is
        // told.
        emit("http", Json{{"url", r.url},
                          {"status", r.status ? Json(*r.status) : Json(nullptr)},
                          {"error", r.error.empty() ? Json(nullptr) : Json(r.error)},
                          {"body_bytes", r.body.size()}});
    });
    platformBundle->http = http.get();
}

// With a server the transport brings its own way to settle, which gets httpSettleMs; without one
// the recording client is simply polled. runFrames calls this ahead of the world's frame.
void Driver::settleHttp() {
    if (settleTransport) settleTransport(options.httpSettleMs);
    else if (http) http->poll();
}

// Works on a launch that stopped halfway too, since resetting an empty pointer does nothing. The
// fake clock and the frame count are left alone, which lets the next launch carry on from them.
void Driver::teardown() {
    launched = false;
    // Holds back the events that objects cause while they are destroyed; log lines still go out.
    quiet = true;
    // What is in flight dies with the process: no callback reaches the next launch.
    http.reset();
    httpTransport.reset();
    settleTransport = nullptr;
    // The engine was built on the platform and the backend and points to the random source, so it
    // goes before them.
    world.reset();
    dialogOverlay.reset();   // its textures belong to the backend
    houseAds.reset();        // so do the ads'
    capturing.reset();
    headless.reset();
    shareSheet.reset();
    platformBundle.reset();
    notifications.reset();
    random.reset();
    dialogQueue.reset();
    store.reset();
    quiet = false;
}

// Formats the time only when it has changed, so the events of one frame share one text. The
// reference is good until the next call at another time.
const std::string& Driver::clockText() {
    int64_t now = fakeClock ? fakeClock->nowUtcMicros() : 0;
    if (!fakeClock) clockCache.clear();
    else if (clockCache.empty() || now != clockCacheMicros) clockCache = FakeClock::formatIsoUtcMillis(now);
    clockCacheMicros = now;
    return clockCache;
}

// Kept events need the JSON object, so they take the general path; otherwise the line is put
// together as text, with the members in the order emit gives them.
void Driver::emitLog(bool error, const std::string& text) {
    if (options.keepEvents) {
        emit("log", Json{{"level", error ? "error" : "info"}, {"text", text}});
        return;
    }
    // The pet logs every frame it runs to food, so log lines skip the general event path.
    if (!out) return;
    std::string line;
    line.reserve(96 + text.size());
    beginLine(line, "log");
    line += error ? ",\"level\":\"error\",\"text\":" : ",\"level\":\"info\",\"text\":";
    appendJsonString(line, text);
    line += '}';
    out(line);
}

// Leaves the object open: the caller adds its members, each with a comma before it, and the
// closing brace. The event name goes in unescaped, so it must be plain text.
void Driver::beginLine(std::string& line, const char* event) {
    line += "{\"event\":\"";
    line += event;
    line += "\",\"frame\":";
    line += std::to_string(frameCount);
    line += ",\"clock\":";
    if (fakeClock) {
        line += '"';
        line += clockText();
        line += '"';
    } else {
        line += "null";
    }
}

void Driver::emitSound(const char* kind, const std::string& name, double volume) {
    if (options.keepEvents) {
        emit("sound", Json{{"kind", kind}, {"name", name}, {"volume", volume}});
        return;
    }
    // With pellets the pet eats (and a sound plays) every few seconds: the line is written as
    // the log's are, without building the event.
    if (quiet || !out) return;
    std::string line;
    line.reserve(128 + name.size());
    beginLine(line, "sound");
    line += ",\"kind\":\"";
    line += kind;
    line += "\",\"name\":";
    appendJsonString(line, name);
    line += ",\"volume\":";
    // Written by the JSON writer so that the number looks the same as in an event built by emit.
    line += Json(volume).dump();
    line += '}';
    out(line);
}

void Driver::appendJsonString(std::string& line, const std::string& text) {
    // Most log lines are plain printable ASCII, which JSON takes as it is between quotes; anything
    // else (escapes, UTF-8, bytes that are not) goes through the JSON writer.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    // Bytes from 0x80 up fail the test above on every platform: with a signed char they are
    // negative, with an unsigned one they are above 0x7e.
    if (!plain) {
        line += Json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        return;
    }
    line += '"';
    line += text;
    line += '"';
}

void Driver::emit(const std::string& name, const Json& members) {
    // Log lines pass even during teardown, as they do on the direct path in emitLog.
    if (quiet && name != "log") return;
    Json event{{"event", name}, {"frame", frameCount}, {"clock", fakeClock ? Json(clockText()) : Json(nullptr)}};
    // The members follow the three common keys; one named event, frame or clock would replace the
    // common value.
    for (const auto& [key, value] : members.items()) event[key] = value;
    // Texts from the game or the script may not be valid UTF-8; they must not stop the run.
    if (out) out(event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    if (options.keepEvents) recorded.emplace_back(event);
}

// The result is false in every case, so that a command can report and fail in one expression, as
// in "return fail(...)" or "setZone(...) || fail(...)".
bool Driver::fail(const std::string& text) {
    emit("error", Json{{"text", text}});
    return false;
}

void Driver::finishQuit() {
    // runFrames, dispatch and exec may all come here for the same quit; the event goes out once.
    if (quitEmitted) return;
    quitEmitted = true;
    emit("quit");
}

// Counts from the launch and doesn't add up rounded steps, so the error stays below a microsecond.
// At 60 fps frame 1 is at 16666, frame 3 at 50000 and frame 90 at 1500000. Whole seconds are split
// off first, which keeps the product small.
int64_t Driver::elapsedMicros(uint64_t frames) const {
    const uint64_t fps = uint64_t(options.fps);
    return int64_t(frames / fps) * kMicrosPerSecond + int64_t((frames % fps) * uint64_t(kMicrosPerSecond) / fps);
}

// At 60 fps, frame 90 is 1.5 s after the origin. Setting the clock to 100 s there moves the origin
// to 98.5 s, and frame 91 comes at 100.016666 s.
void Driver::setClock(int64_t utcMicros) {
    // The frames keep their place on the grid counted from the launch; only the origin moves.
    clockBaseMicros = utcMicros - elapsedMicros(frameCount);
    fakeClock->setNowUtcMicros(utcMicros);
}

bool Driver::runFrames(uint64_t count) {
    if (count > ScriptCommand::kMaxFrames)
        return fail(std::to_string(count) + " frames is more than the " + std::to_string(ScriptCommand::kMaxFrames) +
                    " one command may run (move the clock with clock +S instead)");
    // The time of the last frame is checked before the first one runs, so a refused command has
    // moved nothing.
    if (!FakeClock::inDateRange(clockBaseMicros + elapsedMicros(frameCount + count)))
        return fail("the clock would pass the end of the year 9999");
    const double step = 1.0 / double(options.fps);
    // A quit during a frame ends the loop after that frame, and the command still counts as done.
    for (uint64_t i = 0; i < count && !quitFlag; ++i) {
        ++frameCount;
        // The clock moves before the game's step, so the game reads the time of the frame it is
        // in.
        fakeClock->setNowUtcMicros(clockBaseMicros + elapsedMicros(frameCount));
        settleHttp();
        world->frame(step);
        if (quitFlag) finishQuit();
    }
    return true;
}

// Gives 2 when the game isn't running or a command fails, and 0 at the end of the script or after
// a quit. The flag is tested first, so no further line is read after a quit.
int Driver::run(std::istream& script) {
    if (!launched) return 2;
    std::string line;
    while (!quitFlag && std::getline(script, line))
        if (!exec(line)) return 2;
    return 0;
}

int Driver::run(const std::vector<ScriptCommand>& script) {
    if (!launched) return 2;
    for (const ScriptCommand& command : script) {
        if (quitFlag) break;
        if (!exec(command)) return 2;
    }
    return 0;
}

bool Driver::plays(const ScriptCommand& command) { return command.verb != ScriptCommand::Verb::Screenshot; }

// Uses no state of a driver, so frame and clock are fixed at 0 and null; the keys come in the same
// order as in emit.
std::string Driver::errorEvent(const std::string& text) {
    return Json{{"event", "error"}, {"frame", 0}, {"clock", nullptr}, {"text", text}}.dump(
        -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool Driver::exec(const std::string& line) {
    if (quitFlag) return true;
    std::string error;
    std::optional<ScriptCommand> command = ScriptCommand::parse(line, error);
    if (!error.empty()) return fail(error);
    // A line that gives neither an error nor a command counts as done, so the script goes on.
    return !command || exec(*command);
}

bool Driver::exec(const ScriptCommand& command) {
    // What follows a quit is passed over as a success and not reported as an error.
    if (quitFlag) return true;
    if (!launched) return fail("the game is not running");
    bool done = false;
    // Whatever a game hook throws is reported like any other failed command instead of ending the process.
    try {
        done = dispatch(command);
    } catch (const std::exception& e) {
        done = fail("failed: " + command.line + ": " + e.what());
    }
    // Catches a quit asked for outside runFrames, such as one from a callback while the game is
    // paused or resumed.
    if (quitFlag) finishQuit();
    return done;
}

bool Driver::dispatch(const ScriptCommand& c) {
    using Verb = ScriptCommand::Verb;
    // Window-only commands are turned away here, which is why their case in the switch does
    // nothing but break.
    if (!plays(c)) return fail(std::string(ScriptCommand::verbName(c.verb)) + " is for window scripts: " + c.line);
    switch (c.verb) {
        case Verb::Frames: return runFrames(c.count);
        case Verb::Wait: return cmdWait(c.seconds);
        case Verb::ClockStep: return cmdClockStep(c.seconds);
        case Verb::ClockSet: setClock(c.atMicros); return true;
        case Verb::Tz: return fakeClock->setZone(c.word) || fail("unknown time zone: " + c.word);
        case Verb::Background: world->applicationPause(true); return true;
        case Verb::Foreground: world->applicationPause(false); return true;
        case Verb::Restart:
            teardown();
            // The store is opened again from the same data folder. If this launch fails, launched
            // stays false and later commands are refused.
            return launch();
        case Verb::Button: return cmdButton(c.word);
        case Verb::Tap: return cmdTap(c.x, c.y);
        case Verb::Type: return cmdType(c.text);
        case Verb::Answer: return dialogQueue->answer(c.answer) || fail("no dialog open to answer");
        case Verb::Print: emit("snapshot", snapshotMembers()); return true;
        case Verb::Quit:
            quitFlag = true;
            finishQuit();
            return true;
        case Verb::Kind: return cmdKind(c.count);
        case Verb::Panel: return cmdPanel(c.word);
        case Verb::Ad: return cmdAdClose();
        case Verb::Screenshot: break;
    }
    return fail("unknown command: " + c.line);
}

bool Driver::cmdWait(double seconds) {
    // 0.1 s at 60 fps is 6.000000000000001 frames in binary; it means 6.
    double frames = std::ceil(seconds * double(options.fps) - 1e-9);
    // Compared while still a double, because converting a value too large for the integer type is
    // undefined. Parts of a frame are rounded up: 0.11 s at 60 fps is 6.6 frames and runs 7.
    if (frames > double(ScriptCommand::kMaxFrames))
        return fail("wait " + std::to_string(seconds) + " is more than the " + std::to_string(ScriptCommand::kMaxFrames) +
                    " frames one command may run (move the clock with clock +S instead)");
    // A wait of 0 comes out as zero or just below and runs no frame; a negative value must not
    // reach the unsigned conversion.
    return runFrames(frames > 0 ? uint64_t(frames) : 0);
}

bool Driver::cmdClockStep(double seconds) {
    // The step is at most the width of the date range, so this stays far inside 64 bits.
    const int64_t target = fakeClock->nowUtcMicros() + std::llround(seconds * double(kMicrosPerSecond));
    // Steps may go backwards too, so both ends of the range matter. The check comes before
    // setClock, and a refused step leaves the clock as it was.
    if (!FakeClock::inDateRange(target))
        return fail("clock " + std::to_string(seconds) + " s leaves the years 1 to 9999");
    setClock(target);
    return true;
}

// Aiming and clicking are separate steps: if no point is found, nothing is clicked, and the
// pointer's reason becomes the error text.
bool Driver::cmdButton(const std::string& name) {
    PlayerPointer pointer(*world, *dialogQueue);
    std::string why;
    std::optional<Vec2> at = pointer.aimButton(name, why);
    if (!at) return fail(why);
    pointer.click(*at);
    return true;
}

bool Driver::cmdAdClose() {
    PlayerPointer pointer(*world, *dialogQueue);
    std::string why;
    std::optional<Vec2> at = pointer.aimAdClose(houseAds.get(), why);
    if (!at) return fail("ad close: " + why);
    pointer.click(*at);
    return true;
}

// Compares the button's command and passes over disabled buttons, so a hidden duplicate that is
// disabled doesn't count.
bool Driver::buttonShown(const std::string& command) {
    for (UiButton* b : world->findAll<UiButton>())
        if (b->enabled && b->command == command) return true;
    return false;
}

// The kind panel's buttons are named kind_1, kind_2, ...
bool Driver::cmdKind(uint64_t n) {
    const std::string name = "kind_" + std::to_string(n);
    // Looked for ahead of cmdButton so that the error can say that the panel may be closed; the
    // aiming and the click are still left to cmdButton.
    if (!buttonShown(name)) return fail("no kind button " + std::to_string(n) + " shown (is the kind panel open?)");
    return cmdButton(name);
}

bool Driver::cmdPanel(const std::string& which) {
    if (!buttonShown(which)) return fail("no open panel with a " + which + " button");
    return cmdButton(which);
}

bool Driver::cmdTap(double x, double y) {
    PlayerPointer pointer(*world, *dialogQueue);
    std::string why;
    std::optional<Vec2> at = pointer.aimTap(x, y, why);
    if (!at) return fail(why);
    pointer.click(*at);
    return true;
}

// The text goes straight into the field and not through the backend's text input. A focused field
// wins wherever it stands in the list; with none focused, the first enabled one is taken.
bool Driver::cmdType(const std::string& text) {
    UiInputField* field = nullptr;
    for (UiInputField* f : world->findAll<UiInputField>()) {
        if (!f->enabled) continue;
        if (f->focused) {
            field = f;
            break;
        }
        if (!field) field = f;
    }
    if (!field) return fail("no shown input field to type into");
    field->insert(text);
    return true;
}

nlohmann::ordered_json Driver::storedSettings() const {
    // Keys come from the store once each, so they are appended without the ordered map's
    // linear look-up per key (which made a print of many keys quadratic).
    Json settings = Json::object();
    auto& members = settings.get_ref<Json::object_t&>();
    const std::vector<SavedSettings::Entry> entries = store->entries();
    members.reserve(entries.size());
    for (const SavedSettings::Entry& e : entries) {
        // Values are taken to be a 32-bit integer or a string. std::get throws on any other type,
        // so a new kind of setting needs its own branch here.
        if (const int32_t* i = std::get_if<int32_t>(&e.value)) members.emplace_back(e.key, *i);
        else members.emplace_back(e.key, std::get<std::string>(e.value));
    }
    return settings;
}

nlohmann::ordered_json Driver::snapshotMembers() {
    Json game = options.snapshot ? options.snapshot(*world) : Json::object();
    // The hook may return something that isn't an object; it is replaced, as the look-ups by key
    // below need one.
    if (!game.is_object()) game = Json::object();

    Json open = Json::array();
    for (const DialogQueue::Dialog& d : dialogQueue->open()) open.push_back(d.id);
    Json settings = storedSettings();

    // The order a reader of the event expects; members the game adds beyond these go before the driver's own.
    static const char* const order[] = {"scene", "state", "texts", "pet", "pellets", "dirt", "overlay", "shown"};
    static const char* const tail[] = {"music", "muted"};
    // The ordered object keeps the order of insertion, so the order of the steps below is the
    // order in the output. A game that gives muted, extra and scene ends up as scene, extra,
    // dialogs_open, muted, settings.
    Json result = Json::object();
    auto known = [](const std::string& key) {
        for (const char* k : order)
            if (key == k) return true;
        for (const char* k : tail)
            if (key == k) return true;
        // These two are the driver's own: counted as known, a game member with the same name is
        // dropped and not mixed in.
        return key == "dialogs_open" || key == "settings";
    };
    for (const char* key : order)
        if (game.contains(key)) result[key] = game[key];
    for (const auto& [key, value] : game.items())
        if (!known(key)) result[key] = value;
    result["dialogs_open"] = std::move(open);
    for (const char* key : tail)
        if (game.contains(key)) result[key] = game[key];
    result["settings"] = std::move(settings);
    return result;
}

nlohmann::json Driver::snapshot() {
    // Before a successful launch the store and the dialog queue may be missing, and
    // snapshotMembers reads both.
    if (!launched) return nlohmann::json::object();
    // The plain JSON type sorts its keys by name, so the order made for the printed event is not
    // kept here.
    return nlohmann::json(snapshotMembers());
}
