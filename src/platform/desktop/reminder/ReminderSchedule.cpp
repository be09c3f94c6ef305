/*
 * Stores the reminders as JSON and coordinates the processes that use them through locks on a
 * separate file. A change runs as a Transaction: open the lock file, wait for the schedule byte,
 * read the state, let the caller edit it, write it back by rename, and unlock on destruction. The
 * lock file is separate because each write replaces the schedule file, and a lock on the old one
 * would guard nothing. The helper's lock sits on another byte, so it can be held for long without
 * blocking changes.
 */
#include "platform/desktop/reminder/ReminderSchedule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"

namespace {
using nlohmann::json;

// Byte 0 of the lock file guards the schedule, byte 1 marks the running helper. Open-file-description
// locks: released when the holder dies (even by kill -9), and they conflict inside one process too.
constexpr off_t kScheduleByte = 0;
// A lock may cover bytes past the end of a file, so neither lock depends on what the file contains
// or how long it is.
constexpr off_t kHelperByte = 1;
// The longest a Transaction waits before it gives up and held() stays false.
constexpr int kLockWaitMillis = 2000;

struct flock lockRange(short type, off_t start) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    // Exactly one byte: a length of 0 would reach to the end of the file, and a lock on byte 0
    // would then cover the helper's byte too.
    l.l_len = 1;
    // The open-file-description commands require a zero pid.
    l.l_pid = 0;
    return l;
}

