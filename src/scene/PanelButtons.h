#pragma once
#include <functional>
#include <string>

class SceneObject;

// Binds every button inside a panel to the panel's own handler, by the button's command name.
// A panel is a copy of a template, so the binding is made on the copy once it exists rather than
// in the scene description, where a bound handler would still point at the template.
class PanelButtons {
public:
    static void bind(SceneObject& panel, const std::function<void(const std::string& command)>& handler);
};
