#include "platform/headless/Driver.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <istream>
#include <utility>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiInputField.h"
#include "platform/DialogQueue.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/desktop/SqliteSettings.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/RecordingNotificationService.h"
#include "platform/headless/RecordingUrlOpener.h"
#include "scenes/GameScenes.h"

namespace {
using Json = nlohmann::ordered_json;

constexpr int64_t kMicrosPerSecond = 1'000'000;
// Far beyond any scenario, and small enough that microseconds stay inside 64 bits.
constexpr double kMaxClockStepSeconds = 1e12;

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::optional<uint64_t> parseCount(const std::string& text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A plain decimal number ("1", "-0.25", "1e3"); no "inf", "nan" or leading '+'.
std::optional<double> parseNumber(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<DialogQueue::Answer> parseAnswer(const std::string& text) {
    if (text == "positive") return DialogQueue::Answer::Positive;
    if (text == "negative") return DialogQueue::Answer::Negative;
    if (text == "close") return DialogQueue::Answer::Close;
    return std::nullopt;
}

int64_t realNowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
}  // namespace

Driver::Driver(DriverOptions driverOptions, std::function<void(const std::string&)> output)
    : options(std::move(driverOptions)), out(std::move(output)) {
    previousSink = Debug::setSink([this](Debug::Level level, const std::string& text) {
        emitLog(level == Debug::Level::Error, text);
    });
    sinkInstalled = true;

    std::optional<int64_t> start = options.now ? FakeClock::parseIso8601(*options.now) : realNowMicros();
    // The clock exists even when the time is bad, so that the error event has a clock to show.
    fakeClock = std::make_unique<FakeClock>(start.value_or(realNowMicros()), "UTC");
    clockBaseMicros = fakeClock->nowUtcMicros();
    if (!start) {
        fail("bad start time (ISO 8601 with a zone expected): " + *options.now);
        return;
    }
    if (!fakeClock->setZone(options.tz)) {
        fail("unknown time zone: " + options.tz);
        return;
    }
    if (options.fps <= 0) {
        fail("bad frames per second: " + std::to_string(options.fps));
        return;
    }
    launch();
}

Driver::~Driver() {
    teardown();
    if (sinkInstalled) Debug::setSink(std::move(previousSink));
}

Engine& Driver::engine() { return *world; }
Platform& Driver::platform() { return *platformBundle; }
DialogQueue& Driver::dialogs() { return *dialogQueue; }
HeadlessBackend& Driver::backend() { return *headless; }
FakeClock& Driver::clock() { return *fakeClock; }

bool Driver::launch() {
    if (options.dataDir.empty()) return fail("no data folder given");
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) return fail("cannot create the data folder " + options.dataDir + ": " + ec.message());
    store = SqliteSettings::open(SqliteSettings::defaultPathIn(options.dataDir));
    if (!store) return fail("cannot open the settings store in " + options.dataDir);

    dialogQueue = std::make_unique<DialogQueue>();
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
    platformBundle->quit = [this] { quitFlag = true; };
    urlOpener = std::make_unique<RecordingUrlOpener>();
    urlOpener->onOpen = [this](const std::string& url) { emit("open_url", Json{{"url", url}}); };
    platformBundle->urls = urlOpener.get();
    notifications = std::make_unique<RecordingNotificationService>(
        *fakeClock, [this](const std::string& name, Json members) { emit(name, members); });
    platformBundle->notifications = notifications.get();

    headless = std::make_unique<HeadlessBackend>();
    headless->emit = [this](const nlohmann::json& members) { emit("sound", Json(members)); };

    world = std::make_unique<Engine>(*headless, *platformBundle);
    world->targetFrameRate = options.fps;
    if (!options.assetDir.empty()) Resources::setRoot(options.assetDir);
    world->scenes().onLoaded = [this](const std::string& name) { emit("scene", Json{{"name", name}}); };

    if (options.registerScenes) options.registerScenes(*world);
    else GameScenes::registerAll(*world);
    const std::string boot = options.bootScene.empty() ? std::string(GameScenes::kBoot) : options.bootScene;
    if (!world->scenes().has(boot)) return fail("no scene named " + boot);
    world->loadSceneNow(boot);
    launched = true;
    return true;
}

void Driver::teardown() {
    launched = false;
    quiet = true;
    world.reset();
    headless.reset();
    platformBundle.reset();
    notifications.reset();
    random.reset();
    dialogQueue.reset();
    store.reset();
    quiet = false;
}

const std::string& Driver::clockText() {
    int64_t now = fakeClock ? fakeClock->nowUtcMicros() : 0;
    if (!fakeClock) clockCache.clear();
    else if (clockCache.empty() || now != clockCacheMicros) clockCache = FakeClock::formatIsoUtcMillis(now);
    clockCacheMicros = now;
    return clockCache;
}

void Driver::emitLog(bool error, const std::string& text) {
    if (options.keepEvents) {
        emit("log", Json{{"level", error ? "error" : "info"}, {"text", text}});
        return;
    }
    // The pet logs every frame it runs to food, so log lines skip the general event path.
    if (!out) return;
    std::string line = "{\"event\":\"log\",\"frame\":" + std::to_string(frameCount) + ",\"clock\":";
    line += fakeClock ? "\"" + clockText() + "\"" : std::string("null");
    line += error ? ",\"level\":\"error\",\"text\":" : ",\"level\":\"info\",\"text\":";
    line += Json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '}';
    out(line);
}

void Driver::emit(const std::string& name, const Json& members) {
    if (quiet && name != "log") return;
    Json event{{"event", name}, {"frame", frameCount}, {"clock", fakeClock ? Json(clockText()) : Json(nullptr)}};
    for (const auto& [key, value] : members.items()) event[key] = value;
    // Texts from the game or the script may not be valid UTF-8; they must not stop the run.
    if (out) out(event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    if (options.keepEvents) recorded.emplace_back(event);
}

bool Driver::fail(const std::string& text) {
    emit("error", Json{{"text", text}});
    return false;
}

void Driver::finishQuit() {
    if (quitEmitted) return;
    quitEmitted = true;
    emit("quit");
}

int64_t Driver::elapsedMicros(uint64_t frames) const {
    const uint64_t fps = uint64_t(options.fps);
    return int64_t(frames / fps) * kMicrosPerSecond + int64_t((frames % fps) * uint64_t(kMicrosPerSecond) / fps);
}

void Driver::setClock(int64_t utcMicros) {
    // The frames keep their place on the grid counted from the launch; only the origin moves.
    clockBaseMicros = utcMicros - elapsedMicros(frameCount);
    fakeClock->setNowUtcMicros(utcMicros);
}

void Driver::runFrames(uint64_t count) {
    const double step = 1.0 / double(options.fps);
    for (uint64_t i = 0; i < count && !quitFlag; ++i) {
        ++frameCount;
        fakeClock->setNowUtcMicros(clockBaseMicros + elapsedMicros(frameCount));
        world->frame(step);
        if (quitFlag) finishQuit();
    }
}

int Driver::run(std::istream& script) {
    if (!launched) return 2;
    std::string line;
    while (!quitFlag && std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!exec(line)) return 2;
    }
    return 0;
}

std::string Driver::unescapeText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == 'n' || next == 'r' || next == '\\') {
                result += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

bool Driver::exec(const std::string& line) {
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return true;
    if (quitFlag) return true;
    if (!launched) return fail("the game is not running");

    size_t wordEnd = line.find_first_of(" \t", first);
    const std::string command = line.substr(first, wordEnd == std::string::npos ? std::string::npos : wordEnd - first);
    const std::string rest = wordEnd == std::string::npos ? std::string() : line.substr(wordEnd + 1);
    const std::vector<std::string> args = splitWords(rest);
    auto noArgs = [&](auto action) {
        if (!args.empty()) return fail("bad argument: " + line);
        action();
        return true;
    };

    bool done = false;
    // Whatever a game hook throws is reported like any other failed command instead of ending the process.
    try {
        if (command == "frames") done = cmdFrames(args);
        else if (command == "wait") done = cmdWait(args);
        else if (command == "clock") done = cmdClock(args);
        else if (command == "tz") done = cmdTz(args);
        else if (command == "background") done = noArgs([this] { world->applicationPause(true); });
        else if (command == "foreground") done = noArgs([this] { world->applicationPause(false); });
        else if (command == "restart") done = noArgs([this] {
            teardown();
            launch();
        }) && launched;
        else if (command == "button") done = cmdButton(args);
        else if (command == "tap") done = cmdTap(args);
        else if (command == "type") done = cmdType(unescapeText(rest));
        else if (command == "answer") done = cmdAnswer(args);
        else if (command == "print") done = noArgs([this] { emit("snapshot", snapshotMembers()); });
        else if (command == "quit") done = noArgs([this] {
            quitFlag = true;
            finishQuit();
        });
        else if (command == "kind" || command == "panel" || command == "ad") done = fail("not available: " + command);
        else done = fail("unknown command: " + command);
    } catch (const std::exception& e) {
        done = fail("failed: " + line + ": " + e.what());
    }
    if (quitFlag) finishQuit();
    return done;
}

bool Driver::cmdFrames(const std::vector<std::string>& args) {
    std::optional<uint64_t> count = args.size() == 1 ? parseCount(args[0]) : std::nullopt;
    if (!count) return fail("bad argument: frames expects a whole number of frames");
    runFrames(*count);
    return true;
}

bool Driver::cmdWait(const std::vector<std::string>& args) {
    std::optional<double> seconds = args.size() == 1 ? parseNumber(args[0]) : std::nullopt;
    if (!seconds || *seconds < 0 || *seconds > kMaxClockStepSeconds)
        return fail("bad argument: wait expects seconds, not negative");
    // 0.1 s at 60 fps is 6.000000000000001 frames in binary; it means 6.
    double frames = std::ceil(*seconds * double(options.fps) - 1e-9);
    runFrames(frames > 0 ? uint64_t(frames) : 0);
    return true;
}

bool Driver::cmdClock(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "set") {
        std::optional<int64_t> at = FakeClock::parseIso8601(args[1]);
        if (!at) return fail("bad argument: clock set expects ISO 8601 with a zone: " + args[1]);
        setClock(*at);
        return true;
    }
    const std::string& step = args.size() == 1 ? args[0] : std::string();
    if (step.size() < 2 || (step[0] != '+' && step[0] != '-') || step[1] == '+' || step[1] == '-')
        return fail("bad argument: clock expects +S, -S or set TIME");
    std::optional<double> seconds = parseNumber(step.substr(1));
    if (!seconds || *seconds > kMaxClockStepSeconds) return fail("bad argument: clock " + step);
    int64_t micros = std::llround(*seconds * double(kMicrosPerSecond));
    setClock(fakeClock->nowUtcMicros() + (step[0] == '-' ? -micros : micros));
    return true;
}

