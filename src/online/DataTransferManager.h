#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"

// Carries the pet's name and first-save date to another device through a code of the notice server.
class DataTransferManager : public Behaviour<DataTransferManager> {
public:
    SceneObject* codeInputPanelTemplate = nullptr;

    // Asks, then saves the pet with the server and shows the code it answers with.
    void AddData();
    // Opens the code entry panel.
    void StartGetData();
    // Asks the server for the pet kept under `code` and, if it is sound, makes it this device's.
    void GetData(const std::string& code);

private:
    Task GetJson(std::string url, std::function<void(const std::string&)> callback);
    static bool IsJson(const std::string& input);
    std::string GetUserId();
    void sendAddRequest(bool ja);
    void showAddResult(const std::string& reply, bool ja);
    void applyRestore(const std::string& reply, bool ja);
};
