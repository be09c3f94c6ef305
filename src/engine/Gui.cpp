/*
 * Records GUI calls as commands after begin, then paints them back to front through the backend.
 * Buttons answer while being recorded, against the click begin stored, so with overlapping buttons
 * call order, not depth, decides which one takes it. Text textures are cached by string across
 * paints.
 */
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
    // Only the pixel at 0, 0 is read; its colour fills the whole rectangle.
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
    // Equal depths keep their call order, so a later call paints over an earlier one.
    for (const Command& c : commands) {
        // A fade that ends a hair above transparent would otherwise cover the screen for a frame.
        if (c.kind != Command::Kind::Label && showsOnScreen(c.color.a)) backend.fillRect(c.rect, c.color);
        if (c.text.empty()) continue;
        const Label& l = labelTexture(backend, c.text);
        if (l.texture) {
            // Labels start at the left edge, other text is centred: x 100, width 200 and text 80
            // wide give 160.
            float x = c.kind == Command::Kind::Label ? c.rect.x : c.rect.x + (c.rect.width - float(l.width)) * 0.5f;
            backend.drawTexture(l.texture, Rect(x, c.rect.y + 2, float(l.width), float(l.height)), 0, false, false,
                                Color::white());
        }
    }
    // Drops labels this paint did not use and clears the mark on the rest, so each must be used
    // again to stay.
    for (auto it = labels.begin(); it != labels.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            if (it->second.texture) backend.releaseTexture(it->second.texture);
            it = labels.erase(it);
        }
    }
}

const Gui::Label& Gui::labelTexture(Backend& backend, const std::string& text) {
    // Texture ids belong to the backend that made them, so another backend starts with an empty
    // cache.
    if (labelOwner != &backend) releaseTextures();
    labelOwner = &backend;
    Label& l = labels[text];
    // A text that rendered to 0 is retried at the next paint, not within this one.
    if (!l.used && !l.texture) l.texture = backend.renderText(text, TextStyle{14, Color::white(), false}, l.width, l.height);
    l.used = true;
    return l;
}

void Gui::releaseTextures() {
    if (labelOwner)
        for (auto& [text, l] : labels)
            if (l.texture) labelOwner->releaseTexture(l.texture);
    labels.clear();
    labelOwner = nullptr;
}
