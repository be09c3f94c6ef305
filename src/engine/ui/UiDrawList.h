#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

class Backend;
class Canvas;
class RectTransform;
class SceneObject;
class UiGraphic;

// One canvas's interface in drawing order, flattened from the tree: which objects are shown,
// their rectangles, canvases and graphics. What it holds changes only when objects or components
// come or go or are shown, hidden or moved in the tree, so it is made again only then; the
// rectangles, opacities and graphics themselves are read as they are every frame.
class UiDrawList {
public:
    explicit UiDrawList(Canvas& canvas);
    Canvas& canvas() const { return *root; }
    void draw(Backend& backend, const Rect& screen);

private:
    // Where an element is drawn: its rectangle with y up, as the anchors are, its opacity after
    // its parents', and the canvas's scale.
    struct Place {
        Rect up;
        float alpha = 1;
        float scale = 1;
    };
    struct Node {
        int parent;              // the node whose place this one's comes from; -1 for the canvas
        RectTransform* rect;     // null under an object that is no interface element
        Canvas* canvas;          // a canvas starts again from the screen at its own scale
        uint32_t firstGraphic, graphicCount;
    };
    void add(SceneObject& object, int parent);

    Canvas* root;
    std::vector<Node> nodes;
    std::vector<UiGraphic*> graphics;
    std::vector<Place> places;
};
