#pragma once
#include <functional>
#include <string>

// The dialogs of the device transfer, each with the ordinary labels and a log line.
class Dialog {
public:
    Dialog() = delete;

    // A one-button dialog whose only text is `title`, shown as its message.
    static void ShowTitleDialog(const std::string& title);
    static void ShowNormalDialog(const std::string& title, const std::string& message);
    // A two-button question; the answer (true for the positive button) goes to `callback`.
    static void ShowSelectDialog(const std::string& title, std::function<void(bool)> callback);
};
