#pragma once
#include <string>

#include "engine/Component.h"

class UiInputField;

// The panel the transfer code is typed into; its buttons are named "ok" and "cancel".
class DataTransferCodeInputPanel : public Behaviour<DataTransferCodeInputPanel> {
public:
    UiInputField* inputField = nullptr;

    void awake() override;
    void OnTextChange();
    void OnButtonClick(const std::string& buttonName);

private:
    Task DeselectInputField();
};