bool Driver::cmdTz(const std::vector<std::string>& args) {
    if (args.size() != 1) return fail("bad argument: tz expects one zone name");
    if (!fakeClock->setZone(args[0])) return fail("unknown time zone: " + args[0]);
    return true;
}

bool Driver::cmdButton(const std::vector<std::string>& args) {
    if (args.size() != 1) return fail("bad argument: button expects one name");
    UiButton* found = nullptr;
    for (UiButton* b : world->findAll<UiButton>()) {
        if (!b->enabled || b->command != args[0]) continue;
        if (!found || (!found->interactable && b->interactable)) found = b;
    }
    if (!found) return fail("no shown button: " + args[0]);
    found->press();
    return true;
}

bool Driver::cmdTap(const std::vector<std::string>& args) {
    std::optional<double> x = args.size() == 2 ? parseNumber(args[0]) : std::nullopt;
    std::optional<double> y = args.size() == 2 ? parseNumber(args[1]) : std::nullopt;
    if (!x || !y) return fail("bad argument: tap expects X Y");
    Camera* camera = Camera::main();
    if (!camera) return fail("no main camera to tap through");
    UiButton* target = nullptr;
    for (UiButton* b : world->findAll<UiButton>())
        if (b->enabled && b->command == "tap") {
            target = b;
            break;
        }
    if (!target) return fail("no shown button: tap");
    Input& input = world->input();
    input.position = camera->worldToScreen(Vec3(float(*x), float(*y), 0));
    input.held = false;
    input.releasedThisFrame = true;
    target->press();
    return true;
}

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

