/*
 * Walks a panel's object tree to hook up its buttons and to find its input field.
 */
#include "scene/PanelButtons.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiInputField.h"

void PanelButtons::bind(SceneObject& panel, const std::function<void(const std::string& command)>& handler) {
    for (UiButton* b : panel.getComponents<UiButton>()) {
        // Copied into the lambda, so a click sends the name as it was at binding.
        std::string command = b->command;
        b->onClick = [handler, command] { handler(command); };
    }
    for (SceneObject* child : panel.transform.children()) bind(*child, handler);
}

UiInputField* PanelButtons::ownField(SceneObject& panel, UiInputField* wired) {
    // Climbs from the wired field towards the root; meeting the panel proves the field lies
    // inside.
    if (wired)
        for (const SceneObject* p = &wired->object(); p; p = p->transform.parent())
            if (p == &panel) return wired;
    return panel.getComponentInChildren<UiInputField>();
}
