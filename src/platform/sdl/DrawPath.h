#pragma once
#include <optional>
#include <string>
#include <sys/types.h>

// Which of SDL's renderers draws the window. OpenGL that is only a CPU rasteriser (llvmpipe,
// softpipe, swrast) costs several times what SDL's software renderer drawing straight into the
// window's surface costs, for the same pixels; a real GPU is cheaper still. What OpenGL is here is
// measured by asking it, in a child process, so that the game never loads the GL driver when it
// will not use it. SDL only, so that the bare benchmark program chooses the same way.
class DrawPath {
public:
    enum class Kind { Accelerated, Software };

    // Starts the choice: an override (HAMSTER_DRAW_PATH=software|accelerated, or forceSoftware
    // for --software), a verdict kept in verdictFile (empty: none) from an earlier launch on this
    // display, or else the probe, which runs while the caller goes on opening the window.
    DrawPath(bool forceSoftware, std::string verdictFile);
    ~DrawPath();
    DrawPath(const DrawPath&) = delete;
    DrawPath& operator=(const DrawPath&) = delete;

    // Waits for the probe if one runs; the same answer on every call.
    Kind kind();
    // Why, in words for the log.
    const std::string& reason();
    // Sets SDL's hints for the chosen path; call before the renderer is made.
    void applyHints();
    // Makes the renderer of the chosen path, falling back to software if the accelerated one fails.
    struct SDL_Renderer* createRenderer(struct SDL_Window* window);

    // The probe's own run: when the process was started as the probe, prints what OpenGL
    // renders with and gives the exit status; call it first thing in main().
    static std::optional<int> runProbeIfAsked();
    // True for the renderer names of Mesa's CPU rasterisers.
    static bool isCpuRasteriser(const std::string& glRenderer);

private:
    void decide(Kind k, std::string why);
    void startProbe();
    void finishProbe();
    std::string verdictKey() const;
    bool readVerdict();
    void writeVerdict() const;

    std::string verdictFile;
    std::optional<Kind> chosen;
    std::string why;
    std::string rendererName;   // what the probe found
    pid_t probe = -1;
    int probeOutput = -1;
};
