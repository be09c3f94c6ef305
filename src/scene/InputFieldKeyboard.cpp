/*
 * Cleans line breaks out of a field's text and drops its focus by switching its object off and on.
 */
#include "scene/InputFieldKeyboard.h"

#include <algorithm>

#include "engine/ui/UiInputField.h"

bool InputFieldKeyboard::stripLineBreaks(UiInputField& field) {
    const std::string& text = field.text;
    if (text.find_first_of("\r\n") == std::string::npos) return false;
    // The edit is made on a copy, since text refers to the field's own string and setText should
    // receive the finished result.
    std::string cleaned = text;
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '\r'), cleaned.end());
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '\n'), cleaned.end());
    field.setText(cleaned);
    return true;
}

Task InputFieldKeyboard::release(UiInputField* field) {
    co_await nextFrame();
    if (field) field->object().setActive(false);
    co_await nextFrame();
    if (field) field->object().setActive(true);
}
