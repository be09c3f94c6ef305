/*
 * Picks the accelerated or the software SDL renderer and then creates it. The constructor settles
 * the choice at once from the environment, the caller's flag or a kept verdict; failing these, it
 * starts the same executable again as a child with a marker variable set. In the child,
 * runProbeIfAsked prints OpenGL's renderer name into a pipe and exits. In the parent, the first
 * call that needs the answer goes through kind() to finishProbe, which reads the pipe, reaps the
 * child and, unless time ran out, keeps the verdict for later launches.
 */
#include "platform/sdl/DrawPath.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace {
constexpr const char* kProbeVariable = "HAMSTER_GL_PROBE";
constexpr const char* kOverrideVariable = "HAMSTER_DRAW_PATH";
// A probe that hangs (a broken driver) must not hold up the launch for long.
constexpr int kProbeTimeoutMs = 3000;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// tolower is undefined for negative values, so each character goes through unsigned char.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

DrawPath::DrawPath(bool forceSoftware, std::string file) : verdictFile(std::move(file)) {
    const std::string asked = lower(env(kOverrideVariable));
    // The first match wins: HAMSTER_DRAW_PATH=accelerated beats even forceSoftware, and any other
    // value of it falls through to the next test. Choices made here are not written to the verdict
    // file.
    if (asked == "software") decide(Kind::Software, std::string(kOverrideVariable) + "=software");
    else if (asked == "accelerated") decide(Kind::Accelerated, std::string(kOverrideVariable) + "=accelerated");
    else if (forceSoftware) decide(Kind::Software, "--software");
    else if (lower(env("SDL_RENDER_DRIVER")) == "software") decide(Kind::Software, "SDL_RENDER_DRIVER=software");
    else if (!readVerdict()) startProbe();
}

DrawPath::~DrawPath() {
    // Still set only when nobody asked for the answer. The child is killed before the wait, so
    // that the wait is short, and reaped so that no zombie stays behind.
    if (probe > 0) {
        kill(probe, SIGKILL);
        waitpid(probe, nullptr, 0);
    }
    if (probeOutput >= 0) close(probeOutput);
}

void DrawPath::decide(Kind k, std::string reason) {
    chosen = k;
    why = std::move(reason);
}

// chosen is empty only while a probe runs: startProbe decides by itself when it cannot start one,
// and finishProbe decides on every path, so the dereference holds.
DrawPath::Kind DrawPath::kind() {
    if (!chosen) finishProbe();
    return *chosen;
}

const std::string& DrawPath::reason() {
    kind();
    return why;
}

bool DrawPath::isCpuRasteriser(const std::string& glRenderer) {
    const std::string r = lower(glRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

// What decides the answer: the display, and what could make OpenGL choose another driver.
std::string DrawPath::verdictKey() const {
    std::string key;
    for (const char* name : {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "DISPLAY", "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER",
                             "MESA_LOADER_DRIVER_OVERRIDE", "__GLX_VENDOR_LIBRARY_NAME", "SDL_RENDER_DRIVER"})
        key += std::string(name) + "=" + env(name) + ";";
    // A GPU appearing or going (a driver installed, a device passed through) changes these.
    std::error_code ec;
    std::vector<std::string> devices;
    // Every entry of /dev/dri counts, but in /dev only names starting with nvidia. A folder that
    // is missing sets ec and gives no entries.
    for (const char* dir : {"/dev/dri", "/dev"})
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            std::string name = entry.path().filename().string();
            if (std::string(dir) == "/dev/dri" || name.rfind("nvidia", 0) == 0) devices.push_back(entry.path().string());
        }
    // Directory order is unspecified; unsorted, the same devices could give another key and a
    // needless probe.
    std::sort(devices.begin(), devices.end());
    for (const std::string& d : devices) key += d + ";";
    return key;
}

// Expects three lines: key, verdict and renderer name. A missing line, a different key or an
// unknown verdict gives false, and the constructor then probes afresh.
bool DrawPath::readVerdict() {
    if (verdictFile.empty()) return false;
    std::ifstream in(verdictFile);
    std::string key, verdict, renderer;
    if (!std::getline(in, key) || !std::getline(in, verdict) || !std::getline(in, renderer) || key != verdictKey())
        return false;
    rendererName = renderer;
    if (verdict == "software" && renderer == "nothing") decide(Kind::Software, "no OpenGL to draw with (kept from an earlier launch)");
    else if (verdict == "software") decide(Kind::Software, "OpenGL renders with " + renderer + " (a CPU rasteriser; kept from an earlier launch)");
    else if (verdict == "accelerated") decide(Kind::Accelerated, "OpenGL renders with " + renderer + " (kept from an earlier launch)");
    else return false;
    return true;
}

// Needs chosen to be set. The inner block closes the stream before the rename, which puts the new
// file in place of the old one in a single step.
void DrawPath::writeVerdict() const {
    if (verdictFile.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(verdictFile).parent_path(), ec);
    const std::string temp = verdictFile + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << verdictKey() << '\n' << (*chosen == Kind::Software ? "software" : "accelerated") << '\n' << rendererName
            << '\n';
        if (!out) return;
    }
    std::filesystem::rename(temp, verdictFile, ec);
}

