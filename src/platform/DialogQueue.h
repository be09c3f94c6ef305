#pragma once
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/DialogService.h"

// The dialogs of both backends: opening one only queues it, so the game never waits; the
// window's overlay or the driver answers them one at a time, oldest first.
class DialogQueue : public DialogService {
public:
    enum class Kind { Message, Choice };
    enum class Answer { Positive, Negative, Close };

    struct Dialog {
        int id = 0;
        Kind kind = Kind::Message;
        std::optional<std::string> title;
        std::string message;
        std::array<std::string, 3> labels;   // positive, negative, close
        Callback callback;
    };

    using DialogService::showChoice;
    using DialogService::showMessage;

    void setLabels(const std::string& positive, const std::string& negative, const std::string& close) override;
    void showMessage(const std::optional<std::string>& title, const std::string& message, Callback callback) override;
    void showChoice(const std::optional<std::string>& title, const std::string& message, Callback callback) override;

    // Closes the oldest open dialog; false when none is open.
    bool answer(Answer answer);
    // Closes the dialog with that id; false when it is not open.
    bool answer(int id, Answer answer);

    const std::deque<Dialog>& open() const { return dialogs; }
    const Dialog* oldest() const { return dialogs.empty() ? nullptr : &dialogs.front(); }

    static const char* kindName(Kind kind);
    static const char* answerName(Answer answer);

    std::function<void(const Dialog&)> onOpened;
    std::function<void(int id, Answer answer)> onAnswered;

private:
    void push(Kind kind, const std::optional<std::string>& title, const std::string& message, Callback callback);

    std::deque<Dialog> dialogs;
    std::array<std::string, 3> labels;
    int nextId = 1;
};
