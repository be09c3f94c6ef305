#include "engine/Gui.h"

#include <algorithm>

#include "engine/Texture2D.h"
#include "engine/backend/Backend.h"

void Gui::begin(bool clickReleased, Vec2 clickPosition) {
    commands.clear();
    depth = 0;
    clicked = clickReleased;
    clickAt = clickPosition;
}

void Gui::box(const Rect& r, const std::string& title) {
    commands.push_back({Command::Kind::Box, depth, r, title, Color(0.1f, 0.1f, 0.1f, 0.8f), commands.size()});
}

void Gui::label(const Rect& r, const std::string& text) {
    commands.push_back({Command::Kind::Label, depth, r, text, Color::white(), commands.size()});
}

void Gui::drawTexture(const Rect& r, const Texture2D& texture) {
    commands.push_back({Command::Kind::Fill, depth, r, {}, texture.shownPixel(0, 0), commands.size()});
}

bool Gui::button(const Rect& r, const std::string& text) {
    commands.push_back({Command::Kind::Button, depth, r, text, Color(0.3f, 0.3f, 0.3f, 0.9f), commands.size()});
    if (clicked && r.contains(clickAt)) {
        clicked = false;   // one click presses one button
        return true;
    }
    return false;
}

void Gui::paint(Backend& backend) {
    // Higher depths first, so lower depths end up in front.
    std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.depth > b.depth; });
    for (const Command& c : commands) {
        // A fade that ends a hair above transparent would otherwise cover the screen for a frame.
        if (c.kind != Command::Kind::Label && showsOnScreen(c.color.a)) backend.fillRect(c.rect, c.color);
        if (c.text.empty()) continue;
        int w = 0, h = 0;
        TextureId t = backend.renderText(c.text, TextStyle{14, Color::white(), false}, w, h);
        if (t) {
            float x = c.kind == Command::Kind::Label ? c.rect.x : c.rect.x + (c.rect.width - float(w)) * 0.5f;
            backend.drawTexture(t, Rect(x, c.rect.y + 2, float(w), float(h)), 0, false, false, Color::white());
            backend.releaseTexture(t);
        }
    }
}
