/*
 * Connects the panel's own field and buttons, and on "ok" hands the typed code to
 * DataTransferManager. Either button destroys the panel; when stripLineBreaks reports true for a
 * text change, a task releases the field.
 */
#include "online/DataTransferCodeInputPanel.h"

#include "engine/ui/UiInputField.h"
#include "online/DataTransferManager.h"
#include "scene/InputFieldKeyboard.h"
#include "scene/PanelButtons.h"

void DataTransferCodeInputPanel::awake() {
    // The panel is a copy of a template: its field is the copy's own, not the template's.
    inputField = PanelButtons::ownField(object(), inputField);
    // Both handlers test this Ref before using the panel, so neither acts once it is gone.
    Ref<DataTransferCodeInputPanel> self = makeRef(this);
    if (inputField) inputField->onTextChanged = [self] {
        if (self) self->OnTextChange();
    };
    PanelButtons::bind(object(), [self](const std::string& command) {
        if (self) self->OnButtonClick(command);
    });
}

void DataTransferCodeInputPanel::OnTextChange() {
    if (inputField && InputFieldKeyboard::stripLineBreaks(*inputField)) startTask(DeselectInputField());
}

Task DataTransferCodeInputPanel::DeselectInputField() { return InputFieldKeyboard::release(inputField); }

void DataTransferCodeInputPanel::OnButtonClick(const std::string& buttonName) {
    if (buttonName == "ok") {
        // Without a field the code sent is empty. The request starts on the manager, not on the
        // panel destroyed next.
        if (auto* manager = find<DataTransferManager>()) manager->GetData(inputField ? inputField->text.get() : std::string());
        engine().destroy(&object());
    } else if (buttonName == "cancel") {
        engine().destroy(&object());
    }
}
