#pragma once
#include <functional>
#include <string>

class SceneObject;
class UiInputField;

// Binds every button inside a panel to the panel's own handler, by the button's command name.
// A panel is a copy of a template, so the binding is made on the copy once it exists rather than
// in the scene description, where a bound handler would still point at the template.
class PanelButtons {
public:
    static void bind(SceneObject& panel, const std::function<void(const std::string& command)>& handler);
    // The panel's own input field: the wired one when it lies inside the panel, else the first
    // one found in it (a copy's wiring may still name the template's field).
    static UiInputField* ownField(SceneObject& panel, UiInputField* wired);
};
