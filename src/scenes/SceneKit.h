/*
 * Declares the builders that the scene descriptions call to put sprites, texts and buttons on
 * their objects.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/ui/UiText.h"

// Pointers need no more than these names here; a scene that touches the fields of a returned
// component includes its header itself.
class RectTransform;
class SpriteRenderer;
class UiButton;

// Small builders shared by the scene descriptions.
class SceneKit {
public:
    static SpriteRenderer* sprite(SceneObject* o, const std::string& path, Vec2 size, const std::string& layer, int order = 0);
    static SceneObject* uiObject(Engine& e, const std::string& name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                                 Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0});
    // An element of a fixed size at one anchor point.
    static SceneObject* uiBox(Engine& e, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 center, Vec2 size);
    // The default alignment names a member of UiText, so that header is included above and not
    // just declared.
    static UiText* text(SceneObject* o, const std::string& value, int fontSize, Color color,
                        UiText::Align h = UiText::Align::Center, bool bold = false);
    static UiButton* button(SceneObject* o, const std::string& command, std::function<void()> onClick);
};
