/*
 * Runs both halves of a device transfer, each around one HTTP GET. Saving goes from a question to
 * the add request and a dialog with the server's texts; restoring goes from the code panel to the
 * get request, the checks, the write and a scene reload. GetJson serves both: it calls back with a
 * body that looks like JSON, or with an empty string, which showAddResult and applyRestore take as
 * failure.
 */
#include "online/DataTransferManager.h"

#include "care/Player.h"
#include "core/DateStamp.h"
#include "core/Define.h"
#include "core/TimeManager.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/TextClip.h"
#include "online/DataTransferAddResult.h"
#include "online/DataTransferGetResult.h"
#include "online/Dialog.h"
#include "online/JsonText.h"
#include "online/UrlEncoder.h"
#include "platform/HttpGet.h"
#include "platform/Platform.h"
#include "platform/SettingsBatch.h"

namespace {
const char* const kUserIdSaveKey = "USER_ID_SAVE_KEY";
// The longest name the notice server keeps, in bytes.
constexpr size_t kMaxNameBytes = 256;

std::string addErrorText(bool ja) { return ja ? "エラーが発生しました" : "An error has occured."; }
std::string getErrorText(bool ja) {
    return ja ? "機種変更コードの入力に失敗しました。機種変更コードを再入力してください。" : "An error has occured.";
}
}  // namespace

bool DataTransferManager::IsJson(const std::string& input) { return JsonText::isJson(input); }

void DataTransferManager::AddData() {
    const bool ja = platform().system.isJapanese();
    Ref<DataTransferManager> self = makeRef(this);
    // The answer arrives through a callback, so the manager is reached through the Ref; a refusal,
    // or a manager gone by then, sends nothing.
    Dialog::ShowSelectDialog(ja ? "これは、機種変更等の前に一時的にデータを保存しておき、後から別の端末で復元するための機能です。\n"
                                  "データを保存し、機種変更コードを発行しますか？"
                                : "Do you want to save your current data and get save-code?",
                             [self, ja](bool positive) {
                                 if (positive && self) self->sendAddRequest(ja);
                             });
}

void DataTransferManager::sendAddRequest(bool ja) {
    Player* player = find<Player>();
    TimeManager* time = find<TimeManager>();
    if (!player || !time) {
        Debug::logError("dataTransfer_add: no pet to save");
        return;
    }
    // The parameters are appended with "&", so the base address must already hold the start of a
    // query.
    const std::string url = Define::DATA_TRANSFER_ADD_URL + "&name=" + UrlEncoder::encode(player->GetPlayerName()) +
                            "&date_text=" + time->getFirstSaveDateString() + "&user_id=" + GetUserId();
    Debug::log(url);
    Ref<DataTransferManager> self = makeRef(this);
    startTask(GetJson(url, [self, ja](const std::string& reply) {
        if (self) self->showAddResult(reply, ja);
    }));
}

void DataTransferManager::showAddResult(const std::string& reply, bool ja) {
    if (reply.empty()) {
        Dialog::ShowTitleDialog(addErrorText(ja));
        return;
    }
    auto result = DataTransferAddResult::read(reply);
    if (!result) {
        Debug::logError("dataTransfer_add: not one object of texts: " + TextClip::clip(reply));
        return;
    }
    Dialog::ShowNormalDialog(result->title.value_or(""), result->text.value_or(""));
}

void DataTransferManager::StartGetData() {
    SceneObject* canvas = findObject("Canvas");
    if (!codeInputPanelTemplate || !canvas) return;
    engine().instantiate(*codeInputPanelTemplate, canvas);
}

// The code goes out encoded as typed; its validity shows only in the reply, which applyRestore
// checks.
void DataTransferManager::GetData(const std::string& code) {
    const bool ja = platform().system.isJapanese();
    Ref<DataTransferManager> self = makeRef(this);
    startTask(GetJson(Define::DATA_TRANSFER_GET_URL + "&code=" + UrlEncoder::encode(code),
                      [self, ja](const std::string& reply) {
                          if (self) self->applyRestore(reply, ja);
                      }));
}

void DataTransferManager::applyRestore(const std::string& reply, bool ja) {
    if (reply.empty()) {
        Dialog::ShowTitleDialog(getErrorText(ja));
        return;
    }
    // Everything is checked before anything is written, so that a bad reply leaves the pet as it was.
    auto result = DataTransferGetResult::read(reply);
    Player* player = find<Player>();
    // Doubles as the verdict: the first failed check fills it. If it stays empty, the name and
    // date are present and the player was found, which the write below relies on.
    std::string why;
    // The order matters, since later checks read through the result. The name limit counts bytes:
    // at three UTF-8 bytes a character, 85 characters make 255 and pass, while 86 make 258 and are
    // refused.
    if (!result) why = "not one object of texts";
    else if (!result->name) why = "no name";
    else if (result->name->size() > kMaxNameBytes) why = "name too long";
    else if (!result->date_text || !DateStamp::decodeLocalTicks(*result->date_text, *platform().clock))
        why = "date_text is not a date";
    else if (!player) why = "no pet to restore into";
    if (!why.empty()) {
        Debug::logError("dataTransfer_get: " + why + ": " + TextClip::clip(reply));
        Dialog::ShowTitleDialog(getErrorText(ja));
        return;
    }
    {
        // Both keys or neither, should the game be killed between them.
        SettingsBatch batch(*platform().settings);
        player->SetPlayerName(*result->name);
        if (TimeManager* time = find<TimeManager>()) time->forceSetFirstSaveDate(*result->date_text);
    }
    // Dialog::ShowTitleDialog takes no callback, so the service is used directly: the scene
    // reloads from the message's callback, which captures nothing and does not depend on this
    // manager.
    DialogService& dialogs = *platform().dialogs;
    dialogs.setLabels(Define::NORMAL_DIALOG_SELECT_TEXT_1, Define::NORMAL_DIALOG_SELECT_TEXT_2,
                      Define::NORMAL_DIALOG_SELECT_TEXT_3);
    dialogs.showMessage(ja ? "機種変更コードの入力に成功しました。データを復元します。" : "Your data was successfully restored.",
                        [](bool) { SceneManager::reloadCurrent(); });
}

// The address and callback are taken by value because the coroutine's frame must own them across
// the wait; references to the caller's temporaries would dangle.
Task DataTransferManager::GetJson(std::string url, std::function<void(const std::string&)> callback) {
    HttpGet request(platform().http, url);
    HttpResponse reply = co_await request;
    if (reply.ok() && IsJson(reply.body)) {
        callback(reply.body);
        co_return;
    }
    Debug::log("data transfer: " + (reply.ok() ? "not JSON: " + TextClip::clip(reply.body) : reply.errorText()));
    // Cannot be mistaken for a real reply, since IsJson refuses anything shorter than two
    // characters.
    callback("");
}

std::string DataTransferManager::GetUserId() {
    SavedSettings& s = *platform().settings;
    std::string id = s.getString(kUserIdSaveKey, "");
    if (!id.empty()) return id;
    // Made on the first save and then stored, so later saves send the same five characters; an
    // empty stored value counts as none.
    id = platform().random->identifierHex().substr(0, 5);
    s.setString(kUserIdSaveKey, id);
    return id;
}
