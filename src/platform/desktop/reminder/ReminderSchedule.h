#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One reminder waiting for its moment.
struct ReminderEntry {
    int id = 0;
    int64_t fireAtMillis = 0;   // UTC, milliseconds since 1970
    std::string title;
    std::string text;
    std::string smallIcon;      // a file path, or empty
    std::string largeIcon;
    std::string channel;
    std::string appName;
    int number = 0;
    int urgency = 1;            // freedesktop: 0 low, 1 normal, 2 critical
};

// A reminder on screen. Notification ids are only meaningful to the server that gave them,
// so the bus and the server's unique name are kept to never close another program's notification.
struct ShownReminder {
    uint32_t id = 0;
    std::string bus;
    std::string server;
};

struct ReminderChannel {
    std::string name;
    std::string description;
    std::string importance;
};

struct ReminderState {
    std::map<std::string, ReminderChannel> channels;
    std::vector<ReminderEntry> pending;
    std::vector<ShownReminder> shown;
    // Cleared by the game while on screen: the helper takes them off, so that the game itself
    // never talks to the notification service.
    std::vector<ShownReminder> closing;
    int nextId = 1;
};

// The reminders of one data folder, in a file that the game and the reminder helper share.
// Every change is made under a lock and written whole to a new file that replaces the old one,
// so a reader never sees half a schedule, and a killed writer leaves the previous one.
class ReminderSchedule {
public:
    explicit ReminderSchedule(std::string dataDir);
    const std::string& dataDir() const { return folder; }
    std::string path() const { return folder + "/reminders.json"; }

    // The state as stored; an empty one when there is no file. A damaged file is moved aside.
    ReminderState read() const;
    // Runs change on the locked state and writes it when change returns true. False when the
    // lock could not be had in time or the file could not be written.
    bool update(const std::function<bool(ReminderState&)>& change, const std::function<void()>& whileLocked = {});

    // The locked state for several changes in a row, written once: the schedule stays locked
    // from construction to destruction, and commit() writes what changed.
    class Transaction {
    public:
        explicit Transaction(const ReminderSchedule& schedule);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool held() const { return locked; }
        ReminderState& state() { return current; }
        void markChanged() { changed = true; }
        // Writes the state when it changed since the last commit; false when it could not be written.
        bool commit();

    private:
        const ReminderSchedule& schedule;
        int fd;
        bool locked = false;
        bool changed = false;
        ReminderState current;
    };

    // Held by the one helper of the folder for its whole life.
    class HelperLock {
    public:
        explicit HelperLock(int descriptor) : fd(descriptor) {}
        ~HelperLock();
        HelperLock(const HelperLock&) = delete;
        HelperLock& operator=(const HelperLock&) = delete;
        void release();

    private:
        int fd;
    };
    // Null when another helper holds it.
    std::unique_ptr<HelperLock> acquireHelperLock() const;
    bool helperRunning() const;
    // The process id the running helper wrote, for tests and diagnostics.
    std::optional<int> helperPid() const;

    static std::string encode(const ReminderState& state);
    static std::optional<ReminderState> decode(const std::string& text);

private:
    std::string lockPath() const { return folder + "/reminders.lock"; }
    int openLockFile() const;
    std::string folder;
};