bool Driver::cmdAnswer(const std::vector<std::string>& args) {
    std::optional<DialogQueue::Answer> answer = args.size() == 1 ? parseAnswer(args[0]) : std::nullopt;
    if (!answer) return fail("bad argument: answer expects positive, negative or close");
    if (!dialogQueue->answer(*answer)) return fail("no dialog open to answer");
    return true;
}

nlohmann::ordered_json Driver::snapshotMembers() {
    Json game = options.snapshot ? options.snapshot(*world) : Json(GameScenes::snapshot(*world));
    if (!game.is_object()) game = Json::object();

    Json open = Json::array();
    for (const DialogQueue::Dialog& d : dialogQueue->open()) open.push_back(d.id);
    Json settings = Json::object();
    for (const SavedSettings::Entry& e : store->entries()) {
        if (const int32_t* i = std::get_if<int32_t>(&e.value)) settings[e.key] = *i;
        else settings[e.key] = std::get<std::string>(e.value);
    }

    // The order a reader of the event expects; members the game adds beyond these go before the driver's own.
    static const char* const order[] = {"scene", "state", "texts", "pet", "pellets", "dirt", "overlay", "shown"};
    static const char* const tail[] = {"music", "muted"};
    Json result = Json::object();
    auto known = [](const std::string& key) {
        for (const char* k : order)
            if (key == k) return true;
        for (const char* k : tail)
            if (key == k) return true;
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
    if (!launched) return nlohmann::json::object();
    return nlohmann::json(snapshotMembers());
}
