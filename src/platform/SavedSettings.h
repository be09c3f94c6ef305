#pragma once
#include <atomic>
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
    void setInt(const std::string& key, int32_t value) {
        changed();
        writeInt(key, value);
    }
    virtual std::string getString(const std::string& key, const std::string& defaultValue = "") const = 0;
    void setString(const std::string& key, const std::string& value) {
        changed();
        writeString(key, value);
    }
    // Makes everything written so far durable on disk.
    virtual void save() = 0;
    // Every stored key, sorted by key (for the driver's snapshot).
    virtual std::vector<Entry> entries() const = 0;

    // Writes between these calls belong together (a reset, a value and its date): a store that
    // can commits them as one, so a killed process keeps all of them or none. Calls nest; a
    // save() asked for inside waits for the end. Use SettingsBatch rather than calling these.
    virtual void beginBatch() {}
    virtual void endBatch() {}

    // Moves at every write to any store and whenever a store is made: a reader that keeps a value
    // read every frame with this reading reads the store again only once it has moved.
    static uint64_t changeStamp() { return changes.load(std::memory_order_relaxed); }

protected:
    SavedSettings() { changed(); }
    SavedSettings(const SavedSettings&) { changed(); }
    SavedSettings& operator=(const SavedSettings&) {
        changed();
        return *this;
    }
    // Every write comes through setInt and setString, so no store can leave the stamp behind.
    virtual void writeInt(const std::string& key, int32_t value) = 0;
    virtual void writeString(const std::string& key, const std::string& value) = 0;

private:
    static void changed() { changes.fetch_add(1, std::memory_order_relaxed); }
    inline static std::atomic<uint64_t> changes{0};
};
