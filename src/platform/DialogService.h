#pragma once
#include <functional>
#include <optional>
#include <string>

// Modal dialogs that never block: the caller goes on at once and the answer arrives in the callback.
// A choice's callback gets true for the positive button; a message's callback gets true.
class DialogService {
public:
    using Callback = std::function<void(bool)>;
    virtual ~DialogService() = default;
    virtual void setLabels(const std::string& positive, const std::string& negative, const std::string& close) = 0;
    virtual void showMessage(const std::optional<std::string>& title, const std::string& message, Callback callback) = 0;
    virtual void showChoice(const std::optional<std::string>& title, const std::string& message, Callback callback) = 0;
    void showMessage(const std::string& message, Callback callback) { showMessage(std::nullopt, message, std::move(callback)); }
    void showChoice(const std::string& message, Callback callback) { showChoice(std::nullopt, message, std::move(callback)); }
    void showMessage(const std::string& title, const std::string& message, Callback callback) {
        showMessage(std::optional<std::string>(title), message, std::move(callback));
    }
    void showChoice(const std::string& title, const std::string& message, Callback callback) {
        showChoice(std::optional<std::string>(title), message, std::move(callback));
    }
};
