#include "care/NameInputPanel.h"

#include <algorithm>

#include "care/Player.h"
#include "engine/ui/UiInputField.h"
#include "scene/PanelButtons.h"

namespace {
bool inside(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p; p = p->transform.parent())
        if (p == &root) return true;
    return false;
}
}  // namespace

void NameInputPanel::awake() {
    // The panel is a copy of a template: its field is the copy's own, not the template's.
    if (!inputField || !inside(inputField->object(), object())) inputField = object().getComponentInChildren<UiInputField>();
    Ref<NameInputPanel> self = makeRef(this);
    if (inputField) inputField->onTextChanged = [self] {
        if (self) self->OnTextChange();
    };
    PanelButtons::bind(object(), [self](const std::string& command) {
        if (self) self->OnButtonClick(command);
    });
}

void NameInputPanel::start() {
    if (Player* p = find<Player>(); p && inputField) inputField->setText(p->GetPlayerName());
}

void NameInputPanel::OnTextChange() {
    if (!inputField) return;
    const std::string& text = inputField->text;
    if (text.find_first_of("\r\n") == std::string::npos) return;
    std::string cleaned = text;
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '\r'), cleaned.end());
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '\n'), cleaned.end());
    inputField->setText(cleaned);
    startTask(_releaseInputField());
}

Task NameInputPanel::_releaseInputField() {
    co_await nextFrame();
    if (inputField) inputField->object().setActive(false);
    co_await nextFrame();
    if (inputField) inputField->object().setActive(true);
}

void NameInputPanel::OnButtonClick(const std::string& buttonName) {
    if (buttonName == "ok") {
        if (Player* p = find<Player>()) p->SetPlayerName(inputField ? inputField->text : std::string());
        engine().destroy(&object());
    } else if (buttonName == "cancel") {
        engine().destroy(&object());
    }
}
