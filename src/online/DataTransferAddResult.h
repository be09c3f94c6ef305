#pragma once
#include <optional>
#include <string>

// The notice server's answer to a save for transfer: the dialog that shows the code.
struct DataTransferAddResult {
    std::optional<std::string> title;
    std::optional<std::string> text;
    std::optional<std::string> code;

    // Nothing when the reply is not one object of text members.
    static std::optional<DataTransferAddResult> read(const std::string& reply);
};
