#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "online/serverNoticeData.h"

// Shows the first notice of the notice server's list that this device has not answered yet.
// One instance for the whole run, kept across scene switches.
class ServerNotice : public Behaviour<ServerNotice> {
public:
    static ServerNotice* Instance();

    // `callback` learns, once the list has been looked through, whether a notice dialog opened.
    void CheckServerNotice(std::function<void(bool)> callback);

private:
    Task GetJson(std::function<void(const std::vector<serverNoticeData>&)> callback);
    static bool IsJson(const std::string& input);
    void select(const std::vector<serverNoticeData>& list, const std::function<void(bool)>& callback);
    void DispServerNotice(const serverNoticeData& data);
    bool GetServerNoticeResult(const serverNoticeData& data);
    void SetServerNoticeResult(const serverNoticeData& data);
    static std::string GetServerNoticeResultSaveKey(const serverNoticeData& data);
};