// Returns without waiting for the child. When the pipe or the child cannot be made, it decides for
// Accelerated and keeps no verdict, so the next launch tries again.
void DrawPath::startProbe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        decide(Kind::Accelerated, "OpenGL could not be asked (no pipe)");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The probe's complaints about a missing driver are not the game's.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    envText.push_back(std::string(kProbeVariable) + "=1");
    // These pointers lead into the strings of envText, which must therefore be complete before the
    // first is taken and must outlive the spawn.
    std::vector<char*> envp;
    for (std::string& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    int failed = posix_spawn(&probe, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy as its stdout. Were this end left open here, the read in
    // finishProbe would never see the end of the output.
    close(fds[1]);
    if (failed != 0) {
        // After a failed spawn the pid is unspecified, and the destructor must not kill a
        // stranger.
        probe = -1;
        close(fds[0]);
        decide(Kind::Accelerated, "OpenGL could not be asked (the probe did not start)");
        return;
    }
    probeOutput = fds[0];
}

void DrawPath::finishProbe() {
    std::string renderer;
    bool timedOut = false;
    // The time runs from this first wait, not from the child's start, and covers all the reads
    // together: after 1000 ms spent, the next poll waits at most 2000.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeTimeoutMs);
    char buffer[256];
    for (;;) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        pollfd p{probeOutput, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            timedOut = true;
            break;
        }
        ssize_t n = read(probeOutput, buffer, sizeof buffer);
        if (n <= 0) break;
        renderer.append(buffer, size_t(n));
    }
    close(probeOutput);
    probeOutput = -1;
    // Without the kill, waitpid would block for as long as the child hangs.
    if (timedOut) kill(probe, SIGKILL);
    int status = 0;
    waitpid(probe, &status, 0);
    probe = -1;
    while (!renderer.empty() && std::isspace(static_cast<unsigned char>(renderer.back()))) renderer.pop_back();
    if (timedOut) {
        decide(Kind::Accelerated, "OpenGL did not answer within " + std::to_string(kProbeTimeoutMs) + " ms");
        return;   // not kept: the next launch asks again
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || renderer.empty()) {
        // No OpenGL at all: SDL's accelerated renderer would fall back to software anyway.
        decide(Kind::Software, "no OpenGL to draw with");
    } else if (isCpuRasteriser(renderer)) {
        decide(Kind::Software, "OpenGL renders with " + renderer + " (a CPU rasteriser)");
    } else {
        decide(Kind::Accelerated, "OpenGL renders with " + renderer);
    }
    // readVerdict looks for the word "nothing" to tell a missing OpenGL from a CPU rasteriser.
    rendererName = renderer.empty() ? "nothing" : renderer;
    writeVerdict();
}

void DrawPath::applyHints() {
    // Straight into the window's surface: SDL would otherwise copy each frame into an OpenGL
    // texture, which a CPU rasteriser draws at many times the cost.
    if (kind() == Kind::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SDL_Renderer* DrawPath::createRenderer(SDL_Window* window) {
    applyHints();
    SDL_Renderer* renderer = nullptr;
    if (kind() == Kind::Accelerated) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        // Tells a failed accelerated renderer from a choice of software. applyHints left the hint
        // alone in the first case, so it is set here. Only the reason records the fallback; kind()
        // still answers Accelerated.
        if (kind() == Kind::Accelerated) {
            why += "; the accelerated renderer failed (" + std::string(SDL_GetError()) + "), drawing with software";
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

// Returns nothing in a normal run. In the child it returns only when SDL does not start; otherwise
// it ends the process itself.
std::optional<int> DrawPath::runProbeIfAsked() {
    const char* asked = std::getenv(kProbeVariable);
    if (!asked || std::strcmp(asked, "1") != 0) return std::nullopt;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    int status = 1;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context) {
        using GetString = const unsigned char* (*)(unsigned int);
        // Looked up at run time, so the program needs no link to an OpenGL library. The call works
        // because creating the context also made it current.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned int kGlRenderer = 0x1F01;
        const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
        if (name) {
            std::printf("%s\n", reinterpret_cast<const char*>(name));
            status = 0;
        }
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    // _exit does not flush stdio, and output to a pipe is buffered, so the name would be lost
    // without this.
    std::fflush(stdout);
    // Straight out: the GL driver's own teardown is no part of the answer.
    _exit(status);
}
