/*
 * Logs each dialog's text, then passes it to the running game's dialog service. Every dialog goes
 * through labelled(), because labels stay with the service and other code, such as ServerNotice,
 * sets its own.
 */
#include "online/Dialog.h"

#include "core/Define.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "platform/Platform.h"

namespace {
// The running game's dialogs with the ordinary labels set; none outside a game.
DialogService* labelled() {
    // With no engine or no dialog service, the log line is all that happens and a question's
    // callback is not run.
    Engine* e = Engine::current();
    DialogService* d = e ? e->platform().dialogs : nullptr;
    if (d) d->setLabels(Define::NORMAL_DIALOG_SELECT_TEXT_1, Define::NORMAL_DIALOG_SELECT_TEXT_2,
                        Define::NORMAL_DIALOG_SELECT_TEXT_3);
    return d;
}
}  // namespace

void Dialog::ShowTitleDialog(const std::string& title) {
    Debug::log("ダイアログ: " + title);
    if (DialogService* d = labelled()) d->showMessage(title, [](bool) {});
}

void Dialog::ShowNormalDialog(const std::string& title, const std::string& message) {
    Debug::log("ダイアログ: " + title + " " + message);
    if (DialogService* d = labelled()) d->showMessage(title, message, [](bool) {});
}

void Dialog::ShowSelectDialog(const std::string& title, std::function<void(bool)> callback) {
    Debug::log("ダイアログ: " + title);
    if (DialogService* d = labelled()) d->showChoice(title, [callback = std::move(callback)](bool positive) {
        // An empty callback is allowed; the answer is then dropped.
        if (callback) callback(positive);
    });
}
