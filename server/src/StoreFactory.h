#pragma once
#include <memory>
#include <string>

class NoticeStore;

// Opens the store a command line names: "sqlite:PATH", "postgresql://..." (or "postgres://").
class StoreFactory {
public:
    // The default: an SQLite file in the user's data folder.
    static std::string defaultStore();
    // Throws std::runtime_error with a message for the operator.
    static std::unique_ptr<NoticeStore> open(const std::string& store);
};
