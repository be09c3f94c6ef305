/*
 * Ties a text field and two buttons to the Player's name. start() shows the saved name, "ok"
 * stores the field's text, and either button destroys the panel.
 */
#include "care/NameInputPanel.h"

#include "care/Player.h"
#include "engine/ui/UiInputField.h"
#include "scene/InputFieldKeyboard.h"
#include "scene/PanelButtons.h"

void NameInputPanel::awake() {
    // The panel is a copy of a template: its field is the copy's own, not the template's.
    inputField = PanelButtons::ownField(object(), inputField);
    // The callbacks hold a checked handle instead of this, so one that fires after the panel is
    // destroyed does nothing.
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
    // Only a text that contained a line break releases the field, so ordinary typing keeps its
    // focus while Enter ends the editing.
    if (inputField && InputFieldKeyboard::stripLineBreaks(*inputField)) startTask(_releaseInputField());
}

Task NameInputPanel::_releaseInputField() { return InputFieldKeyboard::release(inputField); }

void NameInputPanel::OnButtonClick(const std::string& buttonName) {
    if (buttonName == "ok") {
        if (Player* p = find<Player>()) p->SetPlayerName(inputField ? inputField->text.get() : std::string());
        engine().destroy(&object());
    } else if (buttonName == "cancel") {
        engine().destroy(&object());
    }
}
