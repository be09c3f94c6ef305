#pragma once
#include "engine/Task.h"

class UiInputField;

// What the panels with a one-line field share: a typed or pasted line break ends the editing.
class InputFieldKeyboard {
public:
    // Removes every carriage return, then every line feed; false when there was none.
    static bool stripLineBreaks(UiInputField& field);
    // Hiding and showing the field for a frame takes the focus from it, which closes the keyboard.
    // Started by the field's panel, so that it ends with the panel.
    static Task release(UiInputField* field);
};
