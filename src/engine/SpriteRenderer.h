#pragma once
#include <string>

#include "engine/Renderer.h"
#include "engine/backend/Backend.h"

// A picture in world space, centred on its object; a negative x scale mirrors it.
class SpriteRenderer : public Behaviour<SpriteRenderer, Renderer> {
public:
    std::string sprite;          // path under the resources, e.g. "sprites/food.svg"
    Vec2 size{1, 1};             // world units at scale 1
    Color color = Color::white();
    bool flipX = false;

    void setSprite(const std::string& path) {
        if (path != sprite) {
            sprite = path;
            texture = 0;
        }
    }
    void draw(const RenderView& view) override;

private:
    TextureId texture = 0;
    std::string loaded;
    int loadedW = 0, loadedH = 0;
    float drawnWidth = -1, drawnHeight = -1;
    int wantedW = 1, wantedH = 1;
    bool loadedFits = false;
};
