#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/DrawOrder.h"
#include "engine/DrawRecorder.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/backend/Backend.h"
#include "engine/Task.h"
#include "engine/TaskScheduler.h"
#include "engine/TweenRunner.h"
#include "engine/ui/UiDrawList.h"

class Camera;
class Canvas;
class Component;
class Overlay;
class Renderer;
class RandomSource;
class ReferenceRemap;
class SceneObject;
class UiButton;
class UiInputField;
struct Platform;

// What a click at a screen point lands on in the UI (overlays aside): the topmost element that
// takes clicks, and the button or input field it is, if any.
struct UiHit {
    SceneObject* element = nullptr;
    UiButton* button = nullptr;
    UiInputField* field = nullptr;
};

// The world of one run of the game: scene objects, their components and the frame loop.
class Engine {
public:
    // The platform is the game's: the engine keeps it only to hand it to components.
    Engine(Backend& backend, Platform& platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the static helpers (Time, SceneManager::load, Instance accessors) use.
    static Engine* current();
    static Engine& get();

    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    // A deep copy of a template, shown, at a world position and rotation.
    SceneObject* instantiate(const SceneObject& original, Vec3 position, Vec3 eulerAngles, SceneObject* parent = nullptr);
    // A deep copy attached to a parent, keeping the copy's local placement.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent);
    // Takes effect at the end of the frame.
    void destroy(SceneObject* object);

    // First component of type T on a shown object, in creation order.
    template <class T>
    T* find() const {
        return findIf<T>([](const T&) { return true; });
    }
    // The same, the first that passes a test (without making the list findAll makes).
    template <class T, class Test>
    T* findIf(Test test) const {
        for (const auto& [object, t] : indexOf<T>().found)
            if (object->activeInHierarchy() && test(*static_cast<T*>(t))) return static_cast<T*>(t);
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        for (const auto& [object, t] : indexOf<T>().found)
            if (object->activeInHierarchy()) out.push_back(static_cast<T*>(t));
        return out;
    }
    SceneObject* findObject(const std::string& name) const;
    const std::vector<std::unique_ptr<SceneObject>>& allObjects() const { return objects; }
    // Moves whenever an object or a component comes or goes, or an object is shown, hidden or
    // moved in the tree: what was worked out from the tree's shape holds while it stays.
    uint64_t treeVersion() const { return structureStamp + SceneObject::hierarchyStamp; }

    // One frame with the given frame time in seconds.
    void frame(double deltaSeconds);
    // Builds a scene now (the launch). Asked for inside a frame, a pass or a task, it is queued
    // as SceneManager::load is, so nothing is freed under a live iteration.
    void loadSceneNow(const std::string& name);
    // The background hook. Asked for under a live pass, it is queued to the next frame's input step.
    void applicationPause(bool paused);

    TaskHandle startTask(Component& owner, Task task);
    void stopTask(TaskHandle handle) { scheduler.stop(handle); }

    Backend& backend() const { return *backendRef; }
    Platform& platform() const { return *platformRef; }
    SceneManager& scenes() { return sceneManager; }
    TaskScheduler& tasks() { return scheduler; }
    TweenRunner& tweens() { return tweenRunner; }
    Input& input() { return inputState; }
    Gui& gui() { return guiPass; }
    // Overlays are drawn in the order they were added; the one added last is on top and gets input first.
    void addOverlay(Overlay* overlay);
    void removeOverlay(Overlay* overlay);
    // What overlay covers a screen point, if any (the topmost's words).
    std::optional<std::string> overlayCoverAt(Vec2 point) const;

    // Sorting layers in drawing order; unknown names draw with the first.
    void setSortingLayers(std::vector<std::string> names) {
        sortingLayers = std::move(names);
        ++sortingLayersSet;
    }
    int sortingLayerIndex(const std::string& name) const;

    int screenWidth() const { return backendRef->screenWidth(); }
    int screenHeight() const { return backendRef->screenHeight(); }

    double time() const { return gameTime; }
    float deltaTime() const { return frameDelta; }
    uint64_t frameCount() const { return frames; }
    // Runs after the frame is drawn and before it is shown (a capture of the picture); a frame
    // with one set is always drawn.
    std::function<void()> beforePresent;
    // A frame is drawn and presented only when its draw calls differ from the picture on screen;
    // this asks for the next one to be drawn anyway (the window lost its picture).
    void markDirty() { recorder.invalidate(); }
    // Whether the last frame was drawn, and how many were.
    bool frameDrawn() const { return lastFrameDrawn; }
    uint64_t framesDrawn() const { return drawnFrames; }
    // Each canvas draws again only the elements whose fields, parents or screen moved and adds
    // the kept calls of the rest, from a list of its elements kept while its subtree keeps its
    // shape; off, every canvas's list is made again and walked and drawn whole each frame (the
    // check that both give the same frame).
    bool reuseInterfaceCalls = true;
    int targetFrameRate = 60;
    bool vSync = false;
    // Set by whoever creates the engine: the random draws of engine components, and what a
    // window's close request does.
    RandomSource* random = nullptr;
    std::function<void()> onQuitRequested;
    // Runs the pointer events of a frame through overlays and the UI (the run loop feeds it).
    void deliverPointer(const PointerEvent& event);
    void deliverEscape();
    // Where a click would land, without clicking (a script aims its clicks with this).
    UiHit uiHitAt(Vec2 position) const;

private:
    // Every component of one type on a live object, shown or not, in the order find walks them.
    // The render and GUI passes ask for the same few types every frame, and a dynamic_cast over
    // every component of the scene cost more than the rest of the frame; so the answer is kept
    // until an object or a component comes or goes.
    //
    // Objects are kept in the order they were made (their serials), so an index is brought up to
    // date by dropping what was destroyed and adding the objects made since: only a component
    // added to an object an index may already have looked at makes every index start again.
    struct TypeIndex {
        uint64_t stamp = 0;
        uint64_t reshapes = 0, removals = 0;
        uint64_t lastSerial = 0;   // the newest object looked at
        std::vector<std::pair<SceneObject*, void*>> found;
        void dropDestroyed() {
            std::erase_if(found, [](const std::pair<SceneObject*, void*>& f) { return f.first->isDestroyed(); });
        }
    };
    template <class T>
    const TypeIndex& indexOf() const {
        // A slot per type, numbered on first use: no hashing of type names on every find.
        static const size_t slot = nextTypeSlot++;
        if (slot >= typeIndex.size()) typeIndex.resize(slot + 1);
        TypeIndex& index = typeIndex[slot];
        if (index.stamp != structureStamp) {
            auto from = objects.begin();
            if (index.reshapes != reshapes) {
                index.found.clear();
            } else {
                if (index.removals != removals) index.dropDestroyed();
                from = objects.end();
                while (from != objects.begin() && (*(from - 1))->serial() > index.lastSerial) --from;
            }
            // Each object keeps its own answers, so only objects new since the last build cast.
            for (auto o = from; o != objects.end(); ++o)
                if (!(*o)->isDestroyed())
                    for (Component* c : (*o)->componentsOfType<T>()) index.found.emplace_back(o->get(), static_cast<T*>(c));
            if (!objects.empty()) index.lastSerial = std::max(index.lastSerial, objects.back()->serial());
            lookedAtSerial = std::max(lookedAtSerial, index.lastSerial);
            index.stamp = structureStamp;
            index.reshapes = reshapes;
            index.removals = removals;
        }
        return index;
    }
    // Every T of the index, shown or not, in find's order.
    template <class T>
    std::vector<T*> everyIndexed() const {
        std::vector<T*> out;
        for (const auto& [object, t] : indexOf<T>().found) out.push_back(static_cast<T*>(t));
        return out;
    }
    static inline size_t nextTypeSlot = 0;
    mutable std::vector<TypeIndex> typeIndex;
    uint64_t structureStamp = 1;
    // Moves when a component is added to an object an index may have looked at, and when objects
    // are marked destroyed; the newest object any index looked at.
    uint64_t reshapes = 1, removals = 0;
    mutable uint64_t lookedAtSerial = 0;
    friend class SceneObject;
    void registerComponent(Component* c);
    void awakeComponent(Component* c);
    void awakeTree(SceneObject* o);
    SceneObject* copyTree(const SceneObject& original, SceneObject* parent, ReferenceRemap& remap);
    SceneObject* copyWhole(const SceneObject& original, SceneObject* parent);
    void runStarts();
    void runUpdates();
    void runGui();
    void render();
    // The frame's draw calls: the scene's, then (when asked) the interface pass's and the overlays'.
    void paintFrame(bool withGui);
    void paintGui();
    void drawIfChanged();
    void destroyNow(SceneObject* o);
    void flushDestroys();
    void switchScene(const std::string& name);
    void pollInput();
    void deliverQueuedPauses();
    // A field that was hidden loses the focus, and with no focused field the text input stops.
    void releaseHiddenFocus();
    bool textInputOn = false;
    bool uiClick(Vec2 position);
    bool underLiveIteration() const;
    void remapCopy(const ReferenceRemap& remap, SceneObject& copy);

    // Counts the iterations over the engine's lists that are running (a pass, a destroy flush).
    struct Iteration {
        explicit Iteration(Engine& e) : engine(e) { ++engine.liveIterations; }
        ~Iteration() { --engine.liveIterations; }
        Iteration(const Iteration&) = delete;
        Iteration& operator=(const Iteration&) = delete;
        Engine& engine;
    };

    Backend* backendRef;
    Platform* platformRef;
    // The draw passes draw into this; the backend sees only frames that change the picture.
    DrawRecorder recorder;
    Engine* previous;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Component*> components;
    // What the passes' kept lists depend on: objects or components came or went, were shown or
    // hidden, woke or started. While it stays the same, a kept list holds.
    // The four counts only grow, so their sum moves whenever one of them does: one number
    // compared, not four.
    using Watch = uint64_t;
    Watch watch() const { return structureStamp + SceneObject::hierarchyStamp + wakes + starts; }
    uint64_t wakes = 0, starts = 0, registrations = 0;
    // Where in the components the started, shown ones whose type has the update or onGui hook
    // are; taken again when the watch moves or a member turned out to lack the hook.
    struct HookList {
        Watch taken = 0;
        bool stale = true;
        std::vector<size_t> members;
    };
    HookList updaters, guiHooks;
    // The hook and its flag are template arguments, so the pass calls the hook directly.
    template <bool Component::*lacks, void (Component::*hook)()>
    void runHook(HookList& list);
    // The pause pass iterates its own copy, so a hook that adds components never changes the list under it.
    std::vector<Component*> pauseSnapshot;
    // The draw passes' orders, each set of items taken again when an object or component comes
    // or goes; renderers in registration order, cameras and canvases in find's.
    DrawOrder<Renderer> rendererOrder;
    DrawOrder<Camera> cameraOrder;
    mutable DrawOrder<Canvas> canvasOrder;
    uint64_t rendererStamp = 0, cameraStamp = 0;
    mutable uint64_t canvasStamp = 0;
    // The shown ones of this frame, in drawing order.
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    mutable std::vector<Canvas*> canvases;
    const std::vector<Canvas*>& sortedCanvases() const;
    // Each shown canvas's interface in drawing order, made again when something in the canvas's
    // subtree was shown, hidden, added or moved (a change elsewhere in the scene keeps it).
    struct CanvasList {
        Canvas* canvas;
        uint64_t registration;   // a canvas made where a freed one was is another canvas
        uint64_t shapeAt;        // the canvas object's subtree stamp the list was made at
        UiDrawList list;
    };
    std::vector<CanvasList> uiLists;
    uint64_t uiListsPruned = 0;
    UiDrawList& canvasList(Canvas& canvas);
    std::vector<bool> queuedPauses;
    std::vector<Component*> unstarted;   // in creation order; hidden ones wait here until shown
    // A waiting component starts only once the watch moves, or when one that lacked nothing but
    // its enabled flag has it: while the watch stays, only those are looked at again.
    Watch lastStartLook = 0;
    std::vector<Component*> waitingDisabled;
    std::vector<SceneObject*> pendingDestroys;
    std::vector<Overlay*> overlays;
    std::vector<std::string> sortingLayers{"Default"};
    uint64_t sortingLayersSet = 1;
    int sortingLayerOf(const Renderer& r) const;
    SceneManager sceneManager;
    TaskScheduler scheduler;
    TweenRunner tweenRunner;
    Input inputState;
    Gui guiPass;
    double gameTime = 0;
    float frameDelta = 0;
    uint64_t frames = 0;
    uint64_t drawnFrames = 0;
    bool lastFrameDrawn = false;
    // Whether this frame's and the last frame's draw calls were made (nobody may see them).
    bool framePainted = false;
    bool paintedBefore = false;
    uint64_t nextSerial = 1;
    bool building = false;
    bool inFrame = false;
    int liveIterations = 0;
};
