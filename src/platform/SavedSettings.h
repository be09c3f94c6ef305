#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The persistent key-value store of 32-bit integers and texts. Reads come from memory;
// every write outside a batch is committed before it returns.
class SavedSettings {
public:
    using Value = std::variant<int32_t, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    virtual ~SavedSettings() = default;
    // A key stored with the other type reads as the default.
    virtual int32_t getInt(const std::string& key, int32_t defaultValue = 0) const = 0;
    virtual void setInt(const std::string& key, int32_t value) = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    // Makes everything written so far durable on disk.
    virtual void save() = 0;
    // Every stored key, sorted by key (for the driver's snapshot).
    virtual std::vector<Entry> entries() const = 0;

    // Writes between these calls belong together (a reset, a value and its date): a store that
    // can commits them as one, so a killed process keeps all of them or none. Calls nest; a
    // save() asked for inside waits for the end. Use SettingsBatch rather than calling these.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};
