#pragma once
#include <string>

#include "engine/Component.h"

class UiInputField;

// The naming panel: the pet's name in a one-line field, saved on "ok". Its buttons are named
// "ok" and "cancel".
class NameInputPanel : public Behaviour<NameInputPanel> {
public:
    UiInputField* inputField = nullptr;

    void awake() override;
    void start() override;
    void OnTextChange();
    void OnButtonClick(const std::string& buttonName);

private:
    // Hiding and showing the field takes the focus from it, which ends the editing.
    Task _releaseInputField();
};
