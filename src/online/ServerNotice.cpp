/*
 * Fetches the notice list and offers the first notice that has an id and no stored answer. Control
 * runs from CheckServerNotice through GetJson to select, which opens the dialog and reports true,
 * or reports false when nothing is left to show. Either answer stores a 1 under a key made from
 * the notice's id, and select tests that key on the next check.
 */
#include "online/ServerNotice.h"

#include "core/Define.h"
#include "engine/Debug.h"
#include "engine/SingleInstance.h"
#include "engine/TextClip.h"
#include "online/JsonText.h"
#include "platform/HttpGet.h"
#include "platform/Platform.h"

namespace {
// Holds the one Ref behind Instance; as a function-local static it is built on first use.
Ref<ServerNotice>& stored() {
    static Ref<ServerNotice> instance;
    return instance;
}
}  // namespace

ServerNotice* ServerNotice::Instance() { return singleInstance(stored(), "ServerNotice"); }

void ServerNotice::CheckServerNotice(std::function<void(bool)> callback) {
    Debug::log("CheckServerNotice");
    Ref<ServerNotice> self = makeRef(this);
    startTask(GetJson([self, callback = std::move(callback)](const std::vector<serverNoticeData>& list) {
        if (self) self->select(list, callback);
    }));
}

bool ServerNotice::IsJson(const std::string& input) { return JsonText::isJson(input); }

Task ServerNotice::GetJson(std::function<void(const std::vector<serverNoticeData>&)> callback) {
    HttpGet request(platform().http, Define::SERVER_NOTICE_URL);
    HttpResponse reply = co_await request;
    std::vector<serverNoticeData> list;
    if (reply.ok() && IsJson(reply.body)) {
        auto read = serverNoticeData::readList(reply.body);
        if (!read) {
            // Bracketed but not a list of notices: the check ends here, with no answer to the caller.
            Debug::logError("notices: not a list of notices: " + TextClip::clip(reply.body));
            co_return;
        }
        list = std::move(*read);
    } else {
        // Offline or a server in trouble: an ordinary event for a game whose online side is optional.
        Debug::log("notices: " + (reply.ok() ? "not JSON: " + TextClip::clip(reply.body) : reply.errorText()));
    }
    // A failed request arrives here with an empty list, so the caller is told false, just as when
    // every notice has been answered.
    callback(list);
}

void ServerNotice::select(const std::vector<serverNoticeData>& list, const std::function<void(bool)>& callback) {
    Debug::log("notices: " + std::to_string(list.size()));
    for (const serverNoticeData& d : list) {
        Debug::log(d.text.value_or(""));
        // A notice without an id is passed over, as its answer would have no key of its own. With
        // "1" answered and "2" and "3" not, "2" opens and "3" waits for a later check.
        if (d.id && !GetServerNoticeResult(d)) {
            DispServerNotice(d);
            // Reports that the dialog was opened, without waiting for the player's answer.
            if (callback) callback(true);
            return;
        }
    }
    if (callback) callback(false);
}

void ServerNotice::DispServerNotice(const serverNoticeData& data) {
    DialogService& dialogs = *platform().dialogs;
    dialogs.setLabels(Define::NOTICE_DIALOG_SELECT_TEXT_1, Define::NOTICE_DIALOG_SELECT_TEXT_2,
                      Define::NOTICE_DIALOG_SELECT_TEXT_2);
    Ref<ServerNotice> self = makeRef(this);
    // The notice is captured by value, because the list it came from may be gone when the player
    // answers.
    dialogs.showChoice(std::string("★お知らせ★"), data.text.value_or(""), [self, data](bool positive) {
        if (!self) return;
        // Stored for both buttons and before the link opens, so a refused notice does not come
        // back either.
        self->SetServerNoticeResult(data);
        const std::string link = data.link_url.value_or("");
        // A notice without a link has nothing to open.
        if (positive && !link.empty() && self->platform().urls) self->platform().urls->open(link);
    });
}

bool ServerNotice::GetServerNoticeResult(const serverNoticeData& data) {
    return platform().settings->getInt(GetServerNoticeResultSaveKey(data), 0) == 1;
}

void ServerNotice::SetServerNoticeResult(const serverNoticeData& data) {
    platform().settings->setInt(GetServerNoticeResultSaveKey(data), 1);
    platform().settings->save();
}

// The id "12" gives "serverNoticeResult_12". Changing the prefix would make answered notices
// appear again.
std::string ServerNotice::GetServerNoticeResultSaveKey(const serverNoticeData& data) {
    return "serverNoticeResult_" + data.id.value_or("");
}
