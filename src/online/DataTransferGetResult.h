#pragma once
#include <optional>
#include <string>

// The notice server's answer to a restore: the first-save date and the name kept under the code.
struct DataTransferGetResult {
    std::optional<std::string> date_text;
    std::optional<std::string> name;

    // Nothing when the reply is not one object of text members.
    static std::optional<DataTransferGetResult> read(const std::string& reply);
};
