/*
 * Runs the game: it owns the scene objects, calls their components' hooks and turns the result
 * into a picture. A frame polls input, runs starts and updates, resumes tasks and tweens, records
 * the draw calls and shows them if they changed; last it frees what was destroyed and switches
 * scene. Destroys are queued, as are scene loads asked for during a frame, so component pointers
 * and list positions hold while hooks run. structureStamp moves when objects or components come or
 * go, and the cached draw orders are rebuilt when it has moved.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Overlay.h"
#include "engine/ReferenceRemap.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/backend/Backend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiInputField.h"

namespace {
Engine* currentEngine = nullptr;
}

// The engine made last becomes the current one; the one before it is remembered and comes back
// when this one is destroyed.
Engine::Engine(Backend& backend, Platform& platform)
    : backendRef(&backend), platformRef(&platform), recorder(backend), previous(currentEngine) {
    currentEngine = this;
}

Engine::~Engine() {
    // The onDestroy hooks run from here and may ask for the current engine, which must then be
    // this one.
    currentEngine = this;
    // Task frames may hold pointers into components, so they go while those still exist.
    scheduler.clear();
    // Roots are enough, since destroyNow takes the children along.
    for (auto& o : objects)
        if (!o->transform.parent() && !o->isDestroyed()) pendingDestroys.push_back(o.get());
    flushDestroys();
    guiPass.releaseTextures();
    for (Overlay* o : overlays) {
        o->releaseTextures();
        // Overlays are not owned here, so they are detached and keep no pointer to an engine that
        // is gone.
        o->addedTo = nullptr;
    }
    currentEngine = previous;
}

void Engine::addOverlay(Overlay* overlay) {
    // An overlay belongs to one engine at a time. Adding it again to the same engine moves it to
    // the end of the list, which puts it on top.
    if (overlay->addedTo) overlay->addedTo->removeOverlay(overlay);
    overlay->addedTo = this;
    overlays.push_back(overlay);
}

void Engine::removeOverlay(Overlay* overlay) {
    overlays.erase(std::remove(overlays.begin(), overlays.end(), overlay), overlays.end());
    overlay->addedTo = nullptr;
}

Engine* Engine::current() { return currentEngine; }
Engine& Engine::get() { return *currentEngine; }


// Scene switches, pauses and new frames ask this first, as they would free components or run hooks
// beneath a loop or task still in progress.
bool Engine::underLiveIteration() const { return liveIterations > 0 || TaskScheduler::running() != nullptr; }

int Engine::sortingLayerIndex(const std::string& name) const {
    for (size_t i = 0; i < sortingLayers.size(); ++i)
        if (sortingLayers[i] == name) return int(i);
    // An unknown name ranks with the first layer.
    return 0;
}

int Engine::sortingLayerOf(const Renderer& r) const {
    // Asked for every renderer every frame, and the names seldom change: two numbers compared, not
    // a search. A name's change stamps are never reused, and a copied renderer's name starts
    // unstamped with the answer for the same value.
    Renderer::LayerSeen& seen = r.layerSeen;
    if (seen.layers != sortingLayersSet || seen.nameChangedAt != r.sortingLayerName.changedAt()) {
        seen.nameChangedAt = r.sortingLayerName.changedAt();
        seen.index = sortingLayerIndex(r.sortingLayerName);
        seen.layers = sortingLayersSet;
    }
    return seen.index;
}

SceneObject* Engine::createObject(const std::string& name, SceneObject* parent) {
    objects.push_back(std::make_unique<SceneObject>(*this, name, nextSerial++));
    ++structureStamp;
    SceneObject* o = objects.back().get();
    if (parent) o->transform.setParent(parent, false);
    return o;
}

// Of several objects with the same name the oldest active one is found; hidden and destroyed ones
// are passed over.
SceneObject* Engine::findObject(const std::string& name) const {
    for (auto& o : objects)
        if (!o->isDestroyed() && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void Engine::registerComponent(Component* c) {
    ++structureStamp;
    if (c->object().serial() <= lookedAtSerial) ++reshapes;
    // The number grows with each registration. It settles ties between renderers, and tells a new
    // canvas from a freed one that had the same address.
    c->registration = ++registrations;
    components.push_back(c);
    unstarted.push_back(c);
    // During a build the waking is left to whoever is building, so that awake finds the whole tree
    // in place.
    if (!building && c->object().activeInHierarchy()) awakeComponent(c);
}

void Engine::awakeComponent(Component* c) {
    if (c->awoken || c->removed) return;
    // Set before the call, so that an awake hook that leads back here does not run a second time.
    c->awoken = true;
    ++wakes;
    c->awake();
}

void Engine::awakeTree(SceneObject* o) {
    if (building || !o->activeInHierarchy()) return;
    Iteration live(*this);
    // Walked by index, because an awake hook may add components to this object and so move the
    // list. The children are walked from a copy for a like reason: a hook may add or move them.
    for (size_t i = 0; i < o->components.size(); ++i) awakeComponent(o->components[i].get());
    for (SceneObject* child : std::vector<SceneObject*>(o->transform.children())) awakeTree(child);
}

// Works from the parent down and notes each original with its copy in the remap. The cloned
// components still point into the original tree until remapCopy has run.
SceneObject* Engine::copyTree(const SceneObject& original, SceneObject* parent, ReferenceRemap& remap) {
    SceneObject* copy = createObject(original.name, parent);
    remap.add(original, *copy);
    copy->transform.localPosition = original.transform.localPosition;
    copy->transform.localEulerAngles = original.transform.localEulerAngles;
    copy->transform.localScale = original.transform.localScale;
    copy->setActiveFlag(original.active);
    for (auto& c : original.components) {
        copy->attach(c->clone());
        // The clone just attached is taken from the end of the list, so attach has to append.
        remap.add(*c, *copy->components.back());
    }
    for (SceneObject* child : original.transform.children()) copyTree(*child, copy, remap);
    return copy;
}

void Engine::remapCopy(const ReferenceRemap& remap, SceneObject& copy) {
    for (auto& c : copy.components) c->remapReferences(remap);
    for (SceneObject* child : copy.transform.children()) remapCopy(remap, *child);
}

// The whole tree is copied before any field is remapped, so references to later parts resolve too.
SceneObject* Engine::copyWhole(const SceneObject& original, SceneObject* parent) {
    // The earlier value is put back afterwards, so a copy made while a scene is being built does
    // not end that build's hold on waking.
    bool wasBuilding = building;
    building = true;   // wake the copy only once it is whole
    ReferenceRemap remap;
    SceneObject* copy = copyTree(original, parent, remap);
    remapCopy(remap, *copy);
    building = wasBuilding;
    return copy;
}

SceneObject* Engine::instantiate(const SceneObject& original, Vec3 position, Vec3 eulerAngles, SceneObject* parent) {
    SceneObject* copy = copyWhole(original, nullptr);
    copy->setActiveFlag(true);
    if (parent) copy->transform.setParent(parent, false);
    copy->transform.setPosition(position);
    copy->transform.localEulerAngles = eulerAngles;
    // Comes last, so that awake sees the copy shown, parented and placed. While a scene is being
    // built this does nothing, and switchScene wakes the copy with the rest.
    awakeTree(copy);
    return copy;
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* copy = copyWhole(original, parent);
    copy->setActiveFlag(true);
    awakeTree(copy);
    return copy;
}

// The object stays whole until the next flushDestroys. Null, an object already destroyed and a
// repeated request are ignored.
void Engine::destroy(SceneObject* object) {
    if (!object || object->isDestroyed()) return;
    if (std::find(pendingDestroys.begin(), pendingDestroys.end(), object) == pendingDestroys.end())
        pendingDestroys.push_back(object);
}

// Marks a tree as destroyed and runs its hooks, but frees nothing; flushDestroys does that
// afterwards. Children go first, so their onDestroy still finds the parent unmarked.
void Engine::destroyNow(SceneObject* o) {
    // An object queued beside its own parent may already have gone with it.
    if (o->destroyed) return;
    // A copy of the list, since each child leaves its parent at the end of its own destroyNow.
    for (SceneObject* child : std::vector<SceneObject*>(o->transform.children())) destroyNow(child);
    o->destroyed = true;
    o->shapeChanged();
    ++structureStamp;
    ++removals;
    SceneObject::hierarchyChanged();
    for (auto& c : o->components) {
        // A component that was not woken gets no onDestroy, so the two hooks stay paired.
        if (c->awoken) c->onDestroy();
        c->removed = true;
    }
    o->life.reset();
    if (o->transform.parent()) o->transform.setParent(nullptr, false);
}

// Marks first and frees later: the hooks of everything queued run before an object is freed, so a
// hook may still look at another object destroyed with it.
void Engine::flushDestroys() {
    if (pendingDestroys.empty()) return;
    {
        Iteration live(*this);
        // An onDestroy hook may queue more. The swap keeps those out of the batch being walked,
        // and the loop goes on until the queue stays empty.
        while (!pendingDestroys.empty()) {
            std::vector<SceneObject*> batch;
            batch.swap(pendingDestroys);
            for (SceneObject* o : batch) destroyNow(o);
        }
    }
    // The tasks of the destroyed go before their components, whose fields their frames may hold.
    scheduler.collect();
    auto gone = [](Component* c) { return c->removed; };
    components.erase(std::remove_if(components.begin(), components.end(), gone), components.end());
    unstarted.erase(std::remove_if(unstarted.begin(), unstarted.end(), gone), unstarted.end());
    // The indices let go of the destroyed before they are freed.
    for (TypeIndex& index : typeIndex) index.dropDestroyed();
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o->destroyed; }),
                  objects.end());
    // What was indexed between the marking and now may point at what was just freed.
    ++structureStamp;
}

// During a frame, a hook or a task the name waits in pending until the end of a frame. There is
// one place for it, so a later request replaces an earlier one.
void Engine::loadSceneNow(const std::string& name) {
    if (inFrame || underLiveIteration()) sceneManager.pending = name;
    else switchScene(name);
}

void Engine::switchScene(const std::string& requested) {
    // Copied, because the caller's string may be the pending name cleared next, or belong to an
    // object destroyed below.
    const std::string name = requested;
    sceneManager.pending.clear();
    auto it = sceneManager.builders.find(name);
    // Checked before anything is destroyed, so an unknown name leaves the present scene as it is.
    if (it == sceneManager.builders.end()) {
        Debug::logError("no scene named " + name);
        return;
    }
    // The flag is read on the root and decides for its whole tree.
    for (auto& o : objects)
        if (!o->transform.parent() && !o->keepAcrossScenes && !o->isDestroyed()) pendingDestroys.push_back(o.get());
    flushDestroys();
    // Taken after the flush, which shrinks the list, so the components from here on are those of
    // the new scene.
    size_t first = components.size();
    Iteration live(*this);
    building = true;
    it->second(*this);
    building = false;
    sceneManager.current = name;
    markDirty();
    // Every creation hook of the scene runs before any start hook.
    for (size_t i = first; i < components.size(); ++i)
        if (components[i]->object().activeInHierarchy()) awakeComponent(components[i]);
    if (sceneManager.onLoaded) sceneManager.onLoaded(name);
}

TaskHandle Engine::startTask(Component& owner, Task task) {
    return scheduler.start(std::move(task), owner.object().lifeToken(), gameTime, frames);
}

void Engine::applicationPause(bool paused) {
    if (underLiveIteration()) {
        queuedPauses.push_back(paused);
        return;
    }
    Iteration live(*this);
    // Walked from a snapshot, so components that a hook adds do not disturb the loop and are not
    // told of this pause.
    pauseSnapshot = components;
    for (Component* c : pauseSnapshot)
        if (!c->removed && c->awoken && c->isActiveAndEnabled()) c->onApplicationPause(paused);
}

void Engine::deliverQueuedPauses() {
    if (queuedPauses.empty()) return;
    std::vector<bool> queued;
    // Taken out before delivery: a pause that a hook asks for meanwhile lands in the emptied queue
    // and waits for the next frame.
    queued.swap(queuedPauses);
    for (bool paused : queued) applicationPause(paused);
}

void Engine::runStarts() {
    // Nothing to do if watch() has not moved since the last look. Components that waited disabled
    // are asked one by one, since enabled is a plain field and setting it leaves no stamp.
    if (lastStartLook == watch() &&
        std::none_of(waitingDisabled.begin(), waitingDisabled.end(), [](Component* c) { return c->enabled; }))
        return;
    // Taken before the look: whatever a start hook changes is looked at again next frame.
    lastStartLook = watch();
    waitingDisabled.clear();
    // Components made by a start hook also start in this frame.
    Iteration live(*this);
    bool anyStarted = false;
    for (size_t i = 0; i < unstarted.size(); ++i) {
        Component* c = unstarted[i];
        if (c->removed || c->started || !c->awoken || !c->object().activeInHierarchy()) continue;
        if (!c->enabled) {
            waitingDisabled.push_back(c);
            continue;
        }
        c->started = true;
        ++starts;
        anyStarted = true;
        c->start();
    }
    // Erased after the loop, as erasing inside it would shift the places still to be visited.
    if (anyStarted)
        unstarted.erase(std::remove_if(unstarted.begin(), unstarted.end(), [](Component* c) { return c->started; }),
                        unstarted.end());
}

// Calls one hook on the components that have it, in order of registration. The list keeps
// positions in components and stays good while watch() stands still, so a quiet frame does not ask
// them all.
template <bool Component::*lacks, void (Component::*hook)()>
void Engine::runHook(HookList& list) {
    auto due = [](const Component* c) {
        return !(c->*lacks) && !c->removed && c->started && c->object().activeInHierarchy();
    };
    if (list.stale || list.taken != watch()) {
        list.members.clear();
        for (size_t i = 0; i < components.size(); ++i)
            if (due(components[i])) list.members.push_back(i);
        list.taken = watch();
        list.stale = false;
    }
    // Components are only added to during the passes (they are freed at the end of the frame), so
    // the pass's own are the first `count` and their places hold while hooks add more.
    const size_t count = components.size();
    size_t next = 0;
    for (size_t member : list.members) {
        if (list.taken != watch()) break;
        Component* c = components[member];
        next = member + 1;
        // Asked at the call and left out of due, because a change of enabled does not make the
        // list outdated.
        if (!c->enabled) continue;
        (c->*hook)();
        // The base hook has just run and marked the component, so the next pass takes a new list
        // without it.
        if (c->*lacks) list.stale = true;
    }
    if (list.taken == watch()) return;
    // Something was made, shown or hidden during the pass: the rest of it asks every component.
    for (size_t i = next; i < count; ++i)
        if (Component* c = components[i]; due(c) && c->enabled) (c->*hook)();
}

void Engine::runUpdates() {
    Iteration live(*this);
    runHook<&Component::noUpdate, &Component::update>(updaters);
}

void Engine::runGui() {
    guiPass.screenWidth = screenWidth();
    guiPass.screenHeight = screenHeight();
    guiPass.begin(inputState.releasedThisFrame, inputState.position);
    Iteration live(*this);
    runHook<&Component::noGui, &Component::onGui>(guiHooks);
    // The hooks run even in a frame that is not painted, as the pass also takes the pointer's
    // release.
    if (framePainted) paintGui();
}

void Engine::paintGui() {
    recorder.setViewport(Rect(0, 0, float(screenWidth()), float(screenHeight())));
    guiPass.paint(recorder);
    // Drawn after the GUI in the order they were added, so the last one added lies on top; pointer
    // and escape events ask them in reverse.
    for (Overlay* o : overlays) o->draw(recorder);
}

// In an ordinary frame withGui is false, as runGui paints the GUI once its hooks have run. A late
// capture passes true, because by then they already have.
void Engine::paintFrame(bool withGui) {
    // The picture on screen may be many frames old, and a capture needs a drawn frame.
    if (!paintedBefore) recorder.invalidate();
    recorder.begin();
    render();
    if (withGui) paintGui();
    framePainted = true;
}

// The keys are read at each call, so a changed sortingOrder takes effect without a new stamp. The
// list returned is a member that the next call refills.
const std::vector<Canvas*>& Engine::sortedCanvases() const {
    if (canvasStamp != structureStamp) {
        canvasOrder.reset(everyIndexed<Canvas>());
        canvasStamp = structureStamp;
    }
    canvasOrder.refresh([](const Canvas& c, int& first, int&) { first = c.sortingOrder; },
                        [](const Canvas& c) { return c.object().activeInHierarchy(); }, canvases);
    return canvases;
}

void Engine::render() {
    Iteration live(*this);
    if (cameraStamp != structureStamp) {
        cameraOrder.reset(everyIndexed<Camera>());
        cameraStamp = structureStamp;
    }
    cameraOrder.refresh([](const Camera& c, int& first, int&) { first = c.depth; },
                        [](const Camera& c) { return c.object().activeInHierarchy(); }, cameras);
    if (rendererStamp != structureStamp) {
        // Ties draw in registration order.
        std::vector<Renderer*> all = everyIndexed<Renderer>();
        std::sort(all.begin(), all.end(), [](Renderer* a, Renderer* b) { return a->registration < b->registration; });
        rendererOrder.reset(all);
        rendererStamp = structureStamp;
    }
    // The layer outweighs the order within it: layer 1 with order 5 is drawn before layer 2 with
    // order 0.
    auto layerAndOrder = [this](const Renderer& r, int& first, int& second) {
        first = sortingLayerOf(r);
        second = r.sortingOrder;
    };
    rendererOrder.refresh(
        layerAndOrder, [](const Renderer& r) { return !r.removed && r.started && r.isActiveAndEnabled(); }, renderers);
    for (Camera* cam : cameras) {
        if (!cam->enabled) continue;
        Rect px = cam->pixelRect();
        recorder.setViewport(px);
        if (cam->clearToColor) recorder.clear(cam->backgroundColor);
        if (!cam->drawsObjects) continue;
        // The fourth value is pixels per world unit: a view 600 pixels high with an
        // orthographicSize of 5 shows 10 units, so 60 pixels each.
        RenderView view{recorder, *cam, px, px.height / (2.0f * cam->orthographicSize), cam->transform().position()};
        for (Renderer* r : renderers) r->draw(view);
    }
    const Rect screen(0, 0, float(screenWidth()), float(screenHeight()));
    // Canvases are laid out on the whole screen and drawn after the cameras, so they cover what
    // those drew.
    recorder.setViewport(screen);
    for (Canvas* canvas : sortedCanvases()) canvasList(*canvas).draw(recorder, screen, reuseInterfaceCalls);
}

// Returns the canvas's kept draw list, making it at first use and replacing it when something
// below the canvas changed or reuse is off. The reference is good until uiLists next grows or is
// pruned.
UiDrawList& Engine::canvasList(Canvas& canvas) {
    if (uiListsPruned != structureStamp) {
        // The lists of canvases that went go with them (and never meet a canvas made in their place).
        const std::vector<Canvas*> live = everyIndexed<Canvas>();
        std::erase_if(uiLists, [&live](const CanvasList& l) {
            return std::none_of(live.begin(), live.end(),
                                [&l](const Canvas* c) { return c == l.canvas && c->registration == l.registration; });
        });
        uiListsPruned = structureStamp;
    }
    const uint64_t shape = canvas.object().subtreeChangedAt();
    auto it = std::find_if(uiLists.begin(), uiLists.end(), [&canvas](const CanvasList& l) {
        return l.canvas == &canvas && l.registration == canvas.registration;
    });
    if (it == uiLists.end())
        it = uiLists.insert(uiLists.end(), CanvasList{&canvas, canvas.registration, shape, UiDrawList(canvas)});
    else if (it->shapeAt != shape || !reuseInterfaceCalls) {
        it->list = UiDrawList(canvas);
        it->shapeAt = shape;
    }
    return it->list;
}

// Called before and after the end-of-frame tasks; once the frame is drawn, the second call does
// nothing.
void Engine::drawIfChanged() {
    if (lastFrameDrawn) return;
    if (!framePainted) {
        // Unseen so far; a capture asked for since is drawn from the frame as it stands now.
        if (!backendRef->framesSeen()) return;
        paintFrame(true);
    }
    // With a beforePresent hook set, the frame is drawn even if unchanged, so the hook has a
    // picture of this frame.
    if (!(beforePresent || recorder.changed())) return;
    // The window shows nothing rather than a blank frame while the boot scene passes through.
    if (!beforePresent && recorder.blankBeforeFirstPicture()) return;
    recorder.replay();
    lastFrameDrawn = true;
    ++drawnFrames;
}

namespace {
// Searches from front to back: children before their parent, and later children first. True ends
// the search; if neither button nor field is set then, a graphic has blocked the click.
bool hitTree(SceneObject* o, Vec2 p, UiHit& hit) {
    if (!o->activeSelf()) return false;
    const auto& kids = o->transform.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (hitTree(*it, p, hit)) return true;
    auto* rt = o->getComponent<RectTransform>();
    // An object that carries a Canvas is not hit itself, though its children were asked above.
    if (!rt || o->getComponent<Canvas>() || !rt->screenRect().contains(p)) return false;
    hit.element = o;
    if (auto* b = o->getComponent<UiButton>(); b && b->enabled && b->interactable) {
        hit.button = b;
        return true;
    }
    if (auto* f = o->getComponent<UiInputField>(); f && f->enabled) {
        hit.field = f;
        return true;
    }
    for (Component* c : o->componentsOfType<UiGraphic>())
        if (auto* g = static_cast<UiGraphic*>(c); g->enabled && g->raycastTarget) return true;
    // Nothing here takes the click, so the element is withdrawn and the search goes on behind it.
    hit.element = nullptr;
    return false;
}
}  // namespace

UiHit Engine::uiHitAt(Vec2 position) const {
    const std::vector<Canvas*> shown = sortedCanvases();
    // The canvas drawn last is in front, so it is asked first.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        UiHit hit;
        if (hitTree(&(*it)->object(), position, hit)) return hit;
    }
    return {};
}

// Settles the focus for a click, then presses the button under it. Returns whether the interface
// took the click, which a plain graphic does too.
bool Engine::uiClick(Vec2 position) {
    UiHit hit = uiHitAt(position);
    if (!hit.element) {
        // A click on nothing at all also ends the editing.
        if (textInputOn) {
            for (UiInputField* f : findAll<UiInputField>()) f->loseFocus();
            textInputOn = false;
            backendRef->stopTextInput();
        }
        return false;
    }
    // The field that was hit is spared, so a second click on it does not interrupt its editing.
    for (UiInputField* f : findAll<UiInputField>())
        if (f != hit.field) f->loseFocus();
    if (hit.field) hit.field->focused = true;
    textInputOn = hit.field != nullptr;
    if (hit.field) {
        backendRef->startTextInput();
        if (auto* rt = hit.field->object().getComponent<RectTransform>()) backendRef->setTextInputArea(rt->screenRect());
    } else {
        backendRef->stopTextInput();
    }
    // Pressed last, so that the button's action finds the focus already moved.
    if (hit.button) hit.button->press();
    return true;
}

// An event that an overlay takes does not reach the game: position, held and the release stay as
// they were.
void Engine::deliverPointer(const PointerEvent& event) {
    // The overlay drawn last is on top, so it is asked first.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((*it)->handlePointer(event, screenWidth(), screenHeight())) return;
    inputState.position = event.position;
    if (event.kind == PointerEvent::Kind::Down) {
        inputState.held = true;
    } else if (event.kind == PointerEvent::Kind::Up) {
        inputState.held = false;
        // A press and release within one poll leave held false, so this flag is what still tells
        // the frame of the click.
        inputState.releasedThisFrame = true;
        uiClick(event.position);
    }
}

std::optional<std::string> Engine::overlayCoverAt(Vec2 point) const {
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if (auto cover = (*it)->coverAt(point, screenWidth(), screenHeight())) return cover;
    return std::nullopt;
}

void Engine::deliverEscape() {
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((*it)->handleEscape()) return;
}

// Takes the focus from fields that were hidden or disabled since the last frame. If no focused
// field is left, also because it was destroyed, the backend's text input ends.
void Engine::releaseHiddenFocus() {
    if (!textInputOn) return;
    bool anyFocused = false;
    for (Component* c : components) {
        auto* f = dynamic_cast<UiInputField*>(c);
        if (!f || f->removed || !f->focused) continue;
        if (f->isActiveAndEnabled()) anyFocused = true;
        else f->loseFocus();
    }
    if (anyFocused) return;
    textInputOn = false;
    backendRef->stopTextInput();
}

void Engine::pollInput() {
    releaseHiddenFocus();
    InputEvents events;
    backendRef->pollInput(events);
    // Pointer events go before the edits, so text that arrives in the same poll as a click goes to
    // the field just clicked.
    for (const PointerEvent& p : events.pointer) deliverPointer(p);
    if (!events.edits.empty() || events.composition) {
        for (UiInputField* f : findAll<UiInputField>()) {
            if (!f->focused) continue;
            // Set only when the backend reports one, so a poll without it leaves the field's
            // composition alone.
            if (events.composition) f->composition = *events.composition;
            for (const TextEdit& edit : events.edits) {
                switch (edit.kind) {
                case TextEdit::Kind::Insert: f->insert(edit.text); break;
                case TextEdit::Kind::Backspace: f->backspace(); break;
                case TextEdit::Kind::Enter: f->insert("\n"); break;
                }
            }
        }
    }
    if (events.escape) deliverEscape();
    if (events.pictureLost) markDirty();
    // If the focus was lost and regained within one poll, the pause goes first and the game ends
    // up running.
    if (events.focusLost) applicationPause(true);
    if (events.focusGained) applicationPause(false);
    if (events.quitRequested && onQuitRequested) onQuitRequested();
}

void Engine::frame(double deltaSeconds) {
    assert(!inFrame && !underLiveIteration() && "a frame runs from the run loop, never inside another");
    // Where asserts are compiled out, a nested call is ignored and leaves the clock and the frame
    // count alone.
    if (inFrame || underLiveIteration()) return;
    currentEngine = this;
    inFrame = true;
    ++frames;
    frameDelta = float(deltaSeconds);
    gameTime += deltaSeconds;
    inputState.beginFrame();
    pollInput();
    deliverQueuedPauses();
    runStarts();
    runUpdates();
    scheduler.resumeTimed(gameTime, frames);
    tweenRunner.update(frameDelta);
    lastFrameDrawn = false;
    framePainted = false;
    // When no one sees the frames, recording is skipped while the game runs on; drawIfChanged can
    // still paint if a capture is asked for later in the frame.
    if (backendRef->framesSeen()) paintFrame(false);
    runGui();
    // Drawn before the end-of-frame tasks, which may read the picture back.
    drawIfChanged();
    scheduler.resumeEndOfFrame(frames);
    drawIfChanged();   // a capture asked for by an end-of-frame task
    // Runs after the last chance to draw and before the picture is presented.
    if (beforePresent) beforePresent();
    if (lastFrameDrawn) backendRef->endFrame();
    recorder.finish();
    // After a frame that was not painted, the next paintFrame invalidates the recorder and so
    // draws even if the calls are the same.
    paintedBefore = framePainted;
    flushDestroys();
    inFrame = false;
    // Comes once inFrame is off and the destroyed are freed, so the old scene can be torn down at
    // once.
    if (!sceneManager.pending.empty()) switchScene(std::string(sceneManager.pending));
}

// Leaves a request that is carried out at the end of a frame; an unknown name is reported then,
// not here. Without an engine nothing happens.
void SceneManager::load(const std::string& name) {
    if (Engine* e = Engine::current()) e->scenes().pending = name;
}

// An empty current leaves pending empty, which frame takes as no request.
void SceneManager::reloadCurrent() {
    if (Engine* e = Engine::current()) e->scenes().pending = e->scenes().current;
}

std::string SceneManager::currentName() { return Engine::current() ? Engine::current()->scenes().current : std::string(); }
