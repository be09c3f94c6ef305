#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"

class Backend;
class Texture2D;

// The immediate-mode GUI pass. Components call it from onGui(); the draws are kept and painted
// after the scene, lower depth in front. Rectangles are screen pixels from the top left.
class Gui {
public:
    void setDepth(int d) { depth = d; }
    int getDepth() const { return depth; }
    void box(const Rect& r, const std::string& title);
    void label(const Rect& r, const std::string& text);
    void drawTexture(const Rect& r, const Texture2D& texture);
    // True when a click was released inside the rectangle this frame.
    bool button(const Rect& r, const std::string& text);

    int screenWidth = 540;
    int screenHeight = 960;

    // Run by the engine.
    void begin(bool clickReleased, Vec2 clickPosition);
    void paint(Backend& backend);
    // Gives back the label textures kept between frames.
    void releaseTextures();
    size_t commandCount() const { return commands.size(); }

private:
    struct Command {
        enum class Kind { Box, Label, Fill, Button } kind;
        int depth;
        Rect rect;
        std::string text;
        Color color;
        size_t order;
    };
    struct Label {
        int texture = 0;
        int width = 0, height = 0;
        bool used = false;
    };
    const Label& labelTexture(Backend& backend, const std::string& text);
    std::vector<Command> commands;
    // A label's texture is kept while the label shows, so an unchanged panel draws the same calls.
    std::map<std::string, Label> labels;
    Backend* labelOwner = nullptr;
    int depth = 0;
    bool clicked = false;
    Vec2 clickAt;
};
