// A frame that redraws only its damaged part must give the very pixels of a whole redraw: the
// software renderer into a surface, frame after frame of moving, scaled, turned, mirrored and
// translucent pictures, fills, circles and a changing text.
#ifdef HAMSTER_HAVE_SDL
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/DrawRecorder.h"
#include "platform/sdl/SdlBackend.h"

namespace {
namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sprite(const char* name) { return std::string(HAMSTER_ASSET_DIR) + "/sprites/" + name; }

// One backend and the pictures the frames draw, loaded in the same order on each backend so that
// their ids agree.
struct Screen {
    std::unique_ptr<Backend> backend = SdlBackend::createOffscreen(540, 960);
    DrawRecorder recorder{*backend};
    TextureId cage = 0, pet = 0, food = 0, button = 0;

    Screen() {
        cage = backend->loadTexture(sprite("bg_cage.svg"), 540, 960);
        pet = backend->loadTexture(sprite("hamster_walk_0.svg"), 113, 90);
        food = backend->loadTexture(sprite("food.svg"), 40, 40);
        button = backend->loadTexture(sprite("btn_food.svg"), 96, 96);
    }
};

// Frame n of a little play: the pet walks and turns, pellets fall, a fade comes and goes, the
// text changes now and then.
void drawFrame(Screen& s, int n, TextureId label) {
    Backend& b = s.recorder;
    b.setViewport(Rect(0, 0, 540, 960));
    b.clear(Color(0.9f, 0.85f, 0.7f, 1));
    b.drawTexture(s.cage, Rect(0, 0, 540, 960), 0, false, false, Color::white());
    const float t = float(n);
    b.drawTexture(s.pet, Rect(100 + 7.3f * t, 500 + 2.1f * std::sin(t), 113.4f, 90.2f), (n % 7) * 3.5f, n % 10 >= 5,
                  false, Color::white());
    for (int i = 0; i < 3; ++i)
        b.drawTexture(s.food, Rect(60 + 150.0f * i, 100 + 11.7f * t + 5 * i, 36.6f + i, 36.6f + i), 0, false, i == 2,
                      Color(1, 1, 1, 0.5f + 0.2f * i));
    b.drawCircle(Vec2(270 + 3.3f * t, 700), 6.5f + (n % 4), Color(0.2f, 0.6f, 1, 0.8f));
    b.setViewport(Rect(20.5f, 20.5f, 500, 200));
    b.drawTexture(label, Rect(30, 30, 200, 30), 0, false, false, Color::black());
    b.drawTexture(s.button, Rect(400, 40 + (n / 8) * 4.5f, 96, 96), 0, false, false, Color::white());
    b.setViewport(Rect(0, 0, 540, 960));
    if (n >= 20 && n < 30) b.fillRect(Rect(0, 0, 540, 960), Color(0, 0, 0, 0.05f * float(n - 20)));
}

TEST(DamageDraw, EveryPartlyRedrawnFrameEqualsTheWholeRedraw) {
    Screen partly, whole;
    ASSERT_TRUE(partly.backend && whole.backend);
    const fs::path dir = fs::temp_directory_path() / ("damage-draw-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (int n = 0; n < 40; ++n) {
        TextStyle style;
        style.fontSize = 24;
        int w = 0, h = 0;
        const std::string text = "Day " + std::to_string(1 + n / 6) + " 3.5cm";
        TextureId partlyLabel = partly.backend->renderText(text, style, w, h);
        TextureId wholeLabel = whole.backend->renderText(text, style, w, h);
        for (Screen* s : {&partly, &whole}) {
            s->recorder.begin();
            drawFrame(*s, n, s == &partly ? partlyLabel : wholeLabel);
        }
        whole.recorder.invalidate();
        for (Screen* s : {&partly, &whole}) {
            s->recorder.replay();
            s->backend->endFrame();
            s->recorder.finish();
        }
        ASSERT_TRUE(partly.backend->savePng((dir / "partly.png").string()));
        ASSERT_TRUE(whole.backend->savePng((dir / "whole.png").string()));
        ASSERT_EQ(bytesOf(dir / "partly.png"), bytesOf(dir / "whole.png")) << "frame " << n;
        partly.backend->releaseTexture(partlyLabel);
        whole.backend->releaseTexture(wholeLabel);
    }
    fs::remove_all(dir);
}
}  // namespace
#endif
