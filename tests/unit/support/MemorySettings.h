/*
 * Holds integers and strings in one map, so both kinds share their keys and a later write of
 * either kind replaces the earlier value.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/SavedSettings.h"

// Settings kept in memory only, for tests.
class MemorySettings : public SavedSettings {
public:
    int32_t getInt(const std::string& key, int32_t defaultValue = 0) const override {
        auto it = values.find(key);
        if (it == values.end()) return defaultValue;
        // No conversion is made: a key last written as a string gives the default here, just as a
        // missing key does.
        const int32_t* v = std::get_if<int32_t>(&it->second);
        return v ? *v : defaultValue;
    }
    void writeInt(const std::string& key, int32_t value) override { values[key] = value; }
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override {
        auto it = values.find(key);
        if (it == values.end()) return defaultValue;
        const std::string* v = std::get_if<std::string>(&it->second);
        return v ? *v : defaultValue;
    }
    void writeString(const std::string& key, const std::string& value) override { values[key] = value; }
    // Nothing is written anywhere; the count lets a test check that a save was asked for.
    void save() override { ++saves; }
    std::vector<Entry> entries() const override {
        std::vector<Entry> out;
        for (const auto& [key, value] : values) out.push_back({key, value});
        return out;
    }

    int saves = 0;

private:
    std::map<std::string, Value> values;
};
