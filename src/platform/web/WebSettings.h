#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/SavedSettings.h"
#include "platform/desktop/SqliteSettings.h"

// The settings in the browser's durable storage (localStorage), every key under a prefix of the
// game's own. Every entry is loaded at open and read from memory; every change is stored before
// the setter returns. When the storage is full or cannot be used at all the game plays on from
// memory, tries again at each change, and the player is told once, as on the desktop.
class WebSettings : public SavedSettings {
public:
    using Notice = SqliteSettings::Notice;
    using NoticeListener = std::function<void(const Notice&)>;

    explicit WebSettings(std::string prefix);
    // The game's keys, and those of the test mode's device with this data folder.
    static constexpr const char* kPrefix = "hamster/";
    static std::string testPrefix(const std::string& dataDir) { return "hamster-test:" + dataDir + "/"; }

    int32_t getInt(const std::string& key, int32_t defaultValue = 0) const override;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
    void save() override;
    std::vector<Entry> entries() const override;

    // Notices raised before a listener is set wait for it; each is handed over once.
    void setNoticeListener(NoticeListener listener);
    size_t unsavedCount() const { return unsaved.size(); }

    // How a value is kept in the storage, which holds texts only: "i:" or "s:" and the value.
    static std::string encode(const Value& value);
    static std::optional<Value> decode(const std::string& stored);

private:
    void writeInt(const std::string& key, int32_t value) override;
    void writeString(const std::string& key, const std::string& value) override;
    void write(const std::string& key, Value value);
    void writeUnsaved();
    void cannotSave(const std::string& reason);

    std::string prefix;
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> unsaved;
    bool toldCannotSave = false;
    std::vector<Notice> pending;
    NoticeListener listener;
};
