#pragma once
#include <cstdint>
#include <vector>

#include "engine/DrawCommand.h"
#include "engine/Math.h"

class Canvas;
class DrawRecorder;
class RectTransform;
class SceneObject;
class UiGraphic;

// One canvas's interface in drawing order, flattened from the tree: which objects are shown,
// their rectangles, canvases and graphics. What it holds changes only when objects or components
// come or go or are shown, hidden or moved in the tree, so it is made again only then.
// Each element's place and draw calls are kept from the last frame and used again while its
// fields (the interface clock tells), its parent's place and the screen stay: an interface that
// is unchanged is not walked again, and one element that moves is the only one drawn again.
class UiDrawList {
public:
    explicit UiDrawList(Canvas& canvas);
    Canvas& canvas() const { return *root; }
    // reuse false: everything is placed and drawn again, nothing kept is used.
    void draw(DrawRecorder& recorder, const Rect& screen, bool reuse = true);

private:
    // Where an element is drawn: its rectangle with y up, as the anchors are, its opacity after
    // its parents', and the canvas's scale.
    struct Place {
        Rect up;
        float alpha = 1;
        float scale = 1;
        bool operator==(const Place&) const = default;
    };
    struct Node {
        int parent;              // the node whose place this one's comes from; -1 for the canvas
        RectTransform* rect;     // null under an object that is no interface element
        Canvas* canvas;          // a canvas starts again from the screen at its own scale
        uint32_t firstGraphic, graphicCount;
        uint32_t end = 0;        // the node after its subtree
        // Its calls of the last frame, where they are in `calls`.
        uint32_t firstCall = 0, callCount = 0;
    };
    // One draw's running state: where the canvas's calls start in the frame, and the run of
    // kept calls not yet added.
    struct Walk {
        DrawRecorder& recorder;
        const Rect& screen;
        const Place& start;
        size_t base;
        bool fresh, logged;
        size_t runFrom = 0, runCount = 0;
        bool redrew = false;
    };
    bool walkRange(Walk& walk, size_t from, size_t to, bool parentStill);
    void keepStretch(Walk& walk, size_t from, size_t to);
    void flushRun(Walk& walk);
    void addKept(Walk& walk, uint32_t from, uint32_t count);
    void add(SceneObject& object, int parent);
    void listOwners();
    // From the interface clock's log, which nodes' fields changed since the kept calls were made;
    // false when the log no longer reaches back that far.
    bool markChanged();
    Place startPlace(const Rect& screen) const;
    bool graphicsAsKept(const Node& node, bool logged) const;
    bool enabledAsKept() const;
    void drawGraphics(DrawRecorder& recorder, const Node& node, const Place& place, const Rect& screen);

    Canvas* root;
    std::vector<Node> nodes;
    std::vector<UiGraphic*> graphics;
    std::vector<uint8_t> graphicShown;   // each graphic's enabled flag when it was last drawn
    std::vector<Place> places;
    std::vector<uint8_t> moved;       // this frame: the node's place is not the kept one
    // Where each node's components are in memory, by address, to tell whose a changed field is.
    struct Owner {
        uintptr_t begin, end;
        uint32_t node;
    };
    std::vector<Owner> owners;
    std::vector<uint8_t> touched;     // this frame: a field of the node's components changed
    std::vector<uint32_t> touchedNodes;
    // The calls of the last frame, in order, and what they were made at: nothing kept before
    // the first frame.
    std::vector<DrawCommand> calls, nextCalls;
    bool kept = false;
    Rect keptScreen;
    Place keptStart;
    uint64_t keptAt = 0;   // the interface clock's reading when they were made
    bool anyRetries = false;
};