// Returns at once. Any failure counts as not locked, and fd must be open for writing because this
// is a write lock.
bool tryLock(int fd, off_t byte) {
    struct flock l = lockRange(F_WRLCK, byte);
    return fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// A peer holds the lock only while it reads or writes the file; waiting is bounded in case one
// is stopped in the middle, so that a frame of the game never hangs on it.
bool lockWithin(int fd, off_t byte, int millis) {
    if (fd < 0) return false;
    // A steady clock, so setting the system time neither shortens nor stretches the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    bool locked;
    // The lock is tried before the time is checked, so there is at least one attempt even with
    // millis at 0.
    while (!(locked = tryLock(fd, byte)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return locked;
}

// write() may accept only part of the text: of 10 bytes it may take 6, and the next round starts
// at offset 6 with 4 left. Interrupted calls are repeated, and an empty text succeeds without a
// write.
bool writeWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Replaces the file in one step: a reader sees the old or the new schedule, never a mix.
bool replaceFile(const std::string& path, const std::string& text) {
    // The fixed name is enough because commit() calls this only with the schedule lock held, so
    // two writers do not share the temporary file.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeWhole(fd, text);
    // close() stands first so that the descriptor is closed even after a failed write; its own
    // failure counts as a failed write too.
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
}  // namespace

// "/data//" becomes "/data", while "/" stays. ReminderHelper::run() relies on this when it cuts
// the folder and one slash off path() to get the file name.
ReminderSchedule::ReminderSchedule(std::string dataDir) : folder(std::move(dataDir)) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
}

std::string ReminderSchedule::encode(const ReminderState& s) {
    // Created as an object, and pending as an array, so that empty collections are written as such
    // and not as null.
    json channels = json::object();
    for (const auto& [id, c] : s.channels)
        channels[id] = {{"name", c.name}, {"description", c.description}, {"importance", c.importance}};
    json pending = json::array();
    for (const ReminderEntry& e : s.pending)
        pending.push_back({{"id", e.id},
                           {"fire_at_ms", e.fireAtMillis},
                           {"title", e.title},
                           {"text", e.text},
                           {"small_icon", e.smallIcon},
                           {"large_icon", e.largeIcon},
                           {"channel", e.channel},
                           {"app_name", e.appName},
                           {"number", e.number},
                           {"urgency", e.urgency}});
    auto shownList = [](const std::vector<ShownReminder>& list) {
        json out = json::array();
        for (const ShownReminder& r : list) out.push_back({{"id", r.id}, {"bus", r.bus}, {"server", r.server}});
        return out;
    };
    json doc = {{"version", 1}, {"next_id", s.nextId}, {"channels", channels}, {"pending", pending},
                {"shown", shownList(s.shown)}};
    // Left out when empty; decode() reads a missing list as empty.
    if (!s.closing.empty()) doc["closing"] = shownList(s.closing);
    // Invalid UTF-8 in a title or text is written as the replacement character. The default
    // handler would throw and the schedule would not be saved.
    return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<ReminderState> ReminderSchedule::decode(const std::string& text) {
    // With exceptions off, broken JSON yields a discarded value. The order of the tests below
    // matters, as value() throws on anything but an object.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("version", 0) != 1) return std::nullopt;
    try {
        ReminderState s;
        s.nextId = doc.value("next_id", 1);
        // A named copy, because items() only refers to its object and would dangle on a temporary
        // in the loop header.
        const json channels = doc.value("channels", json::object());
        for (const auto& [id, c] : channels.items())
            s.channels[id] = {c.value("name", ""), c.value("description", ""), c.value("importance", "")};
        for (const json& e : doc.value("pending", json::array())) {
            ReminderEntry r;
            // The id and the time have no sensible default, so at() throws when one is missing.
            // That rejects the whole document, not just this entry; the fields below fall back to
            // defaults.
            r.id = e.at("id").get<int>();
            r.fireAtMillis = e.at("fire_at_ms").get<int64_t>();
            r.title = e.value("title", "");
            r.text = e.value("text", "");
            r.smallIcon = e.value("small_icon", "");
            r.largeIcon = e.value("large_icon", "");
            r.channel = e.value("channel", "");
            r.appName = e.value("app_name", "");
            r.number = e.value("number", 0);
            r.urgency = e.value("urgency", 1);
            s.pending.push_back(std::move(r));
        }
        auto shownList = [&](const char* key, std::vector<ShownReminder>& out) {
            for (const json& e : doc.value(key, json::array()))
                out.push_back({e.at("id").get<uint32_t>(), e.value("bus", ""), e.value("server", "")});
        };
        shownList("shown", s.shown);
        shownList("closing", s.closing);
        return s;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

ReminderState ReminderSchedule::read() const {
    std::ifstream in(path(), std::ios::binary);
    // A first run has no file yet, and the default state starts with nextId at 1.
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    if (auto s = decode(text.str())) return *s;
    // Kept for a look, never silently deleted; the reminders in it are lost either way.
    std::string aside = path() + ".damaged";
    // After the move the next read finds no file and starts empty. An earlier file set aside under
    // this name is replaced.
    std::rename(path().c_str(), aside.c_str());
    Debug::logError("the reminder schedule could not be read; moved aside to " + aside);
    return {};
}

// Each call makes a new open file description, so two Transactions exclude each other even in one
// process. Calling update() from inside a change would therefore wait out the limit and fail.
int ReminderSchedule::openLockFile() const {
    return ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

ReminderSchedule::Transaction::Transaction(const ReminderSchedule& owner)
    : schedule(owner), fd(owner.openLockFile()) {
    // The state is read only after the lock is held, so no other writer can change it before
    // commit(). Without the lock, current stays empty and must not be used; check held() first.
    locked = lockWithin(fd, kScheduleByte, kLockWaitMillis);
    if (locked) current = schedule.read();
}

ReminderSchedule::Transaction::~Transaction() {
    // Changes that were not committed are dropped here.
    if (fd >= 0) close(fd);   // closing the description drops its locks
}

bool ReminderSchedule::Transaction::commit() {
    // With nothing marked as changed this succeeds without writing; without the lock it returns
    // false.
    if (!locked || !changed) return locked;
    changed = false;
    if (replaceFile(schedule.path(), encode(current))) return true;
    Debug::logError("could not write the reminder schedule " + schedule.path() + ": " + std::strerror(errno));
    return false;
}

bool ReminderSchedule::update(const std::function<bool(ReminderState&)>& change,
                              const std::function<void()>& whileLocked) {
    Transaction t(*this);
    if (!t.held()) {
        Debug::logError("the reminder schedule in " + folder + " stayed locked; reminders left as they were");
        return false;
    }
    // If change returns false, nothing is written and the update still succeeds.
    if (change(t.state())) t.markChanged();
    const bool ok = t.commit();
    // Runs after the write, even a failed one, and before t gives up the lock. ReminderHelper uses
    // this to release its own lock while no one else can alter the schedule.
    if (whileLocked) whileLocked();
    return ok;
}

ReminderSchedule::HelperLock::~HelperLock() { release(); }

void ReminderSchedule::HelperLock::release() {
    if (fd >= 0) close(fd);
    // Makes a second call harmless, such as the destructor's after an explicit release. Otherwise
    // it could close an unrelated descriptor that had been given the same number.
    fd = -1;
}

// Does not wait: null comes back at once when the byte is taken, and also when the lock file
// cannot be opened.
std::unique_ptr<ReminderSchedule::HelperLock> ReminderSchedule::acquireHelperLock() const {
    int fd = openLockFile();
    if (fd < 0) return nullptr;
    if (!tryLock(fd, kHelperByte)) {
        close(fd);
        return nullptr;
    }
    // The text of the file is the pid of the helper holding it, for tests and a curious player.
    std::string pid = std::to_string(getpid()) + "\n";
    // Truncated first, or a pid of 99 written over 12345 would leave digits of the old one behind.
    // A failure is only logged, as the lock and not the text proves that a helper runs.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
        Debug::logError("could not note the helper's pid in " + lockPath());
    // From here on the HelperLock owns fd, and the lock lasts until it is closed.
    return std::make_unique<HelperLock>(fd);
}

bool ReminderSchedule::helperRunning() const {
    // Opened without O_CREAT, so asking does not create the file; no file means no helper.
    int fd = ::open(lockPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock l = lockRange(F_WRLCK, kHelperByte);
    // Only asks whether a write lock could be placed and takes none. The kernel sets the type to
    // F_UNLCK when the byte is free and otherwise describes the lock in the way.
    bool running = fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    close(fd);
    return running;
}

std::optional<int> ReminderSchedule::helperPid() const {
    // The pid stays in the file after its helper ends, so the text counts only while the lock is
    // held.
    if (!helperRunning()) return std::nullopt;
    std::ifstream in(lockPath());
    int pid = 0;
    if (in >> pid && pid > 0) return pid;
    return std::nullopt;
}
