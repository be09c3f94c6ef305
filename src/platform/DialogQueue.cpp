#include "platform/DialogQueue.h"

#include <algorithm>
#include <utility>

void DialogQueue::setLabels(const std::string& positive, const std::string& negative, const std::string& close) {
    labels = {positive, negative, close};
}

void DialogQueue::showMessage(const std::optional<std::string>& title, const std::string& message, Callback callback) {
    push(Kind::Message, title, message, std::move(callback));
}

void DialogQueue::showChoice(const std::optional<std::string>& title, const std::string& message, Callback callback) {
    push(Kind::Choice, title, message, std::move(callback));
}

void DialogQueue::push(Kind kind, const std::optional<std::string>& title, const std::string& message,
                       Callback callback) {
    dialogs.push_back(Dialog{nextId++, kind, title, message, labels, std::move(callback)});
    // A listener may answer at once; it gets a copy so the queue can change under it.
    if (onOpened) {
        Dialog shown = dialogs.back();
        onOpened(shown);
    }
}

bool DialogQueue::answer(Answer answer) {
    if (dialogs.empty()) return false;
    return this->answer(dialogs.front().id, answer);
}

bool DialogQueue::answer(int id, Answer answer) {
    auto it = std::find_if(dialogs.begin(), dialogs.end(), [id](const Dialog& d) { return d.id == id; });
    if (it == dialogs.end()) return false;
    // Removed before the callback runs, so that dialogs the callback opens queue behind the rest.
    Dialog closed = std::move(*it);
    dialogs.erase(it);
    // A message has only the one button, so its negative answer is the close action.
    if (closed.kind == Kind::Message && answer == Answer::Negative) answer = Answer::Close;
    if (onAnswered) onAnswered(closed.id, answer);
    bool result = closed.kind == Kind::Choice ? answer == Answer::Positive : true;
    if (closed.callback) closed.callback(result);
    return true;
}

const char* DialogQueue::kindName(Kind kind) { return kind == Kind::Choice ? "choice" : "message"; }

const char* DialogQueue::answerName(Answer answer) {
    switch (answer) {
        case Answer::Positive: return "positive";
        case Answer::Negative: return "negative";
        case Answer::Close: return "close";
    }
    return "close";
}
